#pragma once
// The steering wheel in a vehicle's cab: it turns with the vehicle's steering input (a wide
// turn at a standstill, a small one at speed) and trembles more the faster the vehicle goes.

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"

namespace hw {

class RigidBody;

class SteeringWheelRotation : public Component {
public:
    float angleChangeTimer = 0.f;     // seconds until the tremble offset is renewed
    float steerwheelOffset = 0.f;     // degrees
    float lowestSpeedAtSteer = 45.f;  // m/s at which the angle factor reaches highSpeedSteerAngle
    float currentSteerAngle = 0.f;
    float steerWheelRotateFactor = 1.f;  // blend rate per second
    float lowSpeedSteerAngle = 32.f;
    float highSpeedSteerAngle = 1.f;
    float speed = 0.f;  // km/h
    float timer = 0.f;
    float oldAngle = 0.f;
    float newAngle = 0.f;
    float steerWheelAngle = 0.f;  // degrees about the wheel's local y axis
    Ref<GameObject> steerWheel;
    Quat rot{1.f, 0.f, 0.f, 0.f};  // the wheel's local rotation when this first ran
    bool controlled = true;
    // The vehicle's body; its object also carries the VehicleController.
    Ref<RigidBody> RB;

    void onFirstRun() override;
    void onUpdate() override;

private:
    bool warnedMissing_ = false;
    bool warnedSpeed_ = false;
};

}  // namespace hw
