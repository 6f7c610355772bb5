#pragma once
// A character mover: a capsule that code moves by a vector each frame. It slides along solid
// geometry instead of passing through it, is not pushed by anything, and enters triggers like
// any body does. Gravity is the caller's business (pass it in the vector).

#include "platform/physics/Collider.h"

namespace hw {

class CharacterMover : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;  // total, caps included; along the object's up axis
    // Gap kept between the capsule and what it slides along.
    float skinWidth = 0.02f;

    // Moves by `delta` (world space), sliding along what it meets. Returns the distance moved.
    float move(const Vec3& delta);
    // Something solid was below at the last move.
    bool isGrounded() const { return grounded_; }
    // Movement of the last move per second of the frame it happened in.
    Vec3 velocity() const { return velocity_; }

    ShapeDesc shape() const override {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Capsule;
        d.radius = radius;
        d.height = height;
        d.axis = 1;
        return d;
    }

private:
    bool grounded_ = false;
    Vec3 velocity_{0.f};
};

}  // namespace hw
