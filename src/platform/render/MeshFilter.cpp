#include "platform/render/MeshFilter.h"

#include "platform/core/Log.h"

namespace hw {

std::shared_ptr<const Mesh> MeshFilter::mesh() const {
    const Key key{primitive, size, segments};
    if (!mesh_ || !(key == builtFor_)) {
        if (size.x <= 0.f || size.y <= 0.f || size.z <= 0.f)
            Log::warning("MeshFilter on '{}': size ({}, {}, {}) should be positive on every axis; drawing it flat",
                         gameObject().path(), size.x, size.y, size.z);
        mesh_ = std::make_shared<const Mesh>(makePrimitive(primitive, size, segments));
        builtFor_ = key;
    }
    return mesh_;
}

void MeshFilter::setMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = mesh ? std::move(mesh) : std::make_shared<const Mesh>();
    builtFor_ = {primitive, size, segments};
}

}  // namespace hw
