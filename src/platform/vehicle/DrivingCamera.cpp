/*
 * Moves a chase camera once per late update. It settles on a target, eases a stored heading and
 * position towards the resting place behind it, then sets the field of view from the target's
 * speed. The eased values live in the component, so while there is a target, changes made to the
 * transform elsewhere are overwritten.
 */
#include "platform/vehicle/DrivingCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/VehicleController.h"

namespace hw {

namespace {

float headingOf(const Vec3& forward) {
    if (std::abs(forward.x) < 1e-6f && std::abs(forward.z) < 1e-6f) return 0.f;
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// Brings an angle into -180 up to but not including 180: 190 becomes -170, and -190 becomes 170.
float wrap180(float a) {
    a = std::fmod(a + 180.f, 360.f);
    if (a < 0) a += 360.f;
    return a - 180.f;
}

}  // namespace

void DrivingCamera::setTarget(VehicleController* vehicle) {
    target = vehicle ? &vehicle->gameObject() : nullptr;
}

void DrivingCamera::onLateUpdate() {
    GameObject* t = target.get();
    if (!t) {
        // No target set: the vehicle the player is driving, as the controls see it.
        if (VehicleController* driven = DrivingControls::of(engine()).currentVehicle())
            t = &driven->gameObject();
    }
    if (!t) return;
    const Transform& tt = t->transform();
    const float targetYaw = headingOf(tt.forward());
    const Vec3 targetPos = tt.position();
    auto restingPlace = [&](float yaw) {
        const float r = glm::radians(yaw);
        const Vec3 back(-std::sin(r), 0.f, -std::cos(r));
        return targetPos + back * distance + Vec3(0.f, height, 0.f);
    };
    const float dt = time().deltaTime();
    // With the default distances the jump happens beyond 60 + 10 + 3 = 73 units. A change of
    // target also jumps.
    if (!placed_ || followed_ != t || glm::length(position_ - targetPos) > snapDistance + distance + height) {
        yaw_ = targetYaw;
        position_ = restingPlace(yaw_);
        placed_ = true;
        followed_ = t;
    } else if (dt > 0) {
        // The exponential makes the easing independent of frame rate: at rate 4, a 0.1 s step
        // closes about 33% of the gap.
        const float turn = 1.f - std::exp(-turnSpeed * dt);
        // Wrapping the difference turns the short way: from 170 to -170 is +20, not -340.
        yaw_ = wrap180(yaw_ + wrap180(targetYaw - yaw_) * turn);
        const float follow = 1.f - std::exp(-followSpeed * dt);
        position_ += (restingPlace(yaw_) - position_) * follow;
    }
    transform().setPositionAndRotation(position_, quatFromEuler(Vec3(pitch, yaw_, 0.f)));

    float kmh = 0.f, top = fullWidthSpeed;
    if (auto* v = t->getComponent<VehicleController>()) {
        kmh = v->speed();
        if (!(top > 0)) top = v->maxSpeed;
    } else if (auto* rb = t->getComponent<RigidBody>()) {
        kmh = glm::length(rb->velocity()) * 3.6f;
    }
    // Without a positive top speed the share is 0, which keeps the minimum view.
    const float share = top > 0 ? std::clamp(kmh / top, 0.f, 1.f) : 0.f;
    if (auto* cam = getComponentInChildren<Camera>(true))
        cam->fieldOfView = minFieldOfView + (maxFieldOfView - minFieldOfView) * share;
}

}  // namespace hw
