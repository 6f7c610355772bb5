#pragma once
// A button that acts while it is held, as a pedal or an arrow of the on-screen driving
// controls: onPress when a press lands on it, onRelease when that press ends (released
// anywhere, or the button switched off while held). Scenes wire them to the controls:
//   "onPress":   [{"object": "/DriveControls", "component": "DrivingControlsPanel", "op": "PressGas", "arg":
//   true}], "onRelease": [{"object": "/DriveControls", "component": "DrivingControlsPanel", "op": "PressGas",
//   "arg": false}]
// A click (code, the autoplay bot) presses and releases it at once.

#include <cstdint>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace hw {

class HoldButton : public Selectable {
public:
    Event onPress;
    Event onRelease;

    bool held() const { return held_; }

    void onPointerDown(Vec2 screenPoint) override;
    void onPointerUp(Vec2 screenPoint) override;
    void onClicked(const Vec2* screenPoint) override;
    void onDisabled() override;

private:
    void press();
    void release();
    bool held_ = false;
    // The frame a held press was let go in: the click that release makes is that press.
    uint64_t pointerReleaseFrame_ = 0;
    bool pointerReleased_ = false;
};

}  // namespace hw
