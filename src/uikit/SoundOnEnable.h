#pragma once
// Plays `enableSound` each time its object is switched on, and `clickSound` on each click of
// the object's button and change of its toggle (when `clickSound` is set at creation).

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace hw {

class SoundOnEnable : public Component {
public:
    Ref<AudioSource> enableSound;
    Ref<AudioSource> clickSound;
    Ref<Button> button;
    Ref<Toggle> toggle;

    void PlayClickSound();
    void PlayClickSoundOnToggle(bool isOn);

    void onCreated() override;
    void onEnabled() override;
};

}  // namespace hw
