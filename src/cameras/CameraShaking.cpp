#include "cameras/CameraShaking.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace hw {

namespace {

// Normalised linear blend along the shorter arc, t clamped to 0..1.
Quat nlerp(const Quat& a, Quat b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    if (glm::dot(a, b) < 0.f) b = -b;
    return glm::normalize(
        Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

}  // namespace

void CameraShaking::onFirstRun() {
    if (debugMode) ShakeCamera();
}

void CameraShaking::ShakeCamera(float amount, float duration) {
    shakeAmount = std::min(std::max(shakeAmount + amount, MinShakeAmount), MaxShakeAmount);
    // The limits hold the time still to run; the new duration comes on top of it.
    shakeDuration = std::min(std::max(shakeDuration, MinShakeDuration), MaxShakeDuration) + duration;
    startAmount = shakeAmount;
    startDuration = shakeDuration;
    // A running shake just carries on with the raised values.
    if (!isRoutineRunning(routine_)) routine_ = startRoutine(Shake());
}

Routine CameraShaking::Shake() {
    isRunning = true;
    while (shakeDuration > 0.01f) {
        const float dt = time().deltaTime();
        const Vec3 v = engine().random().insideUnitSphere();
        const float a = shakeAmount;
        shakePercentage = startDuration > 0.f ? shakeDuration / startDuration : 0.f;
        shakeAmount = startAmount * shakePercentage;
        shakeDuration *= 1.f - std::clamp(dt, 0.f, 1.f);

        const Quat wanted = quatFromEuler(Vec3(v.x * a, v.y * a, 0.f));
        Transform& t = transform();
        t.setLocalRotation(smooth ? nlerp(t.localRotation(), wanted, dt * smoothAmount) : wanted);
        co_await wait::nextFrame();
    }
    transform().setLocalRotation(Quat(1.f, 0.f, 0.f, 0.f));
    isRunning = false;
}

}  // namespace hw
