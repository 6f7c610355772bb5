#include "cameras/MarketAmbience.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace hw {

namespace {
constexpr float kFadeSeconds = 1.f;
}

void MarketAmbience::onFirstRun() {
    audioSource = getComponent<AudioSource>();
    if (!audioSource)
        Log::warning("MarketAmbience on '{}': no AudioSource on the object; the market stays silent",
                     gameObject().path());
}

void MarketAmbience::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    startFade(FadeIn(kFadeSeconds));
}

void MarketAmbience::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    startFade(FadeOut(kFadeSeconds));
}

void MarketAmbience::startFade(Routine fade) {
    if (!fadeRoutine.isNull()) stopRoutine(fadeRoutine);
    fadeRoutine = {};
    // Contacts come in the physics step, which can run before the first-run hook.
    if (!audioSource) audioSource = getComponent<AudioSource>();
    if (!audioSource) return;  // logged when the component first ran
    fadeRoutine = startRoutine(std::move(fade));
}

Routine MarketAmbience::FadeIn(float duration) {
    AudioSource& source = *audioSource;
    source.setVolume(0.f);
    source.Play();
    while (source.volume < 1.f) {
        source.setVolume(source.volume + time().deltaTime() / duration);
        co_await wait::nextFrame();
        if (!audioSource) co_return;
    }
    source.setVolume(1.f);
}

Routine MarketAmbience::FadeOut(float duration) {
    AudioSource& source = *audioSource;
    // Leaving in the middle of a fade-in goes back to that volume, not to full.
    const float startVolume = source.volume;
    while (source.volume > 0.f) {
        source.setVolume(source.volume - time().deltaTime() / duration);
        co_await wait::nextFrame();
        if (!audioSource) co_return;
    }
    source.Stop();
    source.setVolume(startVolume);
}

}  // namespace hw
