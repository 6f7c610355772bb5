#pragma once
// Plays one of its animal sounds at random, again and again, after random pauses.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class AudioSource;

class RandomAnimalSounds : public Component {
public:
    std::vector<AudioClipRef> animalSounds;
    Ref<AudioSource> audioSource;
    // Pause before each sound, seconds, drawn from [minDelay, maxDelay].
    float minDelay = 2.f;
    float maxDelay = 5.f;

    void onFirstRun() override;

private:
    Routine PlaySounds();
};

}  // namespace hw
