/*
 * Validates the time scale and measures real frame steps.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace hw {

void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::warning("Time: ignored time scale {}; it must be 0 or more", scale);
        return;
    }
    timeScale_ = scale;
}

double SystemClock::nextFrameSeconds() {
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 1.0 / 60.0;
    }
    const double dt = std::chrono::duration<double>(now - last_).count();
    // Moved on before the clamp, so the excess of a stall is dropped, not carried over: 2 s yields
    // 0.25 s once.
    last_ = now;
    return std::clamp(dt, 0.0, kMaxStep);
}

}  // namespace hw
