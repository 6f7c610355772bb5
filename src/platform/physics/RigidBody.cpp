/*
 * Gathers what code asks of a body between physics steps and hands it to Bullet in one go. Setters
 * and force calls only record values and raise pending_; applyTo then writes them to the
 * btRigidBody and clears them, so a request acts once. Until then the velocity getters answer with
 * the value just set, afterwards with Bullet's own. Pose moves are kept apart, under flags of
 * their own that applyTo does not read.
 */
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace hw {

void RigidBody::onEnabled() { engine().system<PhysicsWorld>().registerBody(*this); }

void RigidBody::onDisabled() {
    // findSystem may give null, so leaving an engine without a physics world does nothing.
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->unregisterBody(*this);
}

void RigidBody::onDestroyed() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->unregisterBody(*this);
}

Vec3 RigidBody::velocity() const {
    // A value set but not yet applied wins over Bullet's, so code reads back what it just wrote.
    // Forces still waiting are not reflected.
    if (velocitySet_) return velocity_;
    if (btRigidBody* b = bulletBody()) return bt::vec(b->getLinearVelocity());
    return velocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
    velocity_ = v;
    velocitySet_ = true;
    pending_ = true;
}

Vec3 RigidBody::angularVelocity() const {
    if (angularVelocitySet_) return angularVelocity_;
    if (btRigidBody* b = bulletBody()) return bt::vec(b->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    angularVelocitySet_ = true;
    pending_ = true;
}

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
    pending_ = true;
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        // Mass is read now, not when applied: an acceleration of 2 on a 1200 kg body is stored as
        // a force of 2400, and a later change of mass leaves that as it is.
        case ForceMode::Acceleration: force_ += f * mass; break;
        case ForceMode::Impulse: impulse_ += f; break;
        case ForceMode::VelocityChange: impulse_ += f * mass; break;
    }
}

void RigidBody::addRelativeForce(const Vec3& f, ForceMode mode) {
    // Only the direction is turned from local to world axes; the force still acts at the centre of
    // mass.
    addForce(transform().rotation() * f, mode);
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    pending_ = true;
    switch (mode) {
        // Each call keeps its own entry, since the lever arm depends on the point and is only
        // worked out in applyTo. The flag tells an impulse from a force.
        case ForceMode::Force: pointForces_.push_back({f, p, false}); break;
        case ForceMode::Acceleration: pointForces_.push_back({f * mass, p, false}); break;
        case ForceMode::Impulse: pointForces_.push_back({f, p, true}); break;
        case ForceMode::VelocityChange: pointForces_.push_back({f * mass, p, true}); break;
    }
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
    pending_ = true;
    // Acceleration and velocity change need the inertia, which only Bullet knows: they are
    // converted when applied.
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        case ForceMode::Impulse: angularImpulse_ += t; break;
        case ForceMode::Acceleration: torqueAccel_ += t; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
    }
}

void RigidBody::movePosition(const Vec3& p) {
    hasMoveTarget_ = true;
    movePosition_ = p;
}

void RigidBody::moveRotation(const Quat& q) {
    hasMoveRotation_ = true;
    // Normalized here because a rotation must be a unit quaternion; scaled input still gives the
    // intended turn.
    moveRotation_ = glm::normalize(q);
}

bool RigidBody::isSleeping() const {
    // A body Bullet does not hold yet counts as awake.
    if (btRigidBody* b = bulletBody()) return !b->isActive();
    return false;
}

void RigidBody::sleep() {
    sleepRequested_ = true;
    // The later of sleep and wakeUp wins, as each clears the other's request.
    wakeRequested_ = false;
    pending_ = true;
}

void RigidBody::wakeUp() {
    wakeRequested_ = true;
    sleepRequested_ = false;
    pending_ = true;
}

Vec3 RigidBody::worldCenterOfMass() const {
    // Uses the object's transform, not Bullet's body, and ignores scale: an unrotated object at
    // (10, 0, 0) with offset (0, -0.5, 0) gives (10, -0.5, 0).
    return transform().position() + transform().rotation() * centerOfMass;
}

void RigidBody::applyTo(btRigidBody& b) {
    if (!pending_) return;
    pending_ = false;
    const bool dynamic = !isKinematic;
    bool touched = false;
    if (dynamic) {
        // Velocities go first because impulses add to them: setting 5 m/s and adding an impulse of
        // 10 to a 2 kg body ends at 10 m/s, whatever the order of the calls.
        if (velocitySet_) {
            b.setLinearVelocity(bt::vec(velocity_));
            touched = true;
        }
        if (angularVelocitySet_) {
            b.setAngularVelocity(bt::vec(angularVelocity_));
            touched = true;
        }
        auto nonZero = [](const Vec3& v) { return v != Vec3(0.f); };
        if (nonZero(force_) || nonZero(impulse_) || nonZero(torque_) || nonZero(angularImpulse_)) {
            b.applyCentralForce(bt::vec(force_));
            b.applyCentralImpulse(bt::vec(impulse_));
            b.applyTorque(bt::vec(torque_));
            b.applyTorqueImpulse(bt::vec(angularImpulse_));
            touched = true;
        }
        if (torqueAccel_ != Vec3(0.f) || angularVelocityChange_ != Vec3(0.f)) {
            const btMatrix3x3& invI = b.getInvInertiaTensorWorld();
            const btScalar det = invI.determinant();
            // A singular inverse tensor cannot be inverted, so the angular requests are then
            // dropped.
            if (det != btScalar(0)) {
                const btMatrix3x3 inertia = invI.inverse();
                if (torqueAccel_ != Vec3(0.f)) b.applyTorque(inertia * bt::vec(torqueAccel_));
                if (angularVelocityChange_ != Vec3(0.f))
                    b.applyTorqueImpulse(inertia * bt::vec(angularVelocityChange_));
            }
            touched = true;
        }
        for (const PointForce& pf : pointForces_) {
            // Bullet wants the point as an offset from the centre of mass, in world axes.
            const btVector3 rel = bt::vec(pf.point) - b.getCenterOfMassPosition();
            if (pf.impulse)
                b.applyImpulse(bt::vec(pf.force), rel);
            else
                b.applyForce(bt::vec(pf.force), rel);
            touched = true;
        }
    }
    // Cleared for kinematic bodies too, so forces given to one do not burst out when it turns
    // dynamic later.
    velocitySet_ = angularVelocitySet_ = false;
    force_ = torque_ = impulse_ = angularImpulse_ = torqueAccel_ = angularVelocityChange_ = Vec3(0.f);
    pointForces_.clear();
    // Bullet does not integrate a sleeping body, and applying a force does not wake it, so it is
    // activated here.
    if (touched || wakeRequested_) b.activate(true);
    // Must follow the activation above, which would undo it. Sleep therefore beats a velocity set
    // in the same step, and it is ignored for kinematic bodies and those with canSleep off.
    if (sleepRequested_ && dynamic && canSleep) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setActivationState(ISLAND_SLEEPING);
    }
    sleepRequested_ = wakeRequested_ = false;
}

}  // namespace hw
