/*
 * Merges Input's axes with the on-screen controls into one set of driving values and hands them to
 * one vehicle. Calls from the interface only store flags and the wheel angle; sampleInput() later
 * combines them, with the scheme choosing the mobile steering source. Vehicles report when they
 * are enabled or disabled, and that list supplies the current vehicle when no usable one was set
 * explicitly. The panel keeps no state of its own and forwards to the engine's DrivingControls.
 */
#include "platform/vehicle/DrivingControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleController.h"

namespace hw {

void DrivingControls::setControlScheme(int scheme) {
    if (scheme < 0 || scheme > 2) {
        Log::warning("Driving controls: no control scheme {} (0 touch buttons, 1 steering wheel, 2 tilt); "
                     "keeping {}",
                     scheme, int(scheme_));
        return;
    }
    scheme_ = ControlScheme(scheme);
}

void DrivingControls::setWheelAngle(float angle) {
    // std::clamp would let a NaN through, so a value that is not finite centres the wheel.
    wheelAngle_ = std::isfinite(angle) ? std::clamp(angle, -1.f, 1.f) : 0.f;
}

VehicleController* DrivingControls::currentVehicle() const {
    // An explicit choice wins even without canControl. While it is inactive the search below takes
    // over, but the choice is kept and counts again once the vehicle is active.
    if (VehicleController* v = chosen_.get(); v && v->isActiveAndEnabled()) return v;
    for (auto it = enabled_.rbegin(); it != enabled_.rend(); ++it)
        if (VehicleController* v = it->get(); v && v->canControl && v->isActiveAndEnabled()) return v;
    return nullptr;
}

void DrivingControls::setCurrentVehicle(VehicleController* vehicle) { chosen_ = vehicle; }

void DrivingControls::vehicleEnabled(VehicleController& v) {
    // Removing the vehicle first keeps it listed once and moves it to the end, where
    // currentVehicle() looks first. Dead references go at the same time.
    std::erase_if(enabled_, [&](const Ref<VehicleController>& r) { return !r || r.get() == &v; });
    enabled_.emplace_back(&v);
}

void DrivingControls::vehicleDisabled(VehicleController& v) {
    std::erase_if(enabled_, [&](const Ref<VehicleController>& r) { return !r || r.get() == &v; });
}

void DrivingControls::sampleInput() {
    const Input* input = engine_.findSystem<Input>();
    float keySteer = input ? input->steerAxis() : 0.f;
    float mobileSteer = 0.f;
    switch (scheme_) {
        case ControlScheme::TouchButtons: mobileSteer = (right_ ? 1.f : 0.f) - (left_ ? 1.f : 0.f); break;
        case ControlScheme::SteeringWheel: mobileSteer = wheelAngle_; break;
        case ControlScheme::Tilt: {
            const float tilt = input ? input->frame().tilt : 0.f;
            // With the default 0.6, a tilt of 0.3 gives half lock; 0.9 gives 1.5, which the clamp
            // below cuts to 1.
            mobileSteer = tiltForFullLock > 0 ? tilt / tiltForFullLock : tilt;
            break;
        }
    }
    // The stronger source wins and the two are not added: wheel -0.4 against key 0.3 steers -0.4.
    // A tie goes to the key.
    steer_ = std::clamp(std::abs(mobileSteer) > std::abs(keySteer) ? mobileSteer : keySteer, -1.f, 1.f);
    throttle_ = std::max(gas_ ? 1.f : 0.f, input ? input->throttleAxis() : 0.f);
    brakeOut_ = std::max(brake_ ? 1.f : 0.f, input ? input->brakeAxis() : 0.f);
    handbrakeOut_ = handbrake_ || (input && input->handbrake());

    // canControl is checked again because an explicitly chosen vehicle may have it off.
    VehicleController* v = currentVehicle();
    if (v && v->canControl) v->setInputs(steer_, throttle_, brakeOut_, handbrakeOut_);
}

namespace {
DrivingControls& controls(Component& c) { return DrivingControls::of(c.engine()); }
}  // namespace

void DrivingControlsPanel::PressGas(bool down) { controls(*this).pressGas(down); }
void DrivingControlsPanel::PressBrake(bool down) { controls(*this).pressBrake(down); }
void DrivingControlsPanel::PressLeft(bool down) { controls(*this).pressLeft(down); }
void DrivingControlsPanel::PressRight(bool down) { controls(*this).pressRight(down); }
void DrivingControlsPanel::PressHandbrake(bool down) { controls(*this).pressHandbrake(down); }
void DrivingControlsPanel::SetWheelAngle(float angle) { controls(*this).setWheelAngle(angle); }
void DrivingControlsPanel::SetControlScheme(int scheme) { controls(*this).setControlScheme(scheme); }

void DrivingControlsPanel::StartEngine() {
    if (auto* v = controls(*this).currentVehicle()) v->startEngine();
}
void DrivingControlsPanel::StopEngine() {
    if (auto* v = controls(*this).currentVehicle()) v->stopEngine();
}
void DrivingControlsPanel::ToggleEngine() {
    if (auto* v = controls(*this).currentVehicle()) v->toggleEngine();
}

}  // namespace hw
