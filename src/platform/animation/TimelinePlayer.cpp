/*
 * Moves a position along a timeline and brings activation tracks, clip curves and signals up to
 * it. Play starts a run through begin, advance and Evaluate go through step, and step picks the
 * span to cover, hands it to evaluate and handles the end. Handlers and activation changes can
 * stop, restart or destroy the player in the middle of this, so begin and Stop change a serial
 * number that is compared again after each such call. A new position set during a run waits as
 * pending until the next step.
 */
#include "platform/animation/TimelinePlayer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

double TimelinePlayer::length() const {
    if (duration > 0.f) return duration;
    double d = 0;
    for (const auto& t : activationTracks) d = std::max(d, double(t.end));
    for (const auto& s : signals) d = std::max(d, double(s.time));
    for (const auto& a : animationTracks) d = std::max(d, double(a.start) + a.clip.length);
    return d;
}

bool TimelinePlayer::valid(uint64_t serial) const {
    return serial == serial_ && state_ != State::Stopped && isActiveAndEnabled();
}

// Resets everything kept per run, so the arrays match the track and signal lists as they are now.
// time_ must be set beforehand, because the run starts from it. Looping does not come through
// here, so the emitted_ flags last over all passes.
void TimelinePlayer::begin() {
    state_ = State::Playing;
    fresh_ = true;
    atEnd_ = false;
    pending_ = false;
    evaluated_ = time_;
    ++serial_;
    applied_.assign(activationTracks.size(), -1);
    before_.clear();
    for (const auto& t : activationTracks) {
        const GameObject* target = t.target.get();
        before_.push_back(target && target->activeSelf());
    }
    emitted_.assign(signals.size(), false);
    curveTargets_.assign(animationTracks.size(), {});
}

void TimelinePlayer::Play() {
    if (state_ == State::Playing) return;
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::warning("TimelinePlayer: Play on '{}' ignored: the player is disabled or its object inactive",
                     gameObject().path());
        return;
    }
    begin();
}

void TimelinePlayer::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void TimelinePlayer::Resume() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void TimelinePlayer::Stop() {
    // The state is cleared before any object is switched, so a nested Stop, as from onDisabled,
    // returns early and does not apply the post-playback states twice.
    const bool wasRunning = state_ != State::Stopped;
    state_ = State::Stopped;
    time_ = evaluated_ = 0;
    pending_ = false;
    atEnd_ = false;
    ++serial_;
    if (!wasRunning) return;
    for (size_t i = 0; i < activationTracks.size(); ++i) {
        GameObject* o = activationTracks[i].target.get();
        if (!o) continue;
        switch (activationTracks[i].postPlayback) {
            case PostPlaybackState::LeaveAsIs: break;
            case PostPlaybackState::Active: o->setActive(true); break;
            case PostPlaybackState::Inactive: o->setActive(false); break;
            case PostPlaybackState::Revert:
                if (i < before_.size()) o->setActive(before_[i]);
                break;
        }
    }
}

void TimelinePlayer::setTime(double seconds) {
    // A NaN or infinite time becomes 0, as clamp would let NaN through.
    const double t = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, length());
    if (state_ == State::Stopped) {
        time_ = evaluated_ = t;
        return;
    }
    pending_ = true;
    pendingTime_ = t;
}

// Also works while paused. With nothing pending the span is empty, so signals already passed do
// not fire again.
void TimelinePlayer::Evaluate() {
    if (state_ != State::Stopped && isActiveAndEnabled()) step(0);
}

bool TimelinePlayer::evaluate(double from, double to, bool includeFrom) {
    const Ref<TimelinePlayer> self(this);
    const uint64_t serial = serial_;
    // Set before any handler runs, so that time() called from one gives the new position.
    time_ = evaluated_ = to;
    const double end = length();
    for (size_t i = 0; i < activationTracks.size() && i < applied_.size(); ++i) {
        const ActivationTrack& t = activationTracks[i];
        GameObject* o = t.target.get();
        if (!o) continue;
        // A track reaching the timeline's end keeps its object on while the end is held.
        const bool on = t.start <= to && (to < t.end || (to >= end && t.end >= end));
        // Compares with what this track last set, not with the object, so a change made by other
        // code stays until the track next switches. The initial -1 matches neither value, so the
        // first evaluation sets every object that is present.
        if (applied_[i] == int(on)) continue;
        applied_[i] = int(on);
        if (o->activeSelf() != on) o->setActive(on);
        if (!self.get() || !valid(serial)) return false;
    }
    for (size_t i = 0; i < animationTracks.size() && i < curveTargets_.size(); ++i) {
        const AnimationTrack& a = animationTracks[i];
        GameObject* o = a.target.get();
        if (!o || to < a.start) continue;
        ClipPlayback::applyCurves(*o, a.clip, to - a.start, curveTargets_[i]);
        if (!self.get() || !valid(serial)) return false;
    }
    // Sorts indices and leaves the list alone; signals at equal times keep their list order. The
    // bounds are checked again in the loop because a handler may shorten the list.
    std::vector<size_t> order(signals.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return signals[a].time < signals[b].time; });
    for (size_t i : order) {
        if (i >= signals.size() || i >= emitted_.size()) continue;
        const double t = signals[i].time;
        // The span leaves out its start and includes its end: over steps 1.0 to 1.5 to 2.0, a
        // signal at 1.5 fires in the first step only. includeFrom lets one at the very start of a
        // run or pass fire.
        if (!((t > from || (includeFrom && t == from)) && t <= to)) continue;
        if (signals[i].emitOnce && emitted_[i]) continue;
        emitted_[i] = true;
        const Event event = signals[i].event;  // a handler may change the list
        event.invoke();
        if (!self.get() || !valid(serial)) return false;
    }
    return true;
}

void TimelinePlayer::step(double dt) {
    const Ref<TimelinePlayer> self(this);
    const double end = length();
    const bool first = fresh_;
    fresh_ = false;
    const double from = evaluated_;
    double to;
    if (pending_) {
        pending_ = false;
        to = pendingTime_;
        if (to < from) {
            // Moving back: the tracks follow, nothing fires.
            atEnd_ = false;
            evaluate(to, to, false);
            return;
        }
    } else {
        if (atEnd_) return;
        // The first step evaluates the starting position itself without adding dt, so signals
        // placed exactly there fire.
        to = first ? time_ : time_ + dt;
    }
    if (to < end) {
        evaluate(from, to, first);
        return;
    }
    const uint64_t serial = serial_;
    // The last stretch is evaluated exactly at the end, so the remaining signals fire before onEnd
    // and before any new pass.
    if (!evaluate(from, end, first)) return;
    onEnd.invoke();
    if (!self.get() || !valid(serial)) return;
    switch (wrapMode) {
        case TimelineWrapMode::None: Stop(); return;
        case TimelineWrapMode::Hold: atEnd_ = true; return;
        case TimelineWrapMode::Loop:
            // A timeline of length 0 cannot loop, and fmod by 0 would give NaN. Otherwise the
            // overshoot carries over: with length 10 and a step reaching 10.5, the next pass
            // begins by covering 0 to 0.5.
            if (end <= 0) {
                Stop();
                return;
            }
            // The next pass starts at 0: its signals at 0 fire again.
            evaluate(0, std::fmod(to - end, end), true);
            return;
    }
}

void TimelinePlayer::advance(double dt) {
    if (state_ == State::Playing && isActiveAndEnabled()) step(dt);
}

void TimelinePlayer::onEnabled() {
    engine().system<AnimationSystem>().add(*this);
    if (playOnAwake) {
        // Must come before begin, which copies time_ as the start of the first span.
        time_ = 0;
        begin();
    }
}

void TimelinePlayer::onDisabled() {
    // Stopping here applies the post-playback states and puts the position back to 0, so a later
    // Play starts from the beginning unless setTime is called first.
    Stop();
    if (auto* s = engine().findSystem<AnimationSystem>()) s->remove(*this);
}

void TimelinePlayer::onDestroyed() {
    if (auto* s = engine().findSystem<AnimationSystem>()) s->remove(*this);
}

}  // namespace hw
