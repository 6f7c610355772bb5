/*
 * Trigger events only choose a target rotation, and the per-frame update does the turning.
 * Entering aims at the lever's current x and y angles with rotationAngle as z; leaving aims back
 * at the rotation captured on the first run.
 */
#include "gameplay/LeverRotation.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace hw {

void LeverRotation::onFirstRun() {
    initialRotation = lever->transform().rotation();
    targetRotation = initialRotation;
}

void LeverRotation::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    const Vec3 e = lever->transform().eulerAngles();
    targetRotation = quatFromEuler(Vec3(e.x, e.y, rotationAngle));
    rotating = true;
}

void LeverRotation::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    targetRotation = initialRotation;
    rotating = true;
}

void LeverRotation::onUpdate() {
    // Never cleared: the lever keeps easing toward its last target.
    if (!rotating) return;
    GameObject* l = lever.get();
    if (!l) {
        if (!warnedNoLever_) {
            warnedNoLever_ = true;
            Log::warning("LeverRotation on {}: lever is not set", gameObject().path());
        }
        return;
    }
    const Quat from = l->transform().rotation();
    Quat to = targetRotation;
    // The short way round.
    if (glm::dot(from, to) < 0.f) to = -to;
    // At 60 frames per second and a speed of 5, t is about 0.083, so a frame closes a twelfth of
    // the remaining gap. The clamp keeps a long frame from overshooting.
    const float t = std::clamp(time().deltaTime() * rotationSpeed, 0.f, 1.f);
    Quat blended = from * (1.f - t) + to * t;
    const float len = glm::length(blended);
    if (!(len > 1e-6f)) return;
    l->transform().setRotation(blended / len);
}

}  // namespace hw
