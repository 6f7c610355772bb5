#pragma once
// Makes the UI control on its object audible: a click of its button, a change of its
// drop-down, slider or toggle plays `Clip` through a flat sound player of its own, routed to
// `Mixer`. By default the packaged click sound through the default mixer's effects group.

#include <functional>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "uikit/Utility.h"

namespace hw {

class ButtonClickSound : public Component {
public:
    AudioClipRef Clip{std::string(Utility::kButtonClickSoundPath)};
    // The listener registered on the button's click.
    std::function<void()> Action;
    AudioMixerGroupRef Mixer{std::string(Utility::kDefaultMixerPath), "Effects"};
    Ref<AudioSource> Audio;

    // The value a control passes is not used: every change sounds the same.
    void ProduceSound();
    void ProduceSound(float) { ProduceSound(); }
    void ProduceSound(int) { ProduceSound(); }

    void onFirstRun() override;
};

// The same behaviour under the name that selectable controls' scenes use.
class SelectableSoundHandler : public ButtonClickSound {};

}  // namespace hw
