/*
 * Drops the scale to zero on each enabling and lets the grow() routine raise it frame by frame.
 * Growing and the immediate path for an unusable speed both end in arrive(), which sets the exact
 * target.
 */
#include "uikit/ScaleUpWithSound.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace hw {

void ScaleUpWithSound::onEnabled() {
    transform().setLocalScale(Vec3(0.f));
    // The negated test also catches a NaN speed, which `<= 0` would let through.
    if (!(scaleSpeed > 0.f)) {
        // It would never grow: show it at full size at once instead of leaving it invisible.
        Log::warning("ScaleUpWithSound on '{}': scaleSpeed {} is not above 0; shown at full size",
                     gameObject().path(), scaleSpeed);
        arrive();
        return;
    }
    startRoutine(grow());
}

Routine ScaleUpWithSound::grow() {
    float progress = 0.f;
    const Vec3 start(0.f);
    while (progress < 1.f) {
        progress += time().deltaTime() * scaleSpeed;
        // The cap stops an overshoot when progress passes 1, as in 0.9 + 0.2.
        transform().setLocalScale(start + (targetScale - start) * std::min(progress, 1.f));
        co_await wait::nextFrame();
    }
    arrive();
}

void ScaleUpWithSound::arrive() {
    transform().setLocalScale(targetScale);
    if (AudioSource* s = audioSource.get()) s->Play();
}

}  // namespace hw
