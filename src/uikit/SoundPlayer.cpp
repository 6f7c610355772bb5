/*
 * Settles on an audio source once, then leaves the timing to a routine that waits, plays and waits
 * again. Without a source the routine is not started.
 */
#include "uikit/SoundPlayer.h"

#include "platform/core/Log.h"

namespace hw {

void SoundPlayer::onFirstRun() {
    // A source that is already set wins over one on the object.
    if (!audioSource) audioSource = getComponent<AudioSource>();
    if (!audioSource) {
        Log::error("SoundPlayer on '{}': no AudioSource set or on the object; nothing plays",
                   gameObject().path());
        return;
    }
    if (!(repeatInterval > 0.f))
        Log::warning("SoundPlayer on '{}': repeatInterval {} is not above 0; the sound repeats every frame",
                     gameObject().path(), repeatInterval);
    startRoutine(playOnTimer());
}

Routine SoundPlayer::playOnTimer() {
    co_await wait::seconds(initialDelay);
    for (;;) {
        if (AudioSource* s = audioSource.get()) {
            s->Play();
            ++played_;
        }
        // Both branches must suspend, or the endless loop would never hand control back.
        if (repeatInterval > 0.f)
            co_await wait::seconds(repeatInterval);
        else
            co_await wait::nextFrame();
    }
}

}  // namespace hw
