/*
 * Connects the UI controls on its object to one sound player. onFirstRun registers a listener on
 * each kind of control it finds, then creates and sets up the player and stores it in Audio. The
 * listeners all end in ProduceSound, which does nothing while Audio is empty.
 */
#include "uikit/ButtonClickSound.h"

#include "platform/audio/AudioResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace hw {

void ButtonClickSound::ProduceSound() {
    if (AudioSource* a = Audio.get()) a->Play();
}

void ButtonClickSound::onFirstRun() {
    // The listeners capture this reference instead of a bare pointer and test it at each call, so
    // one that outlives the component does nothing.
    const Ref<ButtonClickSound> self(this);
    auto play = [self](const OpArg&) {
        if (auto* s = self.get()) s->ProduceSound();
    };
    if (auto* button = getComponent<Button>()) {
        Action = [self] {
            if (auto* s = self.get()) s->ProduceSound();
        };
        button->onClick.addListener(Action);
    }
    if (auto* dropdown = getComponent<Dropdown>()) dropdown->onValueChanged.addListener(play);
    if (auto* slider = getComponent<Slider>()) slider->onValueChanged.addListener(play);
    if (auto* toggle = getComponent<Toggle>()) toggle->onValueChanged.addListener(play);

    AudioSource& audio = gameObject().addComponent<AudioSource>();
    audio.playOnAwake = false;
    audio.clip = Clip;
    audio.spatialBlend = 0.f;
    audio.outputAudioMixerGroup = Mixer;
    // Loaded now, so a missing sound is reported when the control appears, not at its first
    // click; the player then stays silent.
    AudioResources& resources = AudioResources::of(engine());
    if (!audio.clip.empty()) resources.resolve(audio.clip);
    if (!audio.outputAudioMixerGroup.empty()) resources.resolve(audio.outputAudioMixerGroup);
    Audio = &audio;
}

}  // namespace hw
