#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"

namespace hw {

void Mesh::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0.f);
        return;
    }
    boundsMin = boundsMax = vertices.front();
    for (const Vec3& v : vertices) {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
}

const char* toString(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::None: return "None";
        case PrimitiveShape::Box: return "Box";
        case PrimitiveShape::Cylinder: return "Cylinder";
        case PrimitiveShape::Sphere: return "Sphere";
        case PrimitiveShape::Plane: return "Plane";
        case PrimitiveShape::Quad: return "Quad";
        case PrimitiveShape::Capsule: return "Capsule";
        case PrimitiveShape::Cone: return "Cone";
        case PrimitiveShape::Wedge: return "Wedge";
        case PrimitiveShape::RoundedBox: return "RoundedBox";
    }
    return "?";
}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class Builder {
public:
    explicit Builder(Mesh& m) : m_(m) {}

    uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        m_.vertices.push_back(p);
        m_.normals.push_back(n);
        m_.uvs.push_back(uv);
        return static_cast<uint32_t>(m_.vertices.size() - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c) { m_.indices.insert(m_.indices.end(), {a, b, c}); }

    // One face of a box: centre, half axes u and v with cross(u, v) along the normal.
    void face(const Vec3& centre, const Vec3& u, const Vec3& v, const Vec3& normal) {
        const uint32_t a = vertex(centre - u - v, normal, {0, 0});
        const uint32_t b = vertex(centre + u - v, normal, {1, 0});
        const uint32_t c = vertex(centre + u + v, normal, {1, 1});
        const uint32_t d = vertex(centre - u + v, normal, {0, 1});
        triangle(a, b, c);
        triangle(a, c, d);
    }

    struct Ring {
        float radius, y;  // position
        float nr, ny;     // normal in (radial, up)
        float v;          // texture row
    };

    // Turns a profile (rings from top to bottom) about the Y axis. A ring of radius 0 is a
    // pole: its quads become single triangles so no triangle has zero area.
    void lathe(const std::vector<Ring>& rings, int segments) {
        const uint32_t first = static_cast<uint32_t>(m_.vertices.size());
        const uint32_t columns = static_cast<uint32_t>(segments) + 1;  // seam column repeated for the uvs
        for (const Ring& r : rings)
            for (int j = 0; j <= segments; ++j) {
                const float t = 2.f * kPi * static_cast<float>(j) / static_cast<float>(segments);
                const float c = std::cos(t), s = std::sin(t);
                vertex({r.radius * c, r.y, r.radius * s}, glm::normalize(Vec3(r.nr * c, r.ny, r.nr * s)),
                       {static_cast<float>(j) / static_cast<float>(segments), r.v});
            }
        for (size_t i = 0; i + 1 < rings.size(); ++i) {
            const bool topPole = rings[i].radius == 0.f, bottomPole = rings[i + 1].radius == 0.f;
            for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
                const uint32_t a = first + static_cast<uint32_t>(i) * columns + j, b = a + 1;
                const uint32_t c = a + columns, d = c + 1;
                if (!topPole) triangle(a, b, c);
                if (!bottomPole) triangle(b, d, c);
            }
        }
    }

    // A flat disc facing up (+Y) or down.
    void disc(float radius, float y, bool up, int segments) {
        const Vec3 n(0.f, up ? 1.f : -1.f, 0.f);
        const uint32_t centre = vertex({0.f, y, 0.f}, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(m_.vertices.size());
        for (int j = 0; j <= segments; ++j) {
            const float t = 2.f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(t), s = std::sin(t);
            vertex({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            if (up)
                triangle(centre, first + j + 1, first + j);
            else
                triangle(centre, first + j, first + j + 1);
        }
    }

    // A flat convex polygon as a fan, wound to face `normal` whatever the order of `points`.
    void polygon(const std::vector<Vec3>& points, const std::vector<Vec2>& uvs, const Vec3& normal) {
        if (points.size() < 3) return;
        const bool flip = glm::dot(glm::cross(points[1] - points[0], points[2] - points[0]), normal) < 0.f;
        const uint32_t first = static_cast<uint32_t>(m_.vertices.size());
        for (size_t i = 0; i < points.size(); ++i) vertex(points[i], normal, uvs[i]);
        for (uint32_t i = 1; i + 1 < points.size(); ++i) {
            if (flip)
                triangle(first, first + i + 1, first + i);
            else
                triangle(first, first + i, first + i + 1);
        }
    }

    // Scales positions by `s` and normals by its inverse (what keeps them perpendicular to
    // the stretched surface).
    void scale(const Vec3& s) {
        for (Vec3& p : m_.vertices) p *= s;
        for (Vec3& n : m_.normals) n = glm::normalize(n / s);
    }

private:
    Mesh& m_;
};

Mesh box(const Vec3& size) {
    Mesh m;
    Builder b(m);
    const Vec3 h = size * 0.5f;
    const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // For each face: normal and the "up" of its texture; u = cross(up, normal).
    const std::pair<Vec3, Vec3> faces[] = {{X, Y}, {-X, Y}, {Z, Y}, {-Z, Y}, {Y, Z}, {-Y, -Z}};
    for (const auto& [n, up] : faces) {
        const Vec3 u = glm::cross(up, n);
        b.face(n * h, u * h, up * h, n);
    }
    return m;
}

std::vector<Builder::Ring> sphereRings(int rings, float yOffsetTop, float yOffsetBottom, float vTop,
                                       float vBottom, bool upperHalf, bool lowerHalf) {
    // Latitude rings of a sphere of radius 0.5; the upper half is lifted by yOffsetTop and
    // the lower one by yOffsetBottom (capsules).
    std::vector<Builder::Ring> out;
    const int from = upperHalf ? 0 : rings / 2, to = lowerHalf ? rings : rings / 2;
    for (int i = from; i <= to; ++i) {
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
        const float nr = i == 0 || i == rings ? 0.f : std::sin(phi), ny = std::cos(phi);
        const float off = i * 2 <= rings ? yOffsetTop : yOffsetBottom;
        const float v =
            vTop + (vBottom - vTop) * static_cast<float>(i - from) / static_cast<float>(to - from);
        out.push_back({0.5f * nr, 0.5f * ny + off, nr, ny, v});
    }
    return out;
}

Mesh sphere(const Vec3& size, int segments) {
    Mesh m;
    Builder b(m);
    const int rings = std::max(2, segments / 2);
    b.lathe(sphereRings(rings, 0.f, 0.f, 1.f, 0.f, true, true), segments);
    b.scale(size);
    return m;
}

Mesh cylinder(const Vec3& size, int segments) {
    Mesh m;
    Builder b(m);
    b.lathe({{0.5f, 0.5f, 1.f, 0.f, 1.f}, {0.5f, -0.5f, 1.f, 0.f, 0.f}}, segments);
    b.disc(0.5f, 0.5f, true, segments);
    b.disc(0.5f, -0.5f, false, segments);
    b.scale(size);
    return m;
}

Mesh cone(const Vec3& size, int segments) {
    Mesh m;
    Builder b(m);
    // Radius 0.5 over height 1: the side's normal leans up by atan(0.5).
    b.lathe({{0.f, 0.5f, 1.f, 0.5f, 1.f}, {0.5f, -0.5f, 1.f, 0.5f, 0.f}}, segments);
    b.disc(0.5f, -0.5f, false, segments);
    b.scale(size);
    return m;
}

Mesh capsule(const Vec3& size, int segments) {
    Mesh m;
    Builder b(m);
    // Built in units of the diameter so the caps stay round, then scaled.
    const float dx = size.x;
    const float height = std::max(size.y / dx, 1.f);  // in diameters
    const float half = (height - 1.f) * 0.5f;         // half length of the straight part
    int rings = std::max(2, segments / 2);
    rings += rings % 2;  // an equator ring to split at
    const float vSplit = 0.5f;
    auto top = sphereRings(rings, half, -half, 1.f, vSplit, true, false);
    auto bottom = sphereRings(rings, half, -half, vSplit, 0.f, false, true);
    // Both halves carry the equator ring: the quads between the two copies are the straight part.
    bottom.front().y = -half;
    top.back().y = half;
    // No straight part (as tall as wide): one equator ring, or its quads would have no area.
    top.insert(top.end(), bottom.begin() + (half > 1e-6f ? 0 : 1), bottom.end());
    b.lathe(top, segments);
    b.scale({dx, dx, size.z});
    return m;
}

Mesh plane(const Vec3& size, int segments) {
    Mesh m;
    Builder b(m);
    const int s = std::clamp(segments, 1, 64);
    const Vec3 n(0, 1, 0);
    for (int j = 0; j <= s; ++j)
        for (int i = 0; i <= s; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(s),
                        v = static_cast<float>(j) / static_cast<float>(s);
            b.vertex({(u - 0.5f) * size.x, 0.f, (v - 0.5f) * size.z}, n, {u, v});
        }
    const uint32_t row = static_cast<uint32_t>(s) + 1;
    for (uint32_t j = 0; j < static_cast<uint32_t>(s); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(s); ++i) {
            const uint32_t p00 = j * row + i, p10 = p00 + 1, p01 = p00 + row, p11 = p01 + 1;
            b.triangle(p00, p11, p10);
            b.triangle(p00, p01, p11);
        }
    return m;
}

Mesh quad(const Vec3& size) {
    Mesh m;
    Builder b(m);
    const Vec3 n(0, 0, -1);
    const float x = size.x * 0.5f, y = size.y * 0.5f;
    const uint32_t p0 = b.vertex({-x, -y, 0}, n, {0, 0}), p1 = b.vertex({x, -y, 0}, n, {1, 0});
    const uint32_t p2 = b.vertex({x, y, 0}, n, {1, 1}), p3 = b.vertex({-x, y, 0}, n, {0, 1});
    b.triangle(p0, p2, p1);
    b.triangle(p0, p3, p2);
    return m;
}

Mesh wedge(const Vec3& size) {
    Mesh m;
    Builder b(m);
    const Vec3 h = size * 0.5f;
    // Corners of the side profile (y, z): back bottom, front bottom, back top.
    const Vec3 bb(0, -h.y, -h.z), fb(0, -h.y, h.z), bt(0, h.y, -h.z);
    const Vec3 X(h.x, 0, 0);
    b.polygon({bb - X, fb - X, fb + X, bb + X}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, -1, 0});
    b.polygon({bb - X, bb + X, bt + X, bt - X}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, -1});
    b.polygon({fb - X, fb + X, bt + X, bt - X}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
              glm::normalize(Vec3(0.f, size.z, size.y)));
    b.polygon({bb + X, fb + X, bt + X}, {{0, 0}, {1, 0}, {0, 1}}, {1, 0, 0});
    b.polygon({bb - X, fb - X, bt - X}, {{0, 0}, {1, 0}, {0, 1}}, {-1, 0, 0});
    return m;
}

Mesh roundedBox(const Vec3& size, int segments) {
    Mesh m;
    Builder b(m);
    const Vec3 h = size * 0.5f;
    const float r = 0.25f * std::min(size.y, size.z);
    const int steps = std::max(1, segments / 4);
    // The side profile, counter-clockwise in (z, y), with its outward normals.
    std::vector<Vec2> profile, normal;  // (z, y)
    const Vec2 centres[] = {
        {h.z - r, h.y - r}, {-(h.z - r), h.y - r}, {-(h.z - r), -(h.y - r)}, {h.z - r, -(h.y - r)}};
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= steps; ++i) {
            const float t =
                kPi * 0.5f * (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(steps));
            const Vec2 n(std::cos(t), std::sin(t));
            profile.push_back(centres[corner] + r * n);
            normal.push_back(n);
        }
    const size_t count = profile.size();
    auto at = [&](size_t i, float x) { return Vec3(x, profile[i].y, profile[i].x); };
    // The band round the profile; consecutive corners share a normal where they meet, so the
    // flat sides shade flat.
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % count;
        const float u0 = static_cast<float>(i) / static_cast<float>(count);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(count);
        const Vec3 n0(0, normal[i].y, normal[i].x), n1(0, normal[j].y, normal[j].x);
        const uint32_t a = b.vertex(at(i, -h.x), n0, {u0, 0}), bb = b.vertex(at(i, h.x), n0, {u0, 1});
        const uint32_t c = b.vertex(at(j, h.x), n1, {u1, 1}), d = b.vertex(at(j, -h.x), n1, {u1, 0});
        // cross(+X, profile step) points outward for a counter-clockwise profile.
        b.triangle(a, bb, c);
        b.triangle(a, c, d);
    }
    for (const float side : {-1.f, 1.f}) {
        std::vector<Vec3> points;
        std::vector<Vec2> uvs;
        for (size_t i = 0; i < count; ++i) {
            points.push_back(at(i, side * h.x));
            uvs.push_back({0.5f + profile[i].x / size.z, 0.5f + profile[i].y / size.y});
        }
        b.polygon(points, uvs, {side, 0, 0});
    }
    return m;
}

}  // namespace

void appendMesh(Mesh& into, const Mesh& part, const glm::mat4& placement) {
    const uint32_t base = static_cast<uint32_t>(into.vertices.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        into.vertices.push_back(Vec3(placement * glm::vec4(part.vertices[i], 1.f)));
        into.normals.push_back(glm::normalize(normalMatrix * part.normals[i]));
        into.uvs.push_back(part.uvs[i]);
    }
    for (uint32_t index : part.indices) into.indices.push_back(base + index);
    into.computeBounds();
}

Mesh combineParts(const std::vector<MeshPart>& parts) {
    Mesh out;
    for (const MeshPart& p : parts) {
        const glm::mat4 placement =
            glm::translate(glm::mat4(1.f), p.position) * glm::mat4_cast(quatFromEuler(p.rotation));
        appendMesh(out, makePrimitive(p.primitive, p.size, p.segments), placement);
    }
    out.computeBounds();
    return out;
}

Mesh makePrimitive(PrimitiveShape shape, const Vec3& sizeIn, int segments) {
    // Keep normals finite for flat or inverted sizes.
    const Vec3 size = glm::max(glm::abs(sizeIn), Vec3(1e-4f));
    segments = std::clamp(segments, 3, 256);
    Mesh m;
    switch (shape) {
        case PrimitiveShape::None: break;
        case PrimitiveShape::Box: m = box(size); break;
        case PrimitiveShape::Cylinder: m = cylinder(size, segments); break;
        case PrimitiveShape::Sphere: m = sphere(size, segments); break;
        case PrimitiveShape::Plane: m = plane(size, segments); break;
        case PrimitiveShape::Quad: m = quad(size); break;
        case PrimitiveShape::Capsule: m = capsule(size, segments); break;
        case PrimitiveShape::Cone: m = cone(size, segments); break;
        case PrimitiveShape::Wedge: m = wedge(size); break;
        case PrimitiveShape::RoundedBox: m = roundedBox(size, segments); break;
    }
    m.computeBounds();
    return m;
}

}  // namespace hw
