#pragma once
// The on-screen driving controls of the chosen control scheme: gas and brake pedals in every
// scheme, with left and right arrows for touch buttons or a steering wheel for the wheel
// scheme (tilt steers with the device, so only the pedals show). The scheme is the one the
// settings panel stored under "Controller", put into effect when the driving screen first
// runs; a scheme changed later (the scheme buttons of the driving screen) is followed at once.
//
// A pedal or arrow is pressed while a pointer is held on it. The wheel turns with a pointer
// that pressed on it and drags sideways (half the wheel's width is full lock) and springs back
// to the centre when let go. Presses go to the driving controls, which drive the current
// vehicle along with the keyboard and gamepad.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class OnScreenControls : public Component {
public:
    // The groups shown per scheme.
    Ref<GameObject> Pedals;
    Ref<GameObject> Arrows;
    Ref<GameObject> Wheel;
    // Shown with the pedals (the engine and scheme buttons).
    Ref<GameObject> Options;
    // The controls themselves (objects with a rectangle).
    Ref<GameObject> GasPedal;
    Ref<GameObject> BrakePedal;
    Ref<GameObject> LeftArrow;
    Ref<GameObject> RightArrow;
    Ref<GameObject> SteeringWheel;
    // The driving HUD: the controls show only while it does (a crash takes it away, and the
    // pedals with it). Unset: always.
    Ref<GameObject> ShowWith;
    // Degrees the wheel's picture turns at full lock.
    float wheelDegrees = 120.f;

    void onFirstRun() override;
    void onUpdate() override;
    void onDisabled() override;

private:
    void showScheme(int scheme, bool driving);
    void release();

    int shownScheme_ = -1;
    bool shownDriving_ = false;
    bool gas_ = false, brake_ = false, left_ = false, right_ = false;
    bool grabbingWheel_ = false;
    float wheelAngle_ = 0.f;
};

}  // namespace hw
