#pragma once
// Base of the collision shapes. A collider on an object that has a RigidBody (on itself or on
// a parent) is part of that body; otherwise it is static geometry that follows its object
// when code moves it. A trigger collider never pushes anything: it reports enter and leave.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/physics/PhysicsTypes.h"

namespace hw {

class PhysicsWorld;
class RigidBody;

// What a collider asks the world to build, in the collider object's own (unscaled) frame.
struct ShapeDesc {
    enum class Kind { None, Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::None;
    Vec3 halfExtents{0.f};  // Box
    float radius = 0.f;     // Sphere, Capsule
    float height = 0.f;     // Capsule: total, caps included
    int axis = 1;           // Capsule: 0 x, 1 y, 2 z
    // Mesh: triangles (three indices each) or, with `convex`, a hull of the points.
    const std::vector<Vec3>* vertices = nullptr;
    const std::vector<uint32_t>* indices = nullptr;
    bool convex = false;
    uint64_t meshRevision = 0;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0.f};
    float friction = 0.6f;
    float bounciness = 0.f;

    // The body this collider moves with, or null for static geometry.
    RigidBody* attachedRigidBody() const;

    virtual ShapeDesc shape() const = 0;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    friend class PhysicsWorld;
    void* worldState_ = nullptr;  // the world's record of this collider, while registered
};

}  // namespace hw
