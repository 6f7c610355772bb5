/*
 * Once a clip list and a source are found at the first run, an endless routine alternates a random
 * wait with a random clip.
 */
#include "cameras/RandomAnimalSounds.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

void RandomAnimalSounds::onFirstRun() {
    if (animalSounds.empty() || !audioSource) {
        Log::info("RandomAnimalSounds on '{}': {}; no animal sounds", gameObject().path(),
                  animalSounds.empty() ? "animalSounds is empty" : "audioSource is not set");
        return;
    }
    startRoutine(PlaySounds());
}

Routine RandomAnimalSounds::PlaySounds() {
    for (;;) {
        co_await wait::seconds(engine().random().range(minDelay, maxDelay));
        // The wait comes first in the loop, so skipping an empty list still pauses before the next
        // look.
        if (animalSounds.empty()) continue;
        // The upper bound is exclusive: 3 sounds give 0 to 2.
        const int pick = engine().random().range(0, int(animalSounds.size()));
        audioSource->setClip(animalSounds[size_t(pick)]);
        audioSource->Play();
    }
}

}  // namespace hw
