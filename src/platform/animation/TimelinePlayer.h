#pragma once
// A timeline (a cutscene): a playing position over a duration, with activation tracks (an
// object is active from `start` until `end`), signal markers (an Event at a time) and
// animation tracks (a clip's curves played on an object from `start`). It runs on game time
// by default, so it stops with the game's pause.
//
// Each advance covers the time from the last evaluated position to the new one: signals in
// that span fire once, in time order, after the activation tracks are set for the new
// position. Moving the position forward (setTime, SkipToEnd) is taken at the next advance as
// such a span, so the signals passed fire once; moving it back fires nothing. Reaching the
// end fires `onEnd` and then: None stops (position back to 0, post-playback states applied),
// Hold stays at the end, Loop starts over (signals fire again each pass unless `emitOnce`).
// Switching the player off stops it; `playOnAwake` plays it from the start when switched on.

#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Event.h"

namespace hw {

enum class TimelineWrapMode { None, Hold, Loop };
enum class TimelineUpdateMode { GameTime, UnscaledGameTime };
// What an activation track leaves its object as when the timeline stops.
enum class PostPlaybackState { LeaveAsIs, Active, Inactive, Revert };

struct ActivationTrack {
    Ref<GameObject> target;
    float start = 0.f;
    float end = 0.f;
    PostPlaybackState postPlayback = PostPlaybackState::LeaveAsIs;
};

struct SignalMarker {
    float time = 0.f;
    Event event;
    // Fires on the first pass only, not again when the timeline loops.
    bool emitOnce = false;
};

struct AnimationTrack {
    Ref<GameObject> target;
    float start = 0.f;
    AnimationClip clip;
};

class TimelinePlayer : public Component {
public:
    // 0: the end of the last track or signal.
    float duration = 0.f;
    bool playOnAwake = true;
    TimelineWrapMode wrapMode = TimelineWrapMode::None;
    TimelineUpdateMode timeUpdateMode = TimelineUpdateMode::GameTime;
    std::vector<ActivationTrack> activationTracks;
    std::vector<SignalMarker> signals;
    std::vector<AnimationTrack> animationTracks;
    Event onEnd;

    enum class State { Stopped, Playing, Paused };

    // Stopped: plays from the current position; paused: resumes; playing: nothing.
    void Play();
    void Pause();
    void Resume();
    // Position back to 0; post-playback states applied; no end event.
    void Stop();
    // Clamped to 0..length. While playing or paused it is taken at the next advance.
    void setTime(double seconds);
    void SetTime(float seconds) { setTime(seconds); }
    void SkipToEnd() { setTime(length()); }
    // Takes a pending position change now instead of at the next advance.
    void Evaluate();

    double time() const { return pending_ ? pendingTime_ : time_; }
    double length() const;
    State state() const { return state_; }
    bool isPlaying() const { return state_ == State::Playing; }

    void advance(double dt);

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    void begin();
    // Applies tracks at `to` and fires the signals in the span; false when a handler stopped
    // or switched off this player.
    bool evaluate(double from, double to, bool includeFrom);
    void step(double dt);
    bool valid(uint64_t serial) const;

    State state_ = State::Stopped;
    double time_ = 0;
    double evaluated_ = 0;  // position of the last evaluation
    bool fresh_ = false;
    bool atEnd_ = false;
    bool pending_ = false;
    double pendingTime_ = 0;
    uint64_t serial_ = 0;
    std::vector<int> applied_;   // per activation track: -1 not yet, 0 off, 1 on
    std::vector<bool> before_;   // per activation track: active when play began
    std::vector<bool> emitted_;  // per signal, for emitOnce
    std::vector<std::vector<Ref<GameObject>>> curveTargets_;
    std::vector<std::string> warned_;
};

}  // namespace hw
