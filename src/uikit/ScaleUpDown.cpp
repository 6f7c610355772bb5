#include "uikit/ScaleUpDown.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace hw {

void ScaleUpDown::onUpdate() {
    scalingTime = static_cast<float>(time().time()) * scalingSpeed;
    float s = targetScale;
    // No swing (or a negative one) leaves the object at its target scale rather than
    // dividing by zero.
    if (length > 0.f) {
        const float period = 2.f * length;
        const float r = std::clamp(scalingTime - period * std::floor(scalingTime / period), 0.f, period);
        s = targetScale + (length - std::abs(r - length));
    }
    transform().setLocalScale(Vec3(s));
}

}  // namespace hw
