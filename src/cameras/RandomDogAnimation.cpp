/*
 * Frame time adds up in a timer, and each time it reaches the interval a random clip name goes to
 * the animation component found at the first run.
 */
#include "cameras/RandomDogAnimation.h"

#include "platform/animation/LegacyAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

void RandomDogAnimation::onFirstRun() {
    animationComponent = getComponent<LegacyAnimation>();
    if (!animationComponent)
        Log::warning("RandomDogAnimation on '{}': no LegacyAnimation on the object", gameObject().path());
}

void RandomDogAnimation::onUpdate() {
    timer += time().deltaTime();
    if (timer < interval) return;
    // Reset before the list is checked, so an empty list also waits a full interval. Time past the
    // interval is dropped.
    timer = 0.f;
    if (animationNames.empty()) {
        if (!warnedEmpty_)
            Log::warning("RandomDogAnimation on '{}': animationNames is empty", gameObject().path());
        warnedEmpty_ = true;
        return;
    }
    const int pick = engine().random().range(0, int(animationNames.size()));
    animationComponent->Play(animationNames[size_t(pick)]);
}

}  // namespace hw
