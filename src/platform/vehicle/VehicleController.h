#pragma once
// A drivable vehicle on Bullet's raycast vehicle: a rigid body (on the same object, added
// when missing) carried by suspension rays, one per wheel. Inputs are steering (-1 left ..
// 1 right), throttle, brake (0..1) and the handbrake; braking while stopped drives backwards.
// The top speed is a hard cap: engine force fades out over the last few per cent and any
// excess (downhill, a push) is taken off after the step.

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"
#include "platform/physics/PhysicsWorld.h"

class btRaycastVehicle;

namespace hw {

class RigidBody;
class ChangeableWheels;

// One wheel, in the vehicle's order. `wheel` is where it is mounted (a child of the vehicle;
// its position at rest is the top of the suspension); `model` is the visible tyre, which
// follows the wheel's spin, steering and suspension.
struct VehicleWheel {
    Ref<GameObject> wheel;
    Ref<GameObject> model;
    // Mount point in the vehicle's local frame, used when `wheel` is not set.
    Vec3 position{0.f};
    float radius = 0.5f;
    float suspensionLength = 0.3f;  // travel below the mount point at rest
    bool steered = false;
    bool powered = false;
    bool handbrake = false;  // held by the handbrake
};

class VehicleController : public Component, public PhysicsStepListener {
public:
    float maxSpeed = 75.f;         // km/h, hard cap
    float reverseMaxSpeed = 15.f;  // km/h
    float engineForce = 26000.f;   // N, all powered wheels together
    float brakeForce = 80000.f;    // N, all wheels together
    float handbrakeForce = 30000.f;
    float maxSteerAngle = 35.f;        // degrees at a standstill
    float highSpeedSteerAngle = 12.f;  // degrees at top speed
    float steerSpeed = 3.f;            // steering input units per second
    float suspensionStiffness = 22.f;  // per unit of mass (Bullet's convention)
    float suspensionCompression = 3.0f;
    float suspensionDamping = 4.0f;
    float frictionSlip = 1.6f;
    // How much of the side grip tips the body (0: none, 1: real). Low keeps a tall truck up.
    float rollInfluence = 0.08f;
    // Drives from the player's controls when it is the current vehicle.
    bool canControl = true;
    // The start-engine button: while the engine is off the vehicle holds still.
    bool engineRunning = true;
    std::vector<VehicleWheel> wheels;
    Ref<ChangeableWheels> changableWheels;

    // Inputs, set by the driving controls (or a bot or test with canControl off).
    float steerInput = 0.f;
    float throttleInput = 0.f;
    float brakeInput = 0.f;
    bool handbrakeInput = false;

    void setInputs(float steer, float throttle, float brake, bool handbrake);
    float steerInputValue() const { return steerInput; }
    // Speed over ground, km/h (magnitude of the body's velocity).
    float speed() const;
    // Signed speed along the vehicle's forward axis, m/s.
    float forwardSpeed() const;
    bool isReversing() const { return reversing_; }
    // Stops the vehicle where it is, or sets its speed along its forward axis (km/h).
    void setSpeed(float kmh);
    void startEngine() { engineRunning = true; }
    void stopEngine() { engineRunning = false; }
    void toggleEngine() { engineRunning = !engineRunning; }
    // Current steering angle of the steered wheels, degrees.
    float steerAngle() const { return steerAngle_; }
    RigidBody* rigidBody() const;

    // Replaces every wheel's model with a copy of `wheelTemplate`, placed at the wheel and
    // parented to it; right-hand wheels (local x > 0) get a mirrored copy.
    void changeWheels(GameObject* wheelTemplate);
    // The same with entry `index` of `changableWheels`; a bad index is logged.
    void changeWheelsByIndex(int index);

    // The vehicle the driving controls drive: the last enabled one with canControl.
    static VehicleController* current(Engine& engine);
    static void setCurrent(Engine& engine, VehicleController* vehicle);

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    void beforePhysicsStep(double dt) override;
    void afterPhysicsStep(double dt) override;

private:
    struct Built;
    void build(btRigidBody& chassis);
    void release();
    Vec3 mountPoint(const VehicleWheel& w) const;
    bool sameWheel(size_t index) const;
    void placeModels();

    std::shared_ptr<Built> built_;
    // Per wheel: the model last placed and its rest rotation in the vehicle's frame.
    std::vector<Ref<GameObject>> models_;
    std::vector<Quat> restRotations_;
    float steerAngle_ = 0.f;  // degrees
    float steerState_ = 0.f;  // smoothed input
    bool reversing_ = false;
    bool listening_ = false;
};

}  // namespace hw
