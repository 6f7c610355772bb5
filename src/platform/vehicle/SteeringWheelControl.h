#pragma once
// The on-screen steering wheel of the steering-wheel control scheme: a UI element that the
// player turns by pressing on it and dragging round its centre (clockwise steers right), up
// to `maximumSteeringAngle` degrees either way; let go, it turns back to the centre at
// `returnSpeed` degrees per second. Its turn goes to DrivingControls as -1..1, and its
// picture turns with it (about the element's pivot, which the drag is measured round).

#include "platform/ui/Selectable.h"

namespace hw {

class SteeringWheelControl : public Selectable {
public:
    float maximumSteeringAngle = 200.f;  // degrees
    float returnSpeed = 400.f;           // degrees per second

    // Degrees, positive to the right.
    float angle() const { return angle_; }
    bool held() const { return held_; }

    void onPointerDown(Vec2 screenPoint) override;
    void onPointerDrag(Vec2 screenPoint) override;
    void onPointerUp(Vec2 screenPoint) override;
    void onUpdate() override;
    void onDisabled() override;

private:
    void setAngle(float degrees);
    // The pointer's direction from the wheel's pivot as drawn, degrees anticlockwise; false
    // when the wheel is not on the screen or the pointer sits on its centre.
    bool pointerAngle(Vec2 screenPoint, float& degrees) const;
    float angle_ = 0.f;
    float lastPointer_ = 0.f;
    bool held_ = false;
    bool tracking_ = false;
};

}  // namespace hw
