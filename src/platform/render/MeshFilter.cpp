/*
 * Caches one mesh beside a copy of the four fields it was built from: mesh() compares that copy
 * with the live fields and regenerates on a difference, while setMesh() stores a ready mesh and
 * stamps the copy so that it passes the same test.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/Log.h"

namespace hw {

const std::shared_ptr<const Mesh>& MeshFilter::mesh() const {
    if (mesh_ && primitive == builtFor_.primitive && size == builtFor_.size &&
        segments == builtFor_.segments && parts == builtFor_.parts)
        return mesh_;
    Key key{primitive, size, segments, parts};
    if (!parts.empty()) {
        for (size_t i = 0; i < parts.size(); ++i) {
            const Vec3& s = parts[i].size;
            if (s.x <= 0.f || s.y <= 0.f || s.z <= 0.f)
                Log::warning(
                    "MeshFilter on '{}': part {} size ({}, {}, {}) should be positive on every axis; "
                    "drawing it flat",
                    gameObject().path(), i, s.x, s.y, s.z);
        }
        mesh_ = std::make_shared<const Mesh>(combineParts(parts));
        builtFor_ = std::move(key);
        return mesh_;
    }
    {
        if (size.x <= 0.f || size.y <= 0.f || size.z <= 0.f)
            Log::warning(
                "MeshFilter on '{}': size ({}, {}, {}) should be positive on every axis; drawing it flat",
                gameObject().path(), size.x, size.y, size.z);
        mesh_ = std::make_shared<const Mesh>(makePrimitive(primitive, size, segments));
        builtFor_ = std::move(key);
    }
    return mesh_;
}

void MeshFilter::setMesh(std::shared_ptr<const Mesh> mesh) {
    // Null becomes an empty mesh; a null mesh_ would make mesh() generate a shape instead.
    mesh_ = mesh ? std::move(mesh) : std::make_shared<const Mesh>();
    // Editing any of these four later, parts included, makes mesh() replace the given mesh.
    builtFor_ = {primitive, size, segments, parts};
}

}  // namespace hw
