#pragma once
// A collider from triangles: a primitive shape of `size` (Box, Plane, Quad, ...), or the
// given vertices and indices. Triangle meshes are for static geometry; on a moving body, or
// with `convex`, the collider is the convex hull of the points.

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

namespace hw {

class MeshCollider : public Collider {
public:
    PrimitiveShape primitive = PrimitiveShape::None;
    Vec3 size{1.f};
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    bool convex = false;

    // Replaces the triangles from code (the fields above work too before the collider is
    // enabled; after that, call this so the world rebuilds the shape).
    void setMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    void setPrimitive(PrimitiveShape shape, const Vec3& size);

    ShapeDesc shape() const override;

private:
    void rebuild() const;
    mutable std::vector<Vec3> points_;
    mutable std::vector<uint32_t> triangles_;
    mutable uint64_t revision_ = 0;
    // What points_ was built from.
    mutable PrimitiveShape builtPrimitive_ = PrimitiveShape::None;
    mutable Vec3 builtSize_{0.f};
    mutable size_t builtVertexCount_ = size_t(-1);
    mutable size_t builtIndexCount_ = size_t(-1);
    mutable bool dirty_ = true;
};

}  // namespace hw
