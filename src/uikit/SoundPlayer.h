#pragma once
// Plays a sound on a timer: first `initialDelay` seconds after its first run, then every
// `repeatInterval` seconds (game time), for as long as its object lives and is on.

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class SoundPlayer : public Component {
public:
    Ref<AudioSource> audioSource;
    float initialDelay = 10.f;
    float repeatInterval = 20.f;

    void onFirstRun() override;

    int timesPlayed() const { return played_; }

private:
    Routine playOnTimer();
    int played_ = 0;
};

}  // namespace hw
