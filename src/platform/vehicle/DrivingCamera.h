#pragma once
// Third-person driving camera: sits `distance` behind and `height` above its target, looks
// down by `pitch` degrees along the target's heading, and widens its field of view from the
// minimum at rest to the maximum at the target vehicle's top speed. It eases after the target
// (position and heading) in game time, so it holds still while the game is paused. Writes its
// own object's transform and the field of view of the Camera on it (or below it). Without a
// target it follows the vehicle the driving controls drive.

#include "platform/core/GameObject.h"

namespace hw {

class VehicleController;

class DrivingCamera : public Component {
public:
    Ref<GameObject> target;
    float distance = 10.f;
    float height = 3.f;
    float pitch = 8.f;  // degrees, looking down
    float minFieldOfView = 50.f;
    float maxFieldOfView = 65.f;
    // Speed (km/h) at which the view is widest; 0: the target vehicle's top speed.
    float fullWidthSpeed = 0.f;
    // Catch-up rates per second: higher follows more tightly.
    float followSpeed = 6.f;
    float turnSpeed = 4.f;
    // The camera jumps instead of easing when the target is farther than this (a respawn).
    float snapDistance = 60.f;

    void setTarget(VehicleController* vehicle);
    void setTarget(GameObject* object) { target = object; }
    // Jump to the resting place behind the target at the next update.
    void snap() { placed_ = false; }

    void onLateUpdate() override;

private:
    bool placed_ = false;
    Ref<GameObject> followed_;
    Vec3 position_{0.f};
    float yaw_ = 0.f;  // degrees
};

}  // namespace hw
