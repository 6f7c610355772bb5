#include "uikit/AnimObjsDelay.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"

namespace hw {

void AnimObjsDelay::onEnabled() {
    // Switched off and on again before its calls came: the sequence already under way goes
    // on; a second set of calls would start the animations and sounds twice.
    if (!isInvoking("StartAnimNow")) invoke("StartAnimNow", 0.5f);
    setAnimatorsEnabled(false);
    if (!isInvoking("PlayBrakeSound")) invoke("PlayBrakeSound", 6.f);
}

void AnimObjsDelay::StartAnimNow() {
    setAnimatorsEnabled(true);
    play(ReverseSound, "ReverseSound");
}

void AnimObjsDelay::PlayBrakeSound() {
    play(BrakeSound, "BrakeSound");
    play(TrailerAttachSound, "TrailerAttachSound");
}

void AnimObjsDelay::PlayTrailerAttachSound() { play(TrailerAttachSound, "TrailerAttachSound"); }

void AnimObjsDelay::setAnimatorsEnabled(bool on) {
    for (const auto& [object, name] : {std::pair{&TrucksObj, "TrucksObj"}, std::pair{&CamObj, "CamObj"}}) {
        Animator* animator = object->get() ? (*object)->getComponent<Animator>() : nullptr;
        if (animator)
            animator->setEnabled(on);
        else
            Log::error("AnimObjsDelay on '{}': {} has no Animator", gameObject().path(), name);
    }
}

void AnimObjsDelay::play(const Ref<AudioSource>& sound, const char* name) {
    if (AudioSource* s = sound.get())
        s->Play();
    else
        Log::error("AnimObjsDelay on '{}': {} is not set", gameObject().path(), name);
}

}  // namespace hw
