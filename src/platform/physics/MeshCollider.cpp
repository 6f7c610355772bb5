/*
 * Supplies the collision shape for a primitive or for given triangles. Box and Sphere are
 * described directly from size; everything else goes through points_ and triangles_, which shape()
 * refreshes with rebuild() when the inputs have changed. The returned ShapeDesc points into those
 * two vectors, so it depends on this collider staying alive and on no later rebuild.
 */
#include "platform/physics/MeshCollider.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hw {

void MeshCollider::setMesh(std::vector<Vec3> v, std::vector<int> i) {
    vertices = std::move(v);
    indices = std::move(i);
    // A primitive left set would win over the new vertices in rebuild().
    primitive = PrimitiveShape::None;
    // Needed when the new mesh has the same counts as the old one, which shape() could not tell
    // apart.
    dirty_ = true;
}

void MeshCollider::setPrimitive(PrimitiveShape s, const Vec3& sz) {
    primitive = s;
    size = sz;
    dirty_ = true;
}

void MeshCollider::rebuild() const {
    builtPrimitive_ = primitive;
    builtSize_ = size;
    builtVertexCount_ = vertices.size();
    builtIndexCount_ = indices.size();
    dirty_ = false;
    ++revision_;
    points_.clear();
    triangles_.clear();
    if (primitive != PrimitiveShape::None) {
        Mesh m = makePrimitive(primitive, size, 12);
        points_ = std::move(m.vertices);
        triangles_ = std::move(m.indices);
        return;
    }
    points_ = vertices;
    // Drops an incomplete last triangle: 8 indices give 6 usable ones.
    const size_t usable = indices.size() - indices.size() % 3;
    if (usable != indices.size())
        Log::warning(
            "Physics: mesh collider on '{}' has {} indices, not a multiple of 3; the rest is ignored",
            gameObject().path(), indices.size());
    triangles_.reserve(usable);
    for (size_t k = 0; k < usable; k += 3) {
        const int a = indices[k], b = indices[k + 1], c = indices[k + 2];
        const int n = int(points_.size());
        // Checked while still signed, as a negative index would turn into a huge uint32_t.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            Log::warning("Physics: mesh collider on '{}' has a triangle index outside its {} vertices; "
                         "triangle {} skipped",
                         gameObject().path(), n, k / 3);
            continue;
        }
        triangles_.insert(triangles_.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
    }
}

ShapeDesc MeshCollider::shape() const {
    // Boxes and spheres have exact Bullet shapes; cheaper and smoother than triangles.
    if (primitive == PrimitiveShape::Box) {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Box;
        d.halfExtents = size * 0.5f;
        return d;
    }
    if (primitive == PrimitiveShape::Sphere) {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Sphere;
        // The largest side sets the radius: size (1, 2, 3) gives 1.5.
        d.radius = std::max({size.x, size.y, size.z}) * 0.5f;
        return d;
    }
    if (dirty_ || builtPrimitive_ != primitive || builtSize_ != size ||
        builtVertexCount_ != vertices.size() || builtIndexCount_ != indices.size())
        rebuild();
    ShapeDesc d;
    // Without points the description keeps Kind::None.
    if (points_.empty()) return d;
    d.kind = ShapeDesc::Kind::Mesh;
    d.vertices = &points_;
    d.indices = &triangles_;
    // Points without a single valid triangle can still form a hull.
    d.convex = convex || triangles_.empty();
    d.meshRevision = revision_;
    return d;
}

}  // namespace hw
