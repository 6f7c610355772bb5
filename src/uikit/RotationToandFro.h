#pragma once
// Swings its object for ever between its start rotation and `Rotation` (parent space), each
// way in `AnimationTime` seconds, slow at both ends.

#include "platform/core/GameObject.h"
#include "platform/tween/TweenRunner.h"

namespace hw {

class RotationToandFro : public Component {
public:
    Vec3 Rotation{0.f};
    float AnimationTime = 0.f;

    void onFirstRun() override;

    TweenHandle tween() const { return tween_; }

private:
    TweenHandle tween_;
};

}  // namespace hw
