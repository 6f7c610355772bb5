/*
 * Plays one clip at a time, kept as an index into the clip list. Play and Stop record the new
 * state, and advance then moves the time, fires the clip's events and applies its curves to the
 * game object. The serial changes at every start and stop, which is how advance notices that an
 * event handler replaced the clip it was working on. Enabling registers the player with
 * AnimationSystem; disabling stops and removes it.
 */
#include "platform/animation/LegacyAnimation.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

const AnimationClip* LegacyAnimation::findClip(std::string_view name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool LegacyAnimation::Play(const std::string& name) {
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name != name) continue;
        playing_ = int(i);
        time_ = 0;
        fresh_ = true;
        ++serial_;
        return true;
    }
    Log::warning("LegacyAnimation: '{}' has no clip '{}'", gameObject().path(), name);
    return false;
}

// A default name that matches no clip logs a warning and plays nothing; the first clip is used
// only when the name is empty.
void LegacyAnimation::PlayDefault() {
    if (!defaultClip.empty())
        Play(defaultClip);
    else if (!clips.empty())
        Play(clips.front().name);
}

void LegacyAnimation::Stop() {
    playing_ = -1;
    time_ = 0;
    ++serial_;
}

bool LegacyAnimation::isPlaying(std::string_view name) const {
    return playing_ >= 0 && size_t(playing_) < clips.size() && clips[size_t(playing_)].name == name;
}

std::string LegacyAnimation::currentClip() const {
    return playing_ >= 0 && size_t(playing_) < clips.size() ? clips[size_t(playing_)].name : std::string();
}

void LegacyAnimation::advance(double dt) {
    if (playing_ < 0 || !isActiveAndEnabled()) return;
    if (size_t(playing_) >= clips.size()) {  // the list was changed under a playing clip
        Stop();
        return;
    }
    if (curveTargets_.size() != clips.size()) curveTargets_.assign(clips.size(), {});
    const Ref<LegacyAnimation> self(this);
    const uint64_t serial = serial_;
    const int index = playing_;
    const AnimationClip& clip = clips[size_t(index)];
    const double before = time_;
    const bool first = fresh_;
    // The first advance after Play stays at 0 whatever dt is: with speed 2 and dt 0.1 the time
    // goes 0, 0.2, 0.4.
    if (!fresh_) time_ += dt * double(speed);
    fresh_ = false;
    const bool ended = !clip.loop && time_ >= clip.length;
    if (ended) time_ = clip.length;
    // self is tested first, since a handler may have destroyed this player and the other tests
    // read its members.
    auto valid = [&] { return self.get() && serial == serial_ && isActiveAndEnabled(); };
    ClipPlayback::fireEvents(gameObject(), clip, before, time_, first, warned_, valid);
    if (!valid()) return;
    ClipPlayback::applyCurves(gameObject(), clip, time_, curveTargets_[size_t(index)]);
    if (!valid()) return;
    // Not Stop(), which would also put the time back to 0.
    if (ended) {
        playing_ = -1;
        ++serial_;
    }
}

void LegacyAnimation::onEnabled() {
    engine().system<AnimationSystem>().add(*this);
    if (playAutomatically) PlayDefault();
}

void LegacyAnimation::onDisabled() {
    Stop();
    if (auto* s = engine().findSystem<AnimationSystem>()) s->remove(*this);
}

void LegacyAnimation::onDestroyed() {
    if (auto* s = engine().findSystem<AnimationSystem>()) s->remove(*this);
}

}  // namespace hw
