#pragma once
// A simulated body. Its colliders are the ones on its object and on children that have no
// body of their own. Dynamic bodies write their pose back to the object after every physics
// step; when code moves the object, the body is placed there (a teleport). A kinematic body
// never moves by itself: code moves its object, or calls movePosition / moveRotation to sweep
// it, pushing dynamic bodies on the way.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/physics/PhysicsTypes.h"

class btRigidBody;

namespace hw {

class PhysicsWorld;

class RigidBody : public Component {
public:
    float mass = 1.f;           // kg
    float drag = 0.f;           // linear damping, per second
    float angularDrag = 0.05f;  // angular damping, per second
    bool useGravity = true;
    bool isKinematic = false;
    // Offset of the centre of mass from the object's origin, in its local axes (metres).
    Vec3 centerOfMass{0.f};
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    // Lets a body at rest stop simulating until something touches it.
    bool canSleep = true;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const Vec3& w);
    void setKinematic(bool kinematic) { isKinematic = kinematic; }

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Kinematic bodies: reach this pose by the end of the next step, with the velocity that
    // takes (dynamic bodies in the way are pushed). Other bodies: a plain teleport.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // World position of the centre of mass.
    Vec3 worldCenterOfMass() const;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // The Bullet body, once the world has built it (after the first physics step or query
    // since the body was enabled). For platform pieces such as the vehicle.
    btRigidBody* bulletBody() const { return bullet_; }

private:
    friend class PhysicsWorld;
    void applyTo(btRigidBody& body);  // pending forces and velocity changes

    // Something waits for applyTo (a force, a velocity, a sleep or wake request); most bodies
    // have nothing in most steps, and this flag sits by the fields the world reads anyway.
    bool pending_ = false;
    // Code moves, looked at by every sync as well.
    bool hasMoveTarget_ = false;
    bool hasMoveRotation_ = false;
    void* worldState_ = nullptr;
    btRigidBody* bullet_ = nullptr;  // set by the world while the body is in Bullet's world
    Vec3 velocity_{0.f};             // before the body exists
    Vec3 angularVelocity_{0.f};
    bool velocitySet_ = false;
    bool angularVelocitySet_ = false;
    Vec3 force_{0.f}, torque_{0.f}, impulse_{0.f}, angularImpulse_{0.f};
    Vec3 torqueAccel_{0.f}, angularVelocityChange_{0.f};
    struct PointForce {
        Vec3 force, point;
        bool impulse;
    };
    std::vector<PointForce> pointForces_;
    Vec3 movePosition_{0.f};
    Quat moveRotation_{1.f, 0.f, 0.f, 0.f};
    bool sleepRequested_ = false;
    bool wakeRequested_ = false;
};

}  // namespace hw
