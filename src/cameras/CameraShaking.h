#pragma once
// A decaying rotation shake of the object it sits on. Each trigger adds strength and time;
// a routine jitters the local rotation every frame while the remaining time dies away, then
// puts the local rotation back to identity.

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class CameraShaking : public Component {
public:
    // Shake once when the component first runs (to try the values in a scene).
    bool debugMode = false;
    // Current strength, degrees.
    float shakeAmount = 0.f;
    // Remaining shake time value; decays each frame.
    float shakeDuration = 0.f;
    float shakePercentage = 0.f;
    // Values at the last trigger.
    float startAmount = 0.f;
    float startDuration = 0.f;
    bool isRunning = false;
    // Blend toward each shake rotation instead of jumping to it.
    bool smooth = false;
    float smoothAmount = 5.f;
    float MinShakeAmount = 1.f;
    float MaxShakeAmount = 100.f;
    // Limits for the remaining time before a trigger adds its own.
    float MinShakeDuration = 1.f;
    float MaxShakeDuration = 100.f;

    void ShakeCamera() { ShakeCamera(5.f, 5.f); }
    void ShakeCamera(float amount, float duration);

    void onFirstRun() override;

private:
    Routine Shake();
    RoutineHandle routine_;
};

}  // namespace hw
