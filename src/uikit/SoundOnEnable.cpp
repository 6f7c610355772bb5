/*
 * Connects the button and the toggle to the click sound at creation, while the enable sound is
 * played straight from onEnabled(). The listeners reach the component through a Ref and do nothing
 * when it yields null.
 */
#include "uikit/SoundOnEnable.h"

namespace hw {

void SoundOnEnable::onCreated() {
    const Ref<SoundOnEnable> self(this);
    button = getComponent<Button>();
    if (button && clickSound)
        button->onClick.addListener([self] {
            if (auto* s = self.get()) s->PlayClickSound();
        });
    toggle = getComponent<Toggle>();
    if (toggle && clickSound)
        toggle->onValueChanged.addListener([self](const OpArg& v) {
            auto* s = self.get();
            // A value that holds no bool counts as off.
            const bool* on = std::get_if<bool>(&v);
            if (s) s->PlayClickSoundOnToggle(on && *on);
        });
}

void SoundOnEnable::onEnabled() {
    if (AudioSource* s = enableSound.get()) s->Play();
}

void SoundOnEnable::PlayClickSound() {
    if (AudioSource* s = clickSound.get()) s->Play();
}

void SoundOnEnable::PlayClickSoundOnToggle(bool /*isOn*/) { PlayClickSound(); }

}  // namespace hw
