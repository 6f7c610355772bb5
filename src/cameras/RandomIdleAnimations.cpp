/*
 * An animator state's callbacks count idle time, pick a random bored animation once it passes the
 * limit, and return to the plain idle near the end of a loop. isBored selects which half of the
 * update runs, and the choice reaches the animator through one float parameter.
 */
#include "cameras/RandomIdleAnimations.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

namespace {
constexpr const char* kBoredParameter = "BoredAnimation";
// Past this fraction of a loop the bored animation has played out.
constexpr float kLoopEnd = 0.98f;
}  // namespace

void RandomIdleAnimations::entered(Animator& animator) { resetIdle(animator); }

void RandomIdleAnimations::updated(Animator& animator, const AnimatorStateInfo& state) {
    if (!isBored) {
        idleTime += animator.time().deltaTime();
        if (idleTime > timeUntilBored) {
            if (noOfBoredAnims < 1) {
                if (!warned_)
                    Log::warning("RandomIdleAnimations on '{}': noOfBoredAnims is {}; it stays idle",
                                 animator.gameObject().path(), noOfBoredAnims);
                warned_ = true;
                // Restarting the count keeps the state idle and tries again after another
                // timeUntilBored.
                idleTime = 0.f;
                return;
            }
            isBored = true;
            // 1..noOfBoredAnims; 0 stays the plain idle.
            const int pick = animator.engine().random().range(1, noOfBoredAnims + 1);
            animator.SetFloat(kBoredParameter, float(pick));
        }
        return;
    }
    // normalizedTime counts whole loops too, so 3.25 leaves 0.25, a quarter into the fourth loop.
    const float loopPosition = state.normalizedTime - std::floor(state.normalizedTime);
    if (loopPosition > kLoopEnd) resetIdle(animator);
}

void RandomIdleAnimations::resetIdle(Animator& animator) {
    isBored = false;
    idleTime = 0.f;
    animator.SetFloat(kBoredParameter, 0.f);
}

}  // namespace hw
