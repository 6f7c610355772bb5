/*
 * Tracks the audio sources and the enabled listeners as plain pointers it does not own, and turns
 * their state into a list of sounding voices. Sources enter and leave through add() and remove(),
 * listeners through their enable and disable callbacks, so whatever is registered must be taken
 * out before it is destroyed. Each tween step advances the enabled sources, and voices() then
 * reads the result without changing it. The static AudioListener functions forward to the one
 * AudioSystem of the given engine, so volume and pause are shared by the whole game.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace hw {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), resources_(engine.config().assetDir) {}

AudioListener* AudioSystem::listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

void AudioSystem::setListenerVolume(float v) {
    // Clamping alone would let NaN through, since its comparisons are all false; infinities are
    // refused here too instead of becoming 0 or 1.
    if (!std::isfinite(v)) {
        Log::warning("AudioListener: volume {} is not a number; kept {}", v, listenerVolume_);
        return;
    }
    listenerVolume_ = std::clamp(v, 0.f, 1.f);
}

void AudioSystem::add(AudioSource& s) {
    // A source listed twice would advance twice a frame and give every voice twice.
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::remove(AudioSource& s) { std::erase(sources_, &s); }

void AudioSystem::listenerEnabled(AudioListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) != listeners_.end()) return;
    listeners_.push_back(&l);
    // Testing for exactly two logs once as the second listener arrives; a third adds no further
    // line.
    if (listeners_.size() == 2)
        Log::warning("AudioListener: two listeners are enabled ('{}' and '{}'); '{}' hears the scene",
                     listeners_[0]->gameObject().path(), l.gameObject().path(),
                     listeners_[0]->gameObject().path());
}

// Erasing keeps the order of the rest, so if the front listener goes, the one enabled next after
// it takes over.
void AudioSystem::listenerDisabled(AudioListener& l) { std::erase(listeners_, &l); }

void AudioSystem::advanceTweens() {
    const double dt = engine_.time().unscaledDeltaTime();
    const uint64_t frame = engine_.time().frameCount();
    for (AudioSource* s : sources_)
        if (s->isActiveAndEnabled()) s->advance(dt, listenerPaused_, frame);
}

std::vector<AudioSystem::Voice> AudioSystem::voices() const {
    std::vector<Voice> out;
    const AudioListener* l = listener();
    // With no listener enabled, distances are measured from the world origin.
    const Vec3 ear = l ? l->transform().position() : Vec3(0.f);
    for (const AudioSource* s : sources_) {
        if (!s->isActiveAndEnabled()) continue;
        // A held voice stays in the list with its id and time but at pitch 0.
        const bool held = listenerPaused_ && !s->ignoreListenerPause;
        const float base = s->effectiveVolume() * s->distanceGain(ear);
        Voice v;
        v.source = s;
        v.pitch = held ? 0.f : s->pitch;
        v.spatialBlend = s->spatialBlend;
        v.position = s->transform().position();
        if (s->state_ == AudioSource::State::Playing && s->playing_) {
            v.id = s->voiceId_;
            v.clip = s->playing_.get();
            v.time = s->time_;
            v.volume = base;
            v.loop = s->loop;
            out.push_back(v);
        }
        // One-shots are listed even when the main clip is not playing. With a base of 0.5 and a
        // scale of 0.5, a one-shot sounds at 0.25.
        for (const auto& o : s->oneShots_) {
            Voice w = v;
            w.id = o.voiceId;
            w.clip = o.clip.get();
            w.time = o.time;
            w.volume = base * o.volumeScale;
            w.loop = false;
            w.oneShot = true;
            out.push_back(w);
        }
    }
    return out;
}

float AudioListener::volume(Engine& engine) { return engine.system<AudioSystem>().listenerVolume(); }
void AudioListener::setVolume(Engine& engine, float v) { engine.system<AudioSystem>().setListenerVolume(v); }
bool AudioListener::paused(Engine& engine) { return engine.system<AudioSystem>().listenerPaused(); }
void AudioListener::setPaused(Engine& engine, bool p) { engine.system<AudioSystem>().setListenerPaused(p); }

void AudioListener::onEnabled() { engine().system<AudioSystem>().listenerEnabled(*this); }
void AudioListener::onDisabled() {
    // The lookup can come back null, and then there is no list to leave.
    if (auto* audio = engine().findSystem<AudioSystem>()) audio->listenerDisabled(*this);
}

void registerAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = TypeRegistry::instance();
    r.component<AudioSource>("AudioSource")
        .field(HW_MEMBER(AudioSource::clip))
        .field(HW_MEMBER(AudioSource::outputAudioMixerGroup))
        .field(HW_MEMBER(AudioSource::volume))
        .field(HW_MEMBER(AudioSource::pitch))
        .field(HW_MEMBER(AudioSource::loop))
        .field(HW_MEMBER(AudioSource::mute))
        .field(HW_MEMBER(AudioSource::playOnAwake))
        .field(HW_MEMBER(AudioSource::spatialBlend))
        .field(HW_MEMBER(AudioSource::minDistance))
        .field(HW_MEMBER(AudioSource::maxDistance))
        .field(HW_MEMBER(AudioSource::ignoreListenerPause))
        .op(HW_MEMBER(AudioSource::Play))
        .op(HW_MEMBER(AudioSource::PlayDelayed))
        .op(HW_MEMBER(AudioSource::Stop))
        .op(HW_MEMBER(AudioSource::Pause))
        .op(HW_MEMBER(AudioSource::UnPause))
        .op("SetVolume", &AudioSource::setVolume);
    r.component<AudioListener>("AudioListener");
}

}  // namespace hw
