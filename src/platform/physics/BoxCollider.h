/*
 * A box-shaped collider that hands its full size on as half extents, unscaled, in the shape
 * description.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace hw {

class BoxCollider : public Collider {
public:
    Vec3 size{1.f};  // full extents

    ShapeDesc shape() const override {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Box;
        d.halfExtents = size * 0.5f;
        return d;
    }
};

}  // namespace hw
