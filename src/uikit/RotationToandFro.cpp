/*
 * Starts one endless ping-pong tween on the first run and keeps its handle for callers of tween().
 */
#include "uikit/RotationToandFro.h"

namespace hw {

void RotationToandFro::onFirstRun() {
    tween_ = engine()
                 .system<TweenRunner>()
                 .rotateTo(gameObject(), Rotation, AnimationTime, TweenSpace::Local)
                 .ease(Ease::InOutCubic)
                 .loops(-1, LoopType::PingPong);
}

}  // namespace hw
