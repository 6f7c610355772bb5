#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/animation/LegacyAnimation.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace hw {

namespace {

template <typename T, typename F> void runEach(const std::vector<Ref<T>>& list, F&& f) {
    // A copy: handlers may switch players on or off while we go.
    const std::vector<Ref<T>> copy = list;
    for (const Ref<T>& r : copy) {
        T* item = r.get();
        if (!item || !item->isActiveAndEnabled()) continue;
        try {
            f(*item);
        } catch (const std::exception& e) {
            Log::error("Animation: {} on '{}' failed: {}", item->typeName(), item->gameObject().path(), e.what());
        }
    }
}

template <typename T> void addTo(std::vector<Ref<T>>& list, T& item) {
    for (const Ref<T>& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}

template <typename T> void removeFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&item](const Ref<T>& r) { return r.get() == &item || !r.get(); });
}

}  // namespace

void AnimationSystem::add(Animator& a) { addTo(animators_, a); }
void AnimationSystem::add(LegacyAnimation& a) { addTo(legacy_, a); }
void AnimationSystem::add(TimelinePlayer& t) { addTo(timelines_, t); }
void AnimationSystem::remove(Animator& a) { removeFrom(animators_, a); }
void AnimationSystem::remove(LegacyAnimation& a) { removeFrom(legacy_, a); }
void AnimationSystem::remove(TimelinePlayer& t) { removeFrom(timelines_, t); }

void AnimationSystem::advanceTweens() {
    const Time& time = engine_.time();
    const double scaled = time.deltaTime(), unscaled = time.unscaledDeltaTime();
    runEach(timelines_, [&](TimelinePlayer& t) {
        t.advance(t.timeUpdateMode == TimelineUpdateMode::GameTime ? scaled : unscaled);
    });
    runEach(animators_, [&](Animator& a) { a.advance(a.updateMode == AnimatorUpdateMode::Normal ? scaled : unscaled); });
    runEach(legacy_, [&](LegacyAnimation& a) {
        a.advance(a.updateMode == AnimatorUpdateMode::Normal ? scaled : unscaled);
    });
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r.get(); });
    std::erase_if(legacy_, [](const Ref<LegacyAnimation>& r) { return !r.get(); });
    std::erase_if(timelines_, [](const Ref<TimelinePlayer>& r) { return !r.get(); });
}

void registerAnimationTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = TypeRegistry::instance();
    r.enumeration<AnimatorUpdateMode>("AnimatorUpdateMode", {{"Normal", AnimatorUpdateMode::Normal},
                                                            {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    r.enumeration<TimelineWrapMode>("TimelineWrapMode", {{"None", TimelineWrapMode::None},
                                                        {"Hold", TimelineWrapMode::Hold},
                                                        {"Loop", TimelineWrapMode::Loop}});
    r.enumeration<TimelineUpdateMode>("TimelineUpdateMode", {{"GameTime", TimelineUpdateMode::GameTime},
                                                            {"UnscaledGameTime", TimelineUpdateMode::UnscaledGameTime}});
    r.enumeration<PostPlaybackState>("PostPlaybackState", {{"LeaveAsIs", PostPlaybackState::LeaveAsIs},
                                                          {"Active", PostPlaybackState::Active},
                                                          {"Inactive", PostPlaybackState::Inactive},
                                                          {"Revert", PostPlaybackState::Revert}});
    r.record<ActivationTrack>("ActivationTrack")
        .field("target", &ActivationTrack::target)
        .field("start", &ActivationTrack::start)
        .field("end", &ActivationTrack::end)
        .field("postPlayback", &ActivationTrack::postPlayback);
    r.record<SignalMarker>("SignalMarker")
        .field("time", &SignalMarker::time)
        .field("event", &SignalMarker::event)
        .field("emitOnce", &SignalMarker::emitOnce);
    r.record<AnimationTrack>("AnimationTrack")
        .field("target", &AnimationTrack::target)
        .field("start", &AnimationTrack::start)
        .field("clip", &AnimationTrack::clip);

    r.component<Animator>("Animator")
        .field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger)
        .op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
    r.component<LegacyAnimation>("LegacyAnimation")
        .field("clips", &LegacyAnimation::clips)
        .field("defaultClip", &LegacyAnimation::defaultClip)
        .field("playAutomatically", &LegacyAnimation::playAutomatically)
        .field("speed", &LegacyAnimation::speed)
        .field("updateMode", &LegacyAnimation::updateMode)
        .op("Play", &LegacyAnimation::Play)
        .op("PlayDefault", &LegacyAnimation::PlayDefault)
        .op("Stop", &LegacyAnimation::Stop);
    r.component<TimelinePlayer>("TimelinePlayer")
        .field("duration", &TimelinePlayer::duration)
        .field("playOnAwake", &TimelinePlayer::playOnAwake)
        .field("wrapMode", &TimelinePlayer::wrapMode)
        .field("timeUpdateMode", &TimelinePlayer::timeUpdateMode)
        .field("activationTracks", &TimelinePlayer::activationTracks)
        .field("signals", &TimelinePlayer::signals)
        .field("animationTracks", &TimelinePlayer::animationTracks)
        .field("onEnd", &TimelinePlayer::onEnd)
        .op("Play", &TimelinePlayer::Play)
        .op("Pause", &TimelinePlayer::Pause)
        .op("Resume", &TimelinePlayer::Resume)
        .op("Stop", &TimelinePlayer::Stop)
        .op("SetTime", &TimelinePlayer::SetTime)
        .op("SkipToEnd", &TimelinePlayer::SkipToEnd);
}

}  // namespace hw
