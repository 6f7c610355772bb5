#pragma once
// Small value types of the physics layer: force modes, contacts handed to components, and
// query results.

#include "platform/core/Types.h"

namespace hw {

class Collider;
class GameObject;
class RigidBody;
class Transform;

// How addForce and addTorque treat their vector:
// Force: newtons, for the next step (mass matters); Acceleration: m/s² for the next step
// (mass ignored); Impulse: newton-seconds, at once; VelocityChange: m/s, at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// One new contact between solid colliders, as the receiving component sees it. Only valid
// during the onCollision call that receives it.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidBody = nullptr;  // the other collider's body, null for static geometry
    Vec3 point{0.f};                 // a contact point, world space
    Vec3 normal{0.f};                // contact normal, pointing from the other towards us
    // Our velocity minus the other's, at the moment of contact (m/s).
    Vec3 relativeVelocity{0.f};

    GameObject& gameObject() const;
    Transform& transform() const;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;

    RigidBody* rigidBody() const;
    GameObject& gameObject() const;
};

}  // namespace hw
