#pragma once
// Drives the enabled timelines, animators and legacy clip players once a frame, in the
// frame's tween step (7): after the every-frame hooks and delayed calls that set parameters
// and start clips, before the after-all-updates hooks that may read the poses. Timelines go
// first, so objects they switch on animate in the same frame.

#include <vector>

#include "platform/core/Engine.h"

namespace hw {

class Animator;
class LegacyAnimation;
class TimelinePlayer;

class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}

    void add(Animator& a);
    void add(LegacyAnimation& a);
    void add(TimelinePlayer& t);
    void remove(Animator& a);
    void remove(LegacyAnimation& a);
    void remove(TimelinePlayer& t);

    void advanceTweens() override;

private:
    Engine& engine_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<LegacyAnimation>> legacy_;
    std::vector<Ref<TimelinePlayer>> timelines_;
    // The lists as a frame found them, gone through while handlers switch players on and
    // off; kept for their room. In use while a frame's advance runs (a nested one copies).
    std::vector<Ref<Animator>> animatorsNow_;
    std::vector<Ref<LegacyAnimation>> legacyNow_;
    std::vector<Ref<TimelinePlayer>> timelinesNow_;
    bool advancing_ = false;
};

// Registers Animator, LegacyAnimation, TimelinePlayer and their records and enums; safe to
// call again.
void registerAnimationTypes();

}  // namespace hw
