#pragma once
// A sound player on a scene object: one main clip (play, pause, stop, loop) plus any number
// of overlapping one-shots. Headless it keeps state only; the window's front-end reads the
// voices (AudioSystem::voices) and plays them.
//
// Timing: playback runs on real time, like a sound device, so the game's pause (time scale 0)
// does not hold sounds: music goes on under the pause panel and its buttons still click.
// AudioListener::setPaused pauses every source that does not set `ignoreListenerPause`.
// A sound started during a frame is at time 0 at the end of that frame.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"

namespace hw {

class AudioSource : public Component {
public:
    AudioClipRef clip;
    AudioMixerGroupRef outputAudioMixerGroup;
    float volume = 1.f;  // 0..1; setVolume clamps, scene values out of range are clamped with a log line
    float pitch = 1.f;   // playback speed; 0 holds the sound
    bool loop = false;
    bool mute = false;
    // Plays the clip each time the source becomes enabled (the first time included).
    bool playOnAwake = true;
    // 0: flat, 1: fully positional.
    float spatialBlend = 0.f;
    float minDistance = 1.f;
    float maxDistance = 500.f;
    bool ignoreListenerPause = false;

    // ---- main clip ----
    // Starts the clip from the beginning; resumes when paused on the same clip.
    void Play();
    void PlayDelayed(float seconds);
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once, overlapping whatever plays; the source's volume times `volumeScale`.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.f);

    // True while the main clip plays (not paused, not finished); one-shots do not count.
    bool isPlaying() const { return state_ == State::Playing || state_ == State::Delayed; }
    bool isPaused() const { return state_ == State::Paused; }
    int oneShotCount() const { return int(oneShots_.size()); }
    // Seconds into the main clip.
    float time() const { return float(time_); }
    void setTime(float seconds);
    void setVolume(float v);
    // Changing the clip stops the main clip when it differs.
    void setClip(AudioClipRef c);
    // The clip the main voice plays (loaded), or null.
    const AudioClip* playingClip() const { return playing_.get(); }

    // Linear volume heard, before distance: volume x mute x mixer groups x listener.
    float effectiveVolume() const;
    // Distance gain for a listener at `listener` (1 for a flat source).
    float distanceGain(const Vec3& listener) const;

    struct OneShot {
        AudioClipPtr clip;
        float volumeScale = 1.f;
        double time = 0;
        uint64_t voiceId = 0;
        uint64_t startedFrame = 0;
    };
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    // Changes whenever the main clip starts again, so a player can tell a restart.
    uint64_t voiceId() const { return voiceId_; }

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Delayed, Playing, Paused };
    void advance(double realDt, bool listenerPaused, uint64_t frame);
    bool start(bool quiet);
    bool canPlay(const char* what) const;

    State state_ = State::Stopped;
    AudioClipPtr playing_;
    double time_ = 0;
    double delay_ = 0;
    uint64_t voiceId_ = 0;
    uint64_t startedFrame_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace hw
