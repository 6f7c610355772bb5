#pragma once
// The player's driving controls. Keyboard (arrows / WASD, space for the handbrake) and gamepad
// always drive; on top of them one mobile scheme: touch buttons, an on-screen steering wheel,
// or tilting the device. Every frame (after input is sampled) the combined inputs go to the
// current vehicle. The scheme is an engine-wide setting: no vehicle is needed to change it.

#include <vector>

#include "platform/core/Engine.h"

namespace hw {

class VehicleController;

enum class ControlScheme { TouchButtons = 0, SteeringWheel = 1, Tilt = 2 };

class DrivingControls final : public EngineSystem {
public:
    explicit DrivingControls(Engine& engine) : engine_(engine) {}
    static DrivingControls& of(Engine& engine) { return engine.system<DrivingControls>(); }

    // 0 touch buttons, 1 steering wheel, 2 tilt; anything else is logged and ignored.
    void setControlScheme(int scheme);
    ControlScheme controlScheme() const { return scheme_; }

    // On-screen controls, called by the driving user interface.
    void pressGas(bool down) { gas_ = down; }
    void pressBrake(bool down) { brake_ = down; }
    void pressLeft(bool down) { left_ = down; }
    void pressRight(bool down) { right_ = down; }
    void pressHandbrake(bool down) { handbrake_ = down; }
    // The steering wheel's turn, -1 (full left) .. 1 (full right).
    void setWheelAngle(float angle);
    // Tilt reaching full lock (Input tilt is -1..1).
    float tiltForFullLock = 0.6f;

    // This frame's combined inputs.
    float steer() const { return steer_; }
    float throttle() const { return throttle_; }
    float brake() const { return brakeOut_; }
    bool handbrake() const { return handbrakeOut_; }

    // The vehicle these controls drive: set explicitly, or the last enabled controllable one.
    VehicleController* currentVehicle() const;
    void setCurrentVehicle(VehicleController* vehicle);

    // Called by vehicles as they are enabled and disabled.
    void vehicleEnabled(VehicleController& v);
    void vehicleDisabled(VehicleController& v);

    void sampleInput() override;
    int order() const override { return -90; }  // after Input

private:
    Engine& engine_;
    ControlScheme scheme_ = ControlScheme::TouchButtons;
    bool gas_ = false, brake_ = false, left_ = false, right_ = false, handbrake_ = false;
    float wheelAngle_ = 0.f;
    float steer_ = 0.f, throttle_ = 0.f, brakeOut_ = 0.f;
    bool handbrakeOut_ = false;
    std::vector<Ref<VehicleController>> enabled_;
    Ref<VehicleController> chosen_;
};

// Scene-side face of the controls: buttons of the driving interface call these operations.
class DrivingControlsPanel : public Component {
public:
    void PressGas(bool down);
    void PressBrake(bool down);
    void PressLeft(bool down);
    void PressRight(bool down);
    void PressHandbrake(bool down);
    void SetWheelAngle(float angle);
    void SetControlScheme(int scheme);
    void StartEngine();
    void StopEngine();
    void ToggleEngine();
};

}  // namespace hw
