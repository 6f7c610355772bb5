/*
 * Describes a sphere to the physics code as a ShapeDesc, built afresh from the current radius.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace hw {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ShapeDesc shape() const override {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Sphere;
        d.radius = radius;
        return d;
    }
};

}  // namespace hw
