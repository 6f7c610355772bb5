#pragma once
// A behaviour of an animation state (an animal's idle): after `timeUntilBored` seconds in
// the state it picks one of the bored animations through the animator float
// "BoredAnimation", and goes back to plain idle at the end of that animation's loop.

#include "platform/animation/AnimatorController.h"

namespace hw {

class RandomIdleAnimations : public StateBehaviour {
public:
    float timeUntilBored = 0.f;
    int noOfBoredAnims = 0;
    bool isBored = false;
    float idleTime = 0.f;

    void entered(Animator& animator) override;
    void updated(Animator& animator, const AnimatorStateInfo& state) override;

private:
    void resetIdle(Animator& animator);
    bool warned_ = false;
};

}  // namespace hw
