/*
 * Keeps a list for each kind of enabled player and moves them all forward once per call of
 * advanceTweens: timelines, then animators, then legacy clip players. Players join and leave
 * through add and remove, often from handlers that run in the middle of a pass, so a pass walks a
 * copy of its list and tests each entry again just before use. The lists hold references that read
 * null once their player is gone; such entries are skipped and swept out later. A separate
 * function gives the type registry the enums, records and components of the animation code, with
 * the fields and operations found by name.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/animation/LegacyAnimation.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace hw {

namespace {

// Goes through a copy of `list` in `copy`: handlers may switch players on or off while we go.
template <typename T, typename F>
void runEach(const std::vector<Ref<T>>& list, std::vector<Ref<T>>& copy, F&& f) {
    // The copy is made when this list's pass starts. An animator switched on by a timeline is
    // therefore still advanced this frame, while one switched on by another animator waits for the
    // next pass.
    copy.assign(list.begin(), list.end());
    for (const Ref<T>& r : copy) {
        T* item = r.get();
        // A player that an earlier one in this pass destroyed or switched off is still in the
        // copy, so it is left out here.
        if (!item || !item->isActiveAndEnabled()) continue;
        // An exception ends only this player's step; the loop goes on with the next one.
        try {
            f(*item);
        } catch (const std::exception& e) {
            Log::error("Animation: {} on '{}' failed: {}", item->typeName(), item->gameObject().path(),
                       e.what());
        }
    }
}

// Adding a player twice has no effect; a second entry would advance it twice in a frame.
template <typename T> void addTo(std::vector<Ref<T>>& list, T& item) {
    for (const Ref<T>& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}

// Also drops entries whose player is gone, and does nothing when the player is not in the list.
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
    // Both steps are read before any handler runs, so the players of this call all work from the
    // same frame time.
    const double scaled = time.deltaTime(), unscaled = time.unscaledDeltaTime();
    // A handler that steps the engine again gets copies of its own.
    std::vector<Ref<TimelinePlayer>> nestedTimelines;
    std::vector<Ref<Animator>> nestedAnimators;
    std::vector<Ref<LegacyAnimation>> nestedLegacy;
    // The outer call finds false and uses the member copies. A call made from a handler finds true
    // and uses its own vectors, since refilling a member copy would pull it from under the loop
    // still walking it.
    const bool nested = advancing_;
    advancing_ = true;
    runEach(timelines_, nested ? nestedTimelines : timelinesNow_, [&](TimelinePlayer& t) {
        t.advance(t.timeUpdateMode == TimelineUpdateMode::GameTime ? scaled : unscaled);
    });
    // An animator on unscaled time keeps moving in a frame whose scaled step is 0.
    runEach(animators_, nested ? nestedAnimators : animatorsNow_,
            [&](Animator& a) { a.advance(a.updateMode == AnimatorUpdateMode::Normal ? scaled : unscaled); });
    runEach(legacy_, nested ? nestedLegacy : legacyNow_, [&](LegacyAnimation& a) {
        a.advance(a.updateMode == AnimatorUpdateMode::Normal ? scaled : unscaled);
    });
    // Restores the earlier value instead of plain false: after a nested call returns, the outer
    // one is still running, and a second nested call must again use its own vectors.
    advancing_ = nested;
    // Erasing here disturbs no loop, not even when nested, because the outer passes walk copies.
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r.get(); });
    std::erase_if(legacy_, [](const Ref<LegacyAnimation>& r) { return !r.get(); });
    std::erase_if(timelines_, [](const Ref<TimelinePlayer>& r) { return !r.get(); });
}

void registerAnimationTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = TypeRegistry::instance();
    r.enumeration<AnimatorUpdateMode>(
        "AnimatorUpdateMode",
        {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    r.enumeration<TimelineWrapMode>("TimelineWrapMode", {{"None", TimelineWrapMode::None},
                                                         {"Hold", TimelineWrapMode::Hold},
                                                         {"Loop", TimelineWrapMode::Loop}});
    r.enumeration<TimelineUpdateMode>("TimelineUpdateMode",
                                      {{"GameTime", TimelineUpdateMode::GameTime},
                                       {"UnscaledGameTime", TimelineUpdateMode::UnscaledGameTime}});
    r.enumeration<PostPlaybackState>("PostPlaybackState", {{"LeaveAsIs", PostPlaybackState::LeaveAsIs},
                                                           {"Active", PostPlaybackState::Active},
                                                           {"Inactive", PostPlaybackState::Inactive},
                                                           {"Revert", PostPlaybackState::Revert}});
    r.record<ActivationTrack>("ActivationTrack")
        .field(HW_MEMBER(ActivationTrack::target))
        .field(HW_MEMBER(ActivationTrack::start))
        .field(HW_MEMBER(ActivationTrack::end))
        .field(HW_MEMBER(ActivationTrack::postPlayback));
    r.record<SignalMarker>("SignalMarker")
        .field(HW_MEMBER(SignalMarker::time))
        .field(HW_MEMBER(SignalMarker::event))
        .field(HW_MEMBER(SignalMarker::emitOnce));
    r.record<AnimationTrack>("AnimationTrack")
        .field(HW_MEMBER(AnimationTrack::target))
        .field(HW_MEMBER(AnimationTrack::start))
        .field(HW_MEMBER(AnimationTrack::clip));

    // Play is overloaded, so its operation is named by hand and the cast picks the form that takes
    // only a state name, which starts the state at its beginning.
    r.component<Animator>("Animator")
        .field(HW_MEMBER(Animator::controller))
        .field(HW_MEMBER(Animator::speed))
        .field(HW_MEMBER(Animator::updateMode))
        .field(HW_MEMBER(Animator::keepStateOnDisable))
        .op(HW_MEMBER(Animator::SetTrigger))
        .op(HW_MEMBER(Animator::ResetTrigger))
        .op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
    r.component<LegacyAnimation>("LegacyAnimation")
        .field(HW_MEMBER(LegacyAnimation::clips))
        .field(HW_MEMBER(LegacyAnimation::defaultClip))
        .field(HW_MEMBER(LegacyAnimation::playAutomatically))
        .field(HW_MEMBER(LegacyAnimation::speed))
        .field(HW_MEMBER(LegacyAnimation::updateMode))
        .op(HW_MEMBER(LegacyAnimation::Play))
        .op(HW_MEMBER(LegacyAnimation::PlayDefault))
        .op(HW_MEMBER(LegacyAnimation::Stop));
    r.component<TimelinePlayer>("TimelinePlayer")
        .field(HW_MEMBER(TimelinePlayer::duration))
        .field(HW_MEMBER(TimelinePlayer::playOnAwake))
        .field(HW_MEMBER(TimelinePlayer::wrapMode))
        .field(HW_MEMBER(TimelinePlayer::timeUpdateMode))
        .field(HW_MEMBER(TimelinePlayer::activationTracks))
        .field(HW_MEMBER(TimelinePlayer::signals))
        .field(HW_MEMBER(TimelinePlayer::animationTracks))
        .field(HW_MEMBER(TimelinePlayer::onEnd))
        .op(HW_MEMBER(TimelinePlayer::Play))
        .op(HW_MEMBER(TimelinePlayer::Pause))
        .op(HW_MEMBER(TimelinePlayer::Resume))
        .op(HW_MEMBER(TimelinePlayer::Stop))
        .op(HW_MEMBER(TimelinePlayer::SetTime))
        .op(HW_MEMBER(TimelinePlayer::SkipToEnd));
}

}  // namespace hw
