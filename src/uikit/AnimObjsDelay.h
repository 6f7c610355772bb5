#pragma once
// A timed sequence when switched on: the truck and camera animations are held, start again
// half a second later with the reverse sound, and the brake and trailer-attach sounds play
// after six seconds.

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace hw {

class AnimObjsDelay : public Component {
public:
    Ref<GameObject> TrucksObj;
    Ref<GameObject> CamObj;
    Ref<AudioSource> ReverseSound;
    Ref<AudioSource> TrailerAttachSound;
    Ref<AudioSource> BrakeSound;

    void StartAnimNow();
    void PlayBrakeSound();
    // For animation events.
    void PlayTrailerAttachSound();

    void onEnabled() override;

private:
    void setAnimatorsEnabled(bool on);
    void play(const Ref<AudioSource>& sound, const char* name);
};

}  // namespace hw
