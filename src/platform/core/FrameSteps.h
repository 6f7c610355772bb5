#pragma once
// The frame's steps as Engine::step runs them, and their timing for the F3 overlay. Timing
// is off unless something asks for it: then the frame reads the clock once after each step.

#include <array>
#include <chrono>
#include <cstddef>

namespace hw {

enum class FrameStep {
    SceneSwitch,   // 1
    Input,         // 2
    Physics,       // 3: the fixed steps, their contacts and physics hooks
    FirstRuns,     // 4
    Update,        // 5
    DelayedCalls,  // 6: delayed calls and routines
    Tweens,        // 7
    LateUpdate,    // 8: late updates and end-of-frame routines
    Destroys,      // 9: destroys and service callbacks
    Save,          // 10, 11: the quit hooks and the saved state
    Draw,          // 12: the front-end's drawing (and its swap)
    Count
};

inline constexpr size_t kFrameStepCount = static_cast<size_t>(FrameStep::Count);

inline const char* frameStepName(FrameStep s) {
    constexpr const char* names[kFrameStepCount] = {"scene switch", "input",         "physics", "first runs",
                                                    "update",       "delayed calls", "tweens",  "late update",
                                                    "destroys",     "save",          "draw"};
    return names[static_cast<size_t>(s)];
}

// Seconds each step took in the last timed frame.
using FrameStepTimes = std::array<double, kFrameStepCount>;

// Laps the steps of one frame into `out`, or does nothing when `out` is null.
class FrameStepTimer {
public:
    using Clock = std::chrono::steady_clock;
    explicit FrameStepTimer(FrameStepTimes* out) : out_(out) {
        if (out_) last_ = Clock::now();
    }
    void lap(FrameStep step) {
        if (!out_) return;
        const Clock::time_point now = Clock::now();
        (*out_)[static_cast<size_t>(step)] = std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

private:
    FrameStepTimes* out_;
    Clock::time_point last_{};
};

}  // namespace hw
