#pragma once
// Which mesh an object shows: a primitive shape with a size, or a mesh made in code. The
// arrays are generated when first asked for and again after the shape or size changes.

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"

namespace hw {

class MeshFilter : public Component {
public:
    PrimitiveShape primitive = PrimitiveShape::Box;
    // Full extents along x, y, z (see makePrimitive); the object's scale applies on top.
    Vec3 size{1.f, 1.f, 1.f};
    // Steps around round shapes; squares per side of a plane.
    int segments = 24;
    // When not empty the mesh is these shapes combined (primitive, size and segments are then
    // not used): one object draws a whole model part of one material.
    std::vector<MeshPart> parts;

    // The current mesh; a new object (a new pointer) whenever it was rebuilt, so a front-end
    // can key its uploaded copy on the pointer. Never null (None gives an empty mesh). The
    // reference is the filter's own: copy it to keep that mesh past a change.
    const std::shared_ptr<const Mesh>& mesh() const;
    // A mesh made in code; shown until the primitive, size or segments change.
    void setMesh(std::shared_ptr<const Mesh> mesh);

private:
    struct Key {
        PrimitiveShape primitive;
        Vec3 size;
        int segments;
        std::vector<MeshPart> parts;
        friend bool operator==(const Key&, const Key&) = default;
    };
    mutable std::shared_ptr<const Mesh> mesh_;
    mutable Key builtFor_{PrimitiveShape::None, Vec3(0.f), 0, {}};
};

}  // namespace hw
