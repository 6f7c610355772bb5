/*
 * Each update derives a target angle from steering input, speed and a random offset, then eases
 * the wheel toward it. Speed is computed first because both the offset and the steering range
 * depend on it. oldAngle carries the result into the next frame.
 */
#include "gameplay/SteeringWheelRotation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"

namespace hw {

void SteeringWheelRotation::onFirstRun() {
    if (GameObject* wheel = steerWheel.get()) rot = wheel->transform().localRotation();
}

void SteeringWheelRotation::onUpdate() {
    if (!controlled) return;
    GameObject* wheel = steerWheel.get();
    RigidBody* body = RB.get();
    if (!wheel || !body) {
        if (!warnedMissing_)
            Log::warning("SteeringWheelRotation on '{}': {} is not set; the wheel stays still",
                         gameObject().path(), wheel ? "RB" : "steerWheel");
        warnedMissing_ = true;
        return;
    }
    const float dt = time().deltaTime();

    speed = glm::length(body->velocity()) * 3.6f;

    // At 100 km/h the offset lies within 40 degrees either way. Adding to the timer rather than
    // setting it carries the overrun into the next interval.
    if (angleChangeTimer < 0.f) {
        steerwheelOffset = engine().random().range(-0.4f, 0.4f) * speed;
        angleChangeTimer += engine().random().range(0.2f, 1.f);
    }

    float blend = 1.f;
    if (lowestSpeedAtSteer > 0.f) {
        blend = std::clamp((speed / 3.6f) / lowestSpeedAtSteer, 0.f, 1.f);
    } else {
        // A zero or negative reference speed would divide by zero: treat every speed as full speed.
        if (!warnedSpeed_)
            Log::warning("SteeringWheelRotation on '{}': lowestSpeedAtSteer {} is not above 0; using the "
                         "high-speed angle",
                         gameObject().path(), lowestSpeedAtSteer);
        warnedSpeed_ = true;
    }
    const VehicleController* vehicle = body->getComponent<VehicleController>();
    const float steerInput = vehicle ? vehicle->steerInputValue() : 0.f;
    // At 81 km/h with the defaults, blend is 22.5 / 45 = 0.5 and full input gives 16.5, which the
    // factor of 10 below makes 165 degrees.
    currentSteerAngle =
        (lowSpeedSteerAngle + (highSpeedSteerAngle - lowSpeedSteerAngle) * blend) * steerInput;

    // The timer is zeroed at the end of each update, so it holds just this frame's share of the
    // remaining gap.
    timer += dt * steerWheelRotateFactor;
    newAngle =
        oldAngle + std::clamp(timer, 0.f, 1.f) * (currentSteerAngle * 10.f + steerwheelOffset - oldAngle);
    steerWheelAngle = newAngle;

    // Built from the captured rest rotation, so turns do not accumulate.
    wheel->transform().setLocalRotation(rot *
                                        glm::angleAxis(glm::radians(steerWheelAngle), Vec3(0.f, 1.f, 0.f)));

    oldAngle = steerWheelAngle;
    timer = 0.f;
    angleChangeTimer -= dt;
}

}  // namespace hw
