#pragma once
// Ease curves: maps the progress of a tween (0 to 1) to the share of the way travelled.
// Every curve starts at 0 and ends at 1; back, elastic, spring and punch overshoot on the way.
// The order is fixed: scene files store curves by number as well as by name.

#include <array>
#include <string_view>

namespace hw {

enum class Ease {
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    Linear,
    Spring,
    InBounce,
    OutBounce,
    InOutBounce,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    Punch,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::Punch) + 1;

// Progress t outside [0, 1] is clamped.
float evaluateEase(Ease ease, float t);

// Names in enum order ("InQuad", ..., "Punch"), as registered for scene files.
const std::array<std::string_view, kEaseCount>& easeNames();

}  // namespace hw
