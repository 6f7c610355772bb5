#pragma once
// The physics system of an engine, on Bullet. It steps once per fixed step of the frame loop
// (never while the time scale is 0), by exactly that step, and then:
//   1. writes the poses of moving dynamic bodies back to their objects;
//   2. compares this step's touching collider pairs with the last step's and delivers
//      trigger enter / leave and collision enter to the components of both objects (and of
//      the body's object, for a collider on a child of a body).
// Colliders and bodies enabled, disabled or changed at any time (also inside the handlers)
// take effect at the start of the next step, or at the next query.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Types.h"
#include "platform/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btRigidBody;
class btCollisionObject;

namespace hw {

class Collider;
class RigidBody;

// Platform pieces that act on bodies every step (the vehicle).
class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    // After the world has applied pending changes and before Bullet steps.
    virtual void beforePhysicsStep(double /*dt*/) {}
    // After Bullet stepped and poses were written back, before contact events.
    virtual void afterPhysicsStep(double /*dt*/) {}
};

class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    Engine& engine() const { return engine_; }

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    // Closest hit along the ray within maxDistance; triggers only when asked.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      bool includeTriggers = false);
    // Colliders whose shape overlaps the sphere, in a stable order.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, bool includeTriggers = false);

    void addStepListener(PhysicsStepListener* listener);
    void removeStepListener(PhysicsStepListener* listener);

    // Applies pending additions, removals, parameter changes and code moves now.
    void sync();
    uint64_t stepCount() const { return steps_; }

    btDiscreteDynamicsWorld& bulletWorld();
    // The Bullet body of a rigid body, after sync; null while it is not registered.
    btRigidBody* bulletBody(const RigidBody& body) const;
    // The Bullet object of a collider that stands alone (static geometry, triggers, movers);
    // null for the solid colliders of a body (they are part of the body's shape).
    btCollisionObject* bulletObject(const Collider& collider) const;
    // The collider a Bullet object (and a compound child index) stands for, if still alive.
    Collider* colliderOf(const btCollisionObject* object, int childIndex) const;

    void physicsStep(double dt) override;
    int order() const override { return -50; }

    // Registration, called by the components' enable and disable hooks.
    void registerCollider(Collider& c);
    void unregisterCollider(Collider& c);
    void registerBody(RigidBody& b);
    void unregisterBody(RigidBody& b);

    struct Impl;

private:
    Engine& engine_;
    Vec3 gravity_{0.f, -9.81f, 0.f};
    uint64_t steps_ = 0;
    std::unique_ptr<Impl> impl_;
};

// Registers the physics and vehicle component types (idempotent).
void registerPhysicsTypes();

}  // namespace hw
