#pragma once
// Triangle meshes and the primitive shapes the scenes are built from. Arrays are ready for
// upload: one vertex per (position, normal, uv), three indices per triangle.
//
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the front face,
// along the vertex normals. Camera::viewMatrix mirrors X, so on screen front faces turn
// clockwise.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace hw {

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0.f};
    Vec3 boundsMax{0.f};

    size_t triangleCount() const { return indices.size() / 3; }
    void computeBounds();
};

enum class PrimitiveShape { None, Box, Cylinder, Sphere, Plane, Quad, Capsule, Cone, Wedge, RoundedBox };

const char* toString(PrimitiveShape shape);

// A shape centred on the origin, sized by `size` (full extents along x, y and z):
// - Box: size.x × size.y × size.z.
// - Cylinder, Cone, Capsule: along Y, height size.y, diameters size.x and size.z. The cone's
//   tip is at +y. The capsule's caps stay round (radius size.x / 2; the height is at least
//   size.x) and size.z stretches its depth.
// - Sphere: diameters size.x, size.y, size.z (an ellipsoid when they differ).
// - Plane: size.x × size.z on the XZ plane, facing +Y, split into `segments` squares per side
//   (capped at 64).
// - Quad: size.x × size.y on the XY plane, facing -Z (towards a camera looking along +Z).
// - Wedge: a ramp in the box size.x × size.y × size.z: full height at the back (-z), its
//   slope running down to the front bottom edge (+z). Half the box's volume.
// - RoundedBox: a box whose four edges along X are rounded (radius a quarter of the smaller
//   of size.y and size.z), so seen from the side (along X) it is a rounded rectangle;
//   `segments` / 4 steps per corner.
// `segments` is the number of steps around round shapes (at least 3, at most 256).
// Non-positive sizes make a degenerate shape; callers validate sizes. None gives an empty mesh.
Mesh makePrimitive(PrimitiveShape shape, const Vec3& size = Vec3(1.f), int segments = 24);

// One primitive of a combined mesh, placed in the mesh's own space: a model of many shapes
// in one material draws as one mesh instead of dozens of objects.
struct MeshPart {
    PrimitiveShape primitive = PrimitiveShape::Box;
    Vec3 size{1.f, 1.f, 1.f};
    Vec3 position{0.f};
    Vec3 rotation{0.f};  // Euler degrees, applied like a transform's (Z, then X, then Y)
    int segments = 24;
    friend bool operator==(const MeshPart&, const MeshPart&) = default;
};

// The parts' meshes in one set of arrays, each moved and turned into place.
Mesh combineParts(const std::vector<MeshPart>& parts);
// Appends `part` (already placed) to `into`; bounds are recomputed.
void appendMesh(Mesh& into, const Mesh& part, const glm::mat4& placement);

}  // namespace hw
