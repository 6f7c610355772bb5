#pragma once
// Turns its object (a camera) around a target: dragging with the left mouse button orbits,
// the scroll wheel zooms within limits. It moves the camera only while the player drags or
// scrolls (or always, with followTarget), so other code may place or tween the camera in
// between; the next drag carries on from wherever the camera then is.
//
// The orbit point is the target's position plus pivotOffset in the target's own axes. With
// the camera standing on the orbit point, a drag turns it where it stands.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

namespace hw {

class OrbitCamera : public Component {
public:
    Ref<GameObject> target;
    Vec3 pivotOffset{0.f};
    // Degrees per pixel of drag.
    float rotateSpeed = 0.3f;
    // Distance per scroll step.
    float zoomSpeed = 1.f;
    float minDistance = 2.f;
    float maxDistance = 20.f;
    // Pitch limits in degrees; positive looks down onto the target.
    float minPitch = -10.f;
    float maxPitch = 80.f;
    // Keep the camera on its orbit every frame (it then follows a moving target).
    bool followTarget = false;
    // Drags that start on UI (a button) and scrolls over it are left to the UI.
    bool ignoreInputOverUi = true;

    // The next drag or scroll orbits around the new target, from where the camera is then.
    void setTarget(GameObject* newTarget);
    void SetTarget(GameObject* newTarget) { setTarget(newTarget); }
    Vec3 pivot() const;
    float distance() const { return distance_; }
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    void onLateUpdate() override;

private:
    void takeStateFromCamera();
    void place();
    float yaw_ = 0.f, pitch_ = 0.f, distance_ = 0.f;
    bool stateValid_ = false;
    bool dragging_ = false;
    Vec3 placedAt_{0.f};
};

}  // namespace hw
