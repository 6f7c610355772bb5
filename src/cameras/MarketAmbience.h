#pragma once
// The market's crowd sound, on a trigger volume around the market: it fades in over a second
// when the player drives in and fades out when the player leaves.

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class AudioSource;
class Collider;

class MarketAmbience : public Component {
public:
    // The audio source on the same object, taken when the component first runs.
    Ref<AudioSource> audioSource;
    // The running fade, if any.
    RoutineHandle fadeRoutine;

    void onFirstRun() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void startFade(Routine fade);
    Routine FadeIn(float duration);
    Routine FadeOut(float duration);
};

}  // namespace hw
