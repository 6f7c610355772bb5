// Primitive meshes: array shapes the front-end can upload as they are, unit normals, and
// triangles wound the way their normals say, closing the right volume.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct ShapeCase {
    const char* label;
    PrimitiveShape shape;
    Vec3 size;
    int segments;
    bool closed;
    Vec3 halfExtents;  // expected bounds: -h..h
    float volume;      // closed shapes; tessellation makes round ones a little smaller
};

std::ostream& operator<<(std::ostream& os, const ShapeCase& c) { return os << c.label; }

const ShapeCase kShapes[] = {
    {"box", PrimitiveShape::Box, {2, 3, 4}, 24, true, {1, 1.5f, 2}, 24.f},
    {"sphere", PrimitiveShape::Sphere, {2, 2, 2}, 48, true, {1, 1, 1}, 4.f / 3.f * kPi},
    {"ellipsoid", PrimitiveShape::Sphere, {2, 1, 4}, 48, true, {1, 0.5f, 2}, 4.f / 3.f * kPi * 1 * 0.5f * 2},
    {"cylinder", PrimitiveShape::Cylinder, {1, 3, 1}, 48, true, {0.5f, 1.5f, 0.5f}, kPi * 0.25f * 3},
    {"cone", PrimitiveShape::Cone, {2, 1.5f, 2}, 48, true, {1, 0.75f, 1}, kPi * 1 * 1.5f / 3},
    {"capsule", PrimitiveShape::Capsule, {1, 3, 1}, 48, true, {0.5f, 1.5f, 0.5f},
     kPi * 0.25f * 2 + 4.f / 3.f * kPi * 0.125f},
    // Shorter than its width: stays a sphere.
    {"short capsule", PrimitiveShape::Capsule, {2, 1, 2}, 48, true, {1, 1, 1}, 4.f / 3.f * kPi},
    // Four sides: a square prism with corners on the axes.
    {"coarse cylinder", PrimitiveShape::Cylinder, {1, 1, 1}, 4, true, {0.5f, 0.5f, 0.5f}, 0.5f},
    {"plane", PrimitiveShape::Plane, {10, 1, 6}, 5, false, {5, 0, 3}, 0.f},
    {"quad", PrimitiveShape::Quad, {2, 1, 1}, 24, false, {1, 0.5f, 0}, 0.f},
};

class PrimitiveMesh : public testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveMesh, ArraysAgreeAndNormalsAreUnit) {
    const ShapeCase c = GetParam();
    const Mesh m = makePrimitive(c.shape, c.size, c.segments);
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    EXPECT_EQ(m.uvs.size(), m.vertices.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    EXPECT_GT(m.triangleCount(), 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (size_t i = 0; i < m.normals.size(); ++i)
        EXPECT_NEAR(glm::length(m.normals[i]), 1.f, 1e-4f) << "vertex " << i;
    for (const Vec2& uv : m.uvs) {
        EXPECT_GE(uv.x, -1e-5f);
        EXPECT_LE(uv.x, 1 + 1e-5f);
        EXPECT_GE(uv.y, -1e-5f);
        EXPECT_LE(uv.y, 1 + 1e-5f);
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(m.boundsMin[a], -c.halfExtents[a], 1e-4f) << "axis " << a;
        EXPECT_NEAR(m.boundsMax[a], c.halfExtents[a], 1e-4f) << "axis " << a;
    }
}

TEST_P(PrimitiveMesh, WindingFollowsNormalsAndClosesTheVolume) {
    const ShapeCase c = GetParam();
    const Mesh m = makePrimitive(c.shape, c.size, c.segments);
    Vec3 areaSum(0.f);
    float volume = 0.f;
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        const uint32_t i0 = m.indices[3 * t], i1 = m.indices[3 * t + 1], i2 = m.indices[3 * t + 2];
        const Vec3 a = m.vertices[i0], b = m.vertices[i1], cc = m.vertices[i2];
        const Vec3 face = glm::cross(b - a, cc - a);
        ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << t << " has no area";
        for (uint32_t i : {i0, i1, i2})
            EXPECT_GT(glm::dot(face, m.normals[i]), 0.f) << "triangle " << t << " is wound against vertex " << i;
        // Convex shapes centred on the origin: every face looks away from the centre.
        if (c.closed) {
            EXPECT_GT(glm::dot(face, (a + b + cc) / 3.f), 0.f) << "triangle " << t;
        }
        areaSum += face * 0.5f;
        volume += glm::dot(a, glm::cross(b, cc)) / 6.f;
    }
    if (c.closed) {
        // A closed surface's area vectors cancel out; a missing cap would not.
        EXPECT_NEAR(glm::length(areaSum), 0.f, 1e-3f);
        if (c.volume > 0) {
            EXPECT_NEAR(volume, c.volume, c.volume * 0.02f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMesh, testing::ValuesIn(kShapes),
                         [](const auto& p) {
                             std::string n = p.param.label;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(PrimitiveMesh, FlatSidesPointAlongTheirAxis) {
    const Mesh plane = makePrimitive(PrimitiveShape::Plane, {4, 1, 4}, 2);
    for (const Vec3& n : plane.normals) EXPECT_EQ(n, Vec3(0, 1, 0));
    const Mesh quad = makePrimitive(PrimitiveShape::Quad, {1, 1, 1});
    for (const Vec3& n : quad.normals) EXPECT_EQ(n, Vec3(0, 0, -1));
    EXPECT_TRUE(makePrimitive(PrimitiveShape::None).vertices.empty());
}

TEST(MeshFilter, RebuildsWhenTheShapeChangesAndLogsBadSizes) {
    registerRenderTypes();
    Engine engine(test::headlessConfig());
    auto& filter = engine.createObject("Crate").addComponent<MeshFilter>();
    const auto first = filter.mesh();
    EXPECT_EQ(filter.mesh(), first);
    filter.size = {2, 2, 2};
    const auto bigger = filter.mesh();
    ASSERT_NE(bigger, first);
    EXPECT_NEAR(bigger->boundsMax.x, 1.f, 1e-5f);
    filter.primitive = PrimitiveShape::Sphere;
    EXPECT_GT(filter.mesh()->vertices.size(), bigger->vertices.size());

    LogCapture log;
    filter.size = {1, 0, 1};
    EXPECT_FALSE(filter.mesh()->vertices.empty());
    EXPECT_TRUE(log.contains("Crate")) << "a flat size names the object";
}

}  // namespace
}  // namespace hw
