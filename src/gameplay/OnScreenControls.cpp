/*
 * Turns the mouse position and left button into gas, brake, left, right and wheel-angle calls on
 * the engine's DrivingControls. Each update first matches the visible groups to the current scheme
 * and only then tests the pointer, so a control that was just hidden no longer counts as pressed.
 * The flags and wheelAngle_ remember what was last sent, which lets release() take back exactly
 * that when the scheme or visibility changes or the component is disabled.
 */
#include "gameplay/OnScreenControls.h"

#include <algorithm>

#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/DrivingControls.h"

namespace hw {

namespace {

void setActive(const Ref<GameObject>& o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

// Empty when the object is unset, hidden through itself or a parent, or has no RectTransform;
// callers then treat the control as not touched.
std::optional<UiRect> shownRect(const Ref<GameObject>& o) {
    if (!o || !o->activeInHierarchy()) return std::nullopt;
    const auto* rt = o->getComponent<RectTransform>();
    return rt ? rt->screenRect() : std::nullopt;
}

}  // namespace

void OnScreenControls::onFirstRun() {
    SavedState& state = engine().savedState();
    if (state.hasKey(keys::Controller)) {
        const int stored = state.getInt(keys::Controller);
        if (stored < 0 || stored > 2)
            Log::warning(
                "OnScreenControls: saved \"Controller\" is {}, not a control scheme (0 touch buttons, 1 "
                "steering wheel, 2 tilt); driving with touch buttons",
                stored);
        // An out-of-range value such as 3 becomes 0 for this run, but the saved value is not
        // rewritten. With no saved key the controls keep the scheme they already have.
        DrivingControls::of(engine()).setControlScheme(stored < 0 || stored > 2 ? 0 : stored);
    }
    showScheme(int(DrivingControls::of(engine()).controlScheme()),
               !ShowWith || ShowWith->activeInHierarchy());
}

void OnScreenControls::showScheme(int scheme, bool driving) {
    // Must run before the new state is recorded, or a pedal held during the change would stay
    // pressed. The initial -1 makes the first call count as a change, which is harmless because no
    // press has been sent yet.
    if (scheme != shownScheme_ || driving != shownDriving_) release();
    shownScheme_ = scheme;
    shownDriving_ = driving;
    // Every frame: a screen that switches the driving controls on as a whole brings its groups
    // back with them.
    setActive(Pedals, driving);
    setActive(Options, driving);
    setActive(Arrows, driving && scheme == int(ControlScheme::TouchButtons));
    setActive(Wheel, driving && scheme == int(ControlScheme::SteeringWheel));
}

void OnScreenControls::release() {
    DrivingControls& controls = DrivingControls::of(engine());
    if (gas_) controls.pressGas(false);
    if (brake_) controls.pressBrake(false);
    if (left_) controls.pressLeft(false);
    if (right_) controls.pressRight(false);
    // The angle is reset only if this wheel was in use, so steering from another source is not
    // overwritten.
    if (grabbingWheel_ || wheelAngle_ != 0.f) controls.setWheelAngle(0.f);
    gas_ = brake_ = left_ = right_ = grabbingWheel_ = false;
    wheelAngle_ = 0.f;
    if (SteeringWheel) SteeringWheel->transform().setLocalEulerAngles({0.f, 0.f, 0.f});
}

void OnScreenControls::onDisabled() { release(); }

void OnScreenControls::onUpdate() {
    DrivingControls& controls = DrivingControls::of(engine());
    showScheme(int(controls.controlScheme()), !ShowWith || ShowWith->activeInHierarchy());
    const Input& input = engine().system<Input>();
    const bool held = input.mouseButton(MouseButton::Left);
    const Vec2 at = input.mousePosition();
    // Where a control is matters only while the button is held (most frames it is not).
    auto pressedOn = [&](const Ref<GameObject>& o) {
        if (!held) return false;
        const auto r = shownRect(o);
        return r && r->contains(at);
    };
    // Only changes go to the controls, so a key or a bot pressing them is not undone.
    auto update = [](bool now, bool& was, auto press) {
        if (now != was) press(now);
        was = now;
    };
    update(pressedOn(GasPedal), gas_, [&](bool d) { controls.pressGas(d); });
    update(pressedOn(BrakePedal), brake_, [&](bool d) { controls.pressBrake(d); });
    update(pressedOn(LeftArrow), left_, [&](bool d) { controls.pressLeft(d); });
    update(pressedOn(RightArrow), right_, [&](bool d) { controls.pressRight(d); });

    // None while the button is up: the wheel lets go.
    const auto wheel = held ? shownRect(SteeringWheel) : std::nullopt;
    if (!wheel) {
        if (grabbingWheel_ || wheelAngle_ != 0.f) {
            grabbingWheel_ = false;
            wheelAngle_ = 0.f;
            controls.setWheelAngle(0.f);
        }
    } else {
        // Grabbing needs a press that starts on the wheel. After that only the held button counts,
        // so the pointer may slide off the picture without losing it.
        if (input.mouseButtonDown(MouseButton::Left) && wheel->contains(at)) grabbingWheel_ = true;
        if (grabbingWheel_) {
            // For a wheel 200 wide centred at x = 300, a pointer at 350 gives 0.5 and one at 450
            // is clamped to 1. The minimum of 1 avoids dividing by zero on a rectangle without
            // width.
            const float half = std::max(1.f, wheel->size().x * 0.5f);
            wheelAngle_ = std::clamp((at.x - wheel->center().x) / half, -1.f, 1.f);
            controls.setWheelAngle(wheelAngle_);
        }
    }
    // Turning right turns the picture clockwise (negative about the screen's z).
    if (SteeringWheel)
        SteeringWheel->transform().setLocalEulerAngles({0.f, 0.f, -wheelAngle_ * wheelDegrees});
}

}  // namespace hw
