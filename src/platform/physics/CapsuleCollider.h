/*
 * Copies the capsule's fields into a fresh ShapeDesc on each call.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace hw {

// The order matters: shape() casts these to ShapeDesc's axis numbers, X 0, Y 1, Z 2.
enum class CapsuleDirection { X, Y, Z };

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;  // total, caps included
    CapsuleDirection direction = CapsuleDirection::Y;

    ShapeDesc shape() const override {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Capsule;
        d.radius = radius;
        d.height = height;
        d.axis = int(direction);
        return d;
    }
};

}  // namespace hw
