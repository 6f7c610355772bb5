#pragma once
// Breathes: the uniform scale runs from `targetScale` up by `length` and back, for ever, at a
// pace set by `scalingSpeed` and the game time.

#include "platform/core/GameObject.h"

namespace hw {

class ScaleUpDown : public Component {
public:
    float scalingTime = 0.f;
    float length = 0.1f;
    float scalingSpeed = 0.1f;
    float targetScale = 1.f;

    void onUpdate() override;
};

}  // namespace hw
