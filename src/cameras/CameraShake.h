#pragma once
// A position shake of a camera through the tween runner. The weather switches this on for a
// storm's thunder and calls ShakeCamera on the driving camera object.

#include "platform/core/GameObject.h"

namespace hw {

class CameraShake : public Component {
public:
    float duration = 0.5f;
    float strength = 1.f;
    int vibrato = 10;
    float randomness = 90.f;
    // The transform to shake; the component's own object when unset.
    Ref<GameObject> cameraTransform;

    // Starts one shake; a call during a shake starts another on top of it.
    void ShakeCamera();
};

}  // namespace hw
