/*
 * Tracks what a sound source is playing as states and times, without touching samples. The main
 * clip has one state, one position and a pending delay; one-shots sit in their own list and are
 * unaffected by Pause() and Stop(). start() loads the clip if needed and gives it a new voice id,
 * and advance() moves the positions and retires what has finished.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

void AudioSource::onCreated() {
    auto& audio = engine().system<AudioSystem>();
    audio.add(*this);
    if (!std::isfinite(volume) || volume < 0.f || volume > 1.f) {
        // A finite volume goes to the nearest limit, 1.5 to 1; NaN or infinity has none and
        // becomes 1.
        const float fixed = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 1.f;
        Log::warning("AudioSource: volume {} on '{}' is outside 0..1; using {}", volume, gameObject().path(),
                     fixed);
        volume = fixed;
    }
    // effectiveVolume() uses the group just when it is loaded and does not load it itself.
    audio.resources().resolve(outputAudioMixerGroup);
}

void AudioSource::onEnabled() {
    // Quiet, so a source without a clip gives no warning each time it is enabled.
    if (playOnAwake) start(true);
}

void AudioSource::onDisabled() {
    Stop();
    // Stop() leaves the one-shots alone, so they are dropped separately.
    oneShots_.clear();
}

void AudioSource::onDestroyed() {
    if (auto* audio = engine().findSystem<AudioSystem>()) audio->remove(*this);
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::warning("AudioSource: {} on '{}' ignored: the source is disabled or its object inactive", what,
                 gameObject().path());
    return false;
}

bool AudioSource::start(bool quiet) {
    auto& audio = engine().system<AudioSystem>();
    // resolve() stores the loaded clip in the field, so later starts need no lookup.
    if (clip.empty() || !audio.resources().resolve(clip)) {
        // A missing resource was reported when it was looked up.
        if (!quiet && clip.empty())
            Log::warning("AudioSource: '{}' has no clip to play", gameObject().path());
        return false;
    }
    // Resuming keeps the position and the voice id, so a player does not take it for a restart.
    if (state_ == State::Paused && playing_ == clip.clip) {
        state_ = State::Playing;
        return true;
    }
    playing_ = clip.clip;
    time_ = 0;
    delay_ = 0;
    state_ = State::Playing;
    voiceId_ = audio.nextVoiceId();
    // advance() skips this frame, which leaves the sound at time 0 when the frame ends.
    startedFrame_ = engine().time().frameCount();
    return true;
}

void AudioSource::Play() {
    if (canPlay("Play")) start(false);
}

void AudioSource::PlayDelayed(float seconds) {
    if (!canPlay("PlayDelayed") || !start(false)) return;
    // start() has already set the source playing, so a zero, negative or NaN delay plays at once.
    if (seconds > 0.f) {
        state_ = State::Delayed;
        time_ = 0;
        delay_ = seconds;
    }
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    time_ = 0;
    delay_ = 0;
}

void AudioSource::Pause() {
    if (state_ == State::Playing || state_ == State::Delayed) state_ = State::Paused;
}

void AudioSource::UnPause() {
    // A delay still left means that the pause came before the sound began, so the wait goes on.
    if (state_ == State::Paused) state_ = delay_ > 0 ? State::Delayed : State::Playing;
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!canPlay("PlayOneShot")) return;
    auto& audio = engine().system<AudioSystem>();
    // A copy, because resolve() writes the loaded clip into the reference.
    AudioClipRef ref = oneShot;
    if (ref.empty()) {
        Log::warning("AudioSource: PlayOneShot on '{}' without a clip", gameObject().path());
        return;
    }
    if (!audio.resources().resolve(ref)) return;
    // Negative scales become 0 and non-finite ones 1; there is no upper limit.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 1.f;
    oneShots_.push_back({ref.clip, scale, 0.0, audio.nextVoiceId(), engine().time().frameCount()});
}

void AudioSource::setTime(float seconds) {
    // Before a clip is loaded the length is 0, so any seek ends at 0.
    const float length = playing_ ? playing_->length : (clip.clip ? clip.clip->length : 0.f);
    time_ = std::clamp(double(std::isfinite(seconds) ? seconds : 0.f), 0.0, double(length));
}

void AudioSource::setVolume(float v) { volume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : volume; }

void AudioSource::setClip(AudioClipRef c) {
    // References with the same path still differ when just one of them is loaded, and that stops
    // the sound too.
    if (!(c == clip)) {
        Stop();
        playing_.reset();
    }
    clip = std::move(c);
}

float AudioSource::effectiveVolume() const {
    if (mute) return 0.f;
    // Clamped again because `volume` is a public field that can be set without setVolume().
    float v = std::clamp(volume, 0.f, 1.f);
    if (const AudioMixerGroup* g = outputAudioMixerGroup.get()) v *= g->gain();
    if (auto* audio = engine().findSystem<AudioSystem>()) v *= audio->listenerVolume();
    return v;
}

float AudioSource::distanceGain(const Vec3& listener) const {
    const float blend = std::clamp(spatialBlend, 0.f, 1.f);
    if (blend == 0.f) return 1.f;
    // The floor avoids dividing by zero at the listener's position, and the upper bound below is
    // never under it, as std::clamp requires. With a minimum of 1, a source 4 away has a
    // positional gain of 0.25; at a blend of 0.5 the result is 0.625.
    const float minD = std::max(minDistance, 1e-3f);
    const float d =
        std::clamp(glm::length(transform().position() - listener), minD, std::max(maxDistance, minD));
    // Inverse-distance roll-off, held from the maximum distance on.
    const float positional = minD / d;
    return (1.f - blend) + blend * positional;
}

void AudioSource::advance(double realDt, bool listenerPaused, uint64_t frame) {
    // Holds everything: the delay, the main clip and the one-shots.
    if (listenerPaused && !ignoreListenerPause) return;
    const double step = realDt * std::max(0.f, pitch);
    if (state_ == State::Delayed) {
        // The delay runs in real time, whatever the pitch.
        delay_ -= realDt;
        if (delay_ <= 0) {
            state_ = State::Playing;
            // Time past the end of the delay counts as playback: 0.01 s left, a 0.03 s step and
            // pitch 2 start the clip at 0.04 s. It must be read before the delay is cleared.
            time_ = -delay_ * std::max(0.f, pitch);
            delay_ = 0;
        }
    } else if (state_ == State::Playing && startedFrame_ != frame && playing_) {
        time_ += step;
    }
    if (state_ == State::Playing && playing_ && time_ >= playing_->length) {
        if (loop && playing_->length > 0.f) {
            // Keeps the overshoot so loops do not drift: 2.5 s in a 2 s clip becomes 0.5 s. A clip
            // of length 0 stops instead, as fmod by 0 gives NaN.
            time_ = std::fmod(time_, double(playing_->length));
        } else {
            state_ = State::Stopped;
            time_ = 0;
        }
    }
    // One-shots move on even while the main clip is paused, and share the source's pitch.
    for (OneShot& o : oneShots_)
        if (o.startedFrame != frame) o.time += step;
    std::erase_if(oneShots_, [](const OneShot& o) { return !o.clip || o.time >= o.clip->length; });
}

}  // namespace hw
