// Primitive meshes: array shapes the front-end can upload as they are, unit normals, and
// triangles wound the way their normals say, closing the right volume.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Checks makePrimitive, combineParts and MeshFilter against sizes and volumes worked out by hand.
// Each row of kShapes is run through both parameterised tests, which build the mesh afresh: one
// looks at the arrays and bounds, the other at winding and volume. The CombinedMesh test measures
// a merged mesh against its parts built singly. The MeshFilter tests keep the result of an earlier
// mesh() call and compare it with the next one, which tells a reused mesh from a rebuilt one.
constexpr float kPi = std::numbers::pi_v<float>;

// One row: the arguments for makePrimitive, then what the mesh must measure. An open shape skips
// the area and volume checks, so its volume of 0 is only a filler, and originInside counts only
// where closed is true.
struct ShapeCase {
    const char* label;
    PrimitiveShape shape;
    Vec3 size;
    int segments;
    bool closed;
    Vec3 halfExtents;   // expected bounds: -h..h
    float volume;       // closed shapes; tessellation makes round ones a little smaller
    bool originInside;  // every face looks away from the origin (the wedge's slope runs through it)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase; without it a failing case would be printed as raw bytes instead of its label.
std::ostream& operator<<(std::ostream& os, const ShapeCase& c) { return os << c.label; }

// Volumes are written as the sums they come from. The capsule of width 1 and height 3 is a
// cylinder of radius 0.5 and height 3 - 1 = 2 plus one whole sphere from its two ends. The coarse
// cylinder's square has diagonals of 1, so its area is 0.5. The rounded box is a 2 by 4 rectangle
// less four corners of radius 0.5, times 2, about 15.57.
const ShapeCase kShapes[] = {
    {"box", PrimitiveShape::Box, {2, 3, 4}, 24, true, {1, 1.5f, 2}, 24.f, true},
    {"sphere", PrimitiveShape::Sphere, {2, 2, 2}, 48, true, {1, 1, 1}, 4.f / 3.f * kPi, true},
    {"ellipsoid",
     PrimitiveShape::Sphere,
     {2, 1, 4},
     48,
     true,
     {1, 0.5f, 2},
     4.f / 3.f * kPi * 1 * 0.5f * 2,
     true},
    {"cylinder", PrimitiveShape::Cylinder, {1, 3, 1}, 48, true, {0.5f, 1.5f, 0.5f}, kPi * 0.25f * 3, true},
    {"cone", PrimitiveShape::Cone, {2, 1.5f, 2}, 48, true, {1, 0.75f, 1}, kPi * 1 * 1.5f / 3, true},
    {"capsule",
     PrimitiveShape::Capsule,
     {1, 3, 1},
     48,
     true,
     {0.5f, 1.5f, 0.5f},
     kPi * 0.25f * 2 + 4.f / 3.f * kPi * 0.125f,
     true},
    // Shorter than its width: stays a sphere.
    {"short capsule", PrimitiveShape::Capsule, {2, 1, 2}, 48, true, {1, 1, 1}, 4.f / 3.f * kPi, true},
    // Four sides: a square prism with corners on the axes.
    {"coarse cylinder", PrimitiveShape::Cylinder, {1, 1, 1}, 4, true, {0.5f, 0.5f, 0.5f}, 0.5f, true},
    {"plane", PrimitiveShape::Plane, {10, 1, 6}, 5, false, {5, 0, 3}, 0.f, true},
    {"quad", PrimitiveShape::Quad, {2, 1, 1}, 24, false, {1, 0.5f, 0}, 0.f, true},
    {"wedge", PrimitiveShape::Wedge, {2, 3, 4}, 24, true, {1, 1.5f, 2}, 12.f, false},
    {"rounded box",
     PrimitiveShape::RoundedBox,
     {2, 2, 4},
     24,
     true,
     {1, 1, 2},
     2.f * (8.f - (4.f - kPi) * 0.25f),
     true},
    // One step per corner: the corners are cut flat.
    {"coarse rounded box", PrimitiveShape::RoundedBox, {1, 4, 4}, 4, true, {0.5f, 2, 2}, 16.f - 2.f, true},
};

class PrimitiveMesh : public testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveMesh, ArraysAgreeAndNormalsAreUnit) {
    const ShapeCase c = GetParam();
    const Mesh m = makePrimitive(c.shape, c.size, c.segments);
    // An empty mesh would pass every loop below without checking anything.
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    EXPECT_EQ(m.uvs.size(), m.vertices.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    EXPECT_GT(m.triangleCount(), 0u);
    // Fatal at the first bad index: the arrays are only usable if every index stays inside them.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (size_t i = 0; i < m.normals.size(); ++i)
        EXPECT_NEAR(glm::length(m.normals[i]), 1.f, 1e-4f) << "vertex " << i;
    // The slack of 1e-5 lets rounding push a coordinate just past 0 or 1.
    for (const Vec2& uv : m.uvs) {
        EXPECT_GE(uv.x, -1e-5f);
        EXPECT_LE(uv.x, 1 + 1e-5f);
        EXPECT_GE(uv.y, -1e-5f);
        EXPECT_LE(uv.y, 1 + 1e-5f);
    }
    // A flat axis has a half extent of 0, so the plane must have both y bounds at 0.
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
        // The cross product is as long as twice the triangle's area. A triangle with two corners
        // in one place, as can happen at a pole or a tip, gives zero and has no direction for the
        // checks below.
        ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << t << " has no area";
        // All three corners must agree, not just one: a positive dot product puts each vertex
        // normal within 90 degrees of the side the winding faces.
        for (uint32_t i : {i0, i1, i2})
            EXPECT_GT(glm::dot(face, m.normals[i]), 0.f)
                << "triangle " << t << " is wound against vertex " << i;
        // Convex shapes centred on the origin: every face looks away from the centre.
        if (c.closed && c.originInside) {
            // Only the sign matters, so neither the face vector nor the triangle's centroid is
            // normalised.
            EXPECT_GT(glm::dot(face, (a + b + cc) / 3.f), 0.f) << "triangle " << t;
        }
        areaSum += face * 0.5f;
        // Signed volume of the tetrahedron between the origin and this triangle. Over a closed
        // surface the parts outside the shape cancel, so the sum holds wherever the origin lies,
        // the wedge included.
        volume += glm::dot(a, glm::cross(b, cc)) / 6.f;
    }
    if (c.closed) {
        // A closed surface's area vectors cancel out; a missing cap would not.
        EXPECT_NEAR(glm::length(areaSum), 0.f, 1e-3f);
        // The tolerance is a share of the expected volume, 24 ± 0.48 for the box, which leaves
        // room for what tessellation cuts off round shapes.
        if (c.volume > 0) {
            EXPECT_NEAR(volume, c.volume, c.volume * 0.02f);
        }
    }
}

// Test names may hold only letters, digits and underscores, so "short capsule" becomes
// short_capsule. Labels must also stay unique after this change.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMesh, testing::ValuesIn(kShapes), [](const auto& p) {
    std::string n = p.param.label;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

// Compares exactly, without tolerance, so these normals must be the axis itself and not a rounded
// result. The quad faces -z, and the None shape gives a mesh without vertices.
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
    // No field has changed, so the second call must hand back the very same mesh.
    EXPECT_EQ(filter.mesh(), first);
    filter.size = {2, 2, 2};
    const auto bigger = filter.mesh();
    ASSERT_NE(bigger, first);
    // A box of size 2 centred on the origin reaches 1 on each axis.
    EXPECT_NEAR(bigger->boundsMax.x, 1.f, 1e-5f);
    filter.primitive = PrimitiveShape::Sphere;
    EXPECT_GT(filter.mesh()->vertices.size(), bigger->vertices.size());

    LogCapture log;
    // A zero size is reported in the log and still yields a mesh with vertices, so a caller need
    // not handle an empty one.
    filter.size = {1, 0, 1};
    EXPECT_FALSE(filter.mesh()->vertices.empty());
    EXPECT_TRUE(log.contains("Crate")) << "a flat size names the object";
}

TEST(CombinedMesh, PlacesEachPartAndKeepsItsWinding) {
    // A cab on a chassis with a wheel turned onto its side: one mesh.
    const std::vector<MeshPart> parts = {
        {PrimitiveShape::Box, {2, 1, 6}, {0, 0.5f, 0}, {0, 0, 0}, 24},
        {PrimitiveShape::Wedge, {2, 1, 1}, {0, 1.5f, 2.5f}, {0, 180, 0}, 24},
        {PrimitiveShape::Cylinder, {1, 0.4f, 1}, {1.2f, 0.5f, -2}, {0, 0, 90}, 12},
    };
    const Mesh m = combineParts(parts);
    size_t vertices = 0, triangles = 0;
    for (const MeshPart& p : parts) {
        const Mesh single = makePrimitive(p.primitive, p.size, p.segments);
        vertices += single.vertices.size();
        triangles += single.triangleCount();
    }
    // The counts are plain sums: combining must not merge vertices that parts have in common. The
    // index check below then shows that each part's indices still fall inside the joint array.
    EXPECT_EQ(m.vertices.size(), vertices);
    EXPECT_EQ(m.normals.size(), vertices);
    EXPECT_EQ(m.triangleCount(), triangles);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    // Bounds: the box from 0 to 1 in y, the turned wheel reaching x = 1.2 + 0.2.
    EXPECT_NEAR(m.boundsMin.y, 0.f, 1e-4f);
    // The wedge is 1 high and centred at y = 1.5, so it tops out at 2. In z it ends at 2.5 + 0.5 =
    // 3, level with the front of the 6 long box.
    EXPECT_NEAR(m.boundsMax.y, 2.f, 1e-4f);
    EXPECT_NEAR(m.boundsMax.x, 1.4f, 1e-4f);
    EXPECT_NEAR(m.boundsMax.z, 3.f, 1e-4f);
    EXPECT_NEAR(m.boundsMin.z, -3.f, 1e-4f);
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        const Vec3 a = m.vertices[m.indices[3 * t]], b = m.vertices[m.indices[3 * t + 1]],
                   c = m.vertices[m.indices[3 * t + 2]];
        const Vec3 face = glm::cross(b - a, c - a);
        // Positions and normals have to be turned together: rotating only one of them would make
        // faces disagree with their normals here.
        for (int k = 0; k < 3; ++k)
            ASSERT_GT(glm::dot(face, m.normals[m.indices[3 * t + k]]), 0.f) << "triangle " << t;
    }
    // The wedge was turned round: its slope now faces the back.
    bool slopeFacesBack = false;
    for (const Vec3& n : m.normals)
        if (n.z < -0.5f && n.y > 0.3f) slopeFacesBack = true;
    EXPECT_TRUE(slopeFacesBack);
}

TEST(MeshFilter, PartsReplaceThePrimitiveAndRebuildWhenTheyChange) {
    registerRenderTypes();
    Engine engine(test::headlessConfig());
    auto& filter = engine.createObject("Truck").addComponent<MeshFilter>();
    filter.parts = {{PrimitiveShape::Box, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 24},
                    {PrimitiveShape::Box, {1, 1, 1}, {0, 0, 5}, {0, 0, 0}, 24}};
    const auto two = filter.mesh();
    // Two boxes of 24 vertices each, four for every side.
    EXPECT_EQ(two->vertices.size(), 48u);
    EXPECT_NEAR(two->boundsMax.z, 5.5f, 1e-5f);
    EXPECT_EQ(filter.mesh(), two);
    // The part is edited in place, with no call to tell the filter, so mesh() has to notice the
    // difference itself. The far side moves from 5 + 0.5 to 7 + 0.5.
    filter.parts[1].position.z = 7;
    const auto moved = filter.mesh();
    ASSERT_NE(moved, two);
    EXPECT_NEAR(moved->boundsMax.z, 7.5f, 1e-5f);

    LogCapture log;
    filter.parts[0].size = {1, -1, 1};
    EXPECT_FALSE(filter.mesh()->vertices.empty());
    EXPECT_TRUE(log.contains("part 0")) << "a bad part size names the part";
    // An empty list hands control back to the primitive field, whose own mesh has the 24 vertices
    // of a single box.
    filter.parts.clear();
    EXPECT_EQ(filter.mesh()->vertices.size(), 24u) << "without parts the primitive shows again";
}

TEST(MeshFilter, SceneFilesDescribeCombinedMeshes) {
    registerRenderTypes();
    Engine engine(test::headlessConfig());
    std::string error;
    // The first wedge leaves out rotation and segments, so a part may be described by only some of
    // its fields.
    ASSERT_TRUE(loadSceneText(engine, R"({"objects": [{"name": "Roof", "components": [
        {"type": "MeshFilter", "fields": {"parts": [
            {"primitive": "Wedge", "size": [4, 1, 2], "position": [0, 0.5, 1]},
            {"primitive": "Wedge", "size": [4, 1, 2], "position": [0, 0.5, -1], "rotation": [0, 180, 0]},
            {"primitive": "RoundedBox", "size": [1, 1, 1], "position": [0, 3, 0], "segments": 8}]}}]}]})",
                              error))
        << error;
    const auto* filter = engine.find("Roof")->getComponent<MeshFilter>();
    ASSERT_EQ(filter->parts.size(), 3u);
    EXPECT_EQ(filter->parts[1].rotation, Vec3(0, 180, 0));
    EXPECT_EQ(filter->parts[2].segments, 8);
    const auto mesh = filter->mesh();
    // The wedges are 2 deep and centred at z = 1 and -1, so together they span -2 to 2; the
    // rounded box sets the top at 3 + 0.5.
    EXPECT_NEAR(mesh->boundsMin.z, -2.f, 1e-4f);
    EXPECT_NEAR(mesh->boundsMax.z, 2.f, 1e-4f);
    EXPECT_NEAR(mesh->boundsMax.y, 3.5f, 1e-4f);
}

}  // namespace
}  // namespace hw
