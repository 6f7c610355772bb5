#pragma once
// Frame and game time. Frame time = real frame time x time scale; a time scale of 0 is the
// game's pause: nothing scaled advances and physics does not step. Real time always runs.

#include <chrono>
#include <cstdint>

namespace hw {

class Time {
public:
    static constexpr double kFixedStep = 0.02;
    // Slack for waits that end at a game or real time: frame times are sums of 1/60, and
    // without it a wait of 0.1 s would end one frame late because six steps add up to
    // 0.09999999999999999.
    static constexpr double kWaitEpsilon = 1e-7;

    // Scaled seconds of this frame; during a physics step, the fixed step.
    float deltaTime() const { return inPhysicsStep_ ? float(kFixedStep) : float(delta_); }
    float unscaledDeltaTime() const { return float(realDelta_); }
    float fixedDeltaTime() const { return float(kFixedStep); }
    float timeScale() const { return float(timeScale_); }
    void setTimeScale(float scale);
    // Game seconds since start (scaled) and real seconds since start.
    double time() const { return gameTime_; }
    double realTime() const { return realTime_; }
    uint64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

private:
    friend class Engine;
    double delta_ = 0;
    double realDelta_ = 0;
    double timeScale_ = 1;
    double gameTime_ = 0;
    double realTime_ = 0;
    double physicsAccumulator_ = 0;
    uint64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

// Where the real seconds of each frame come from.
class Clock {
public:
    virtual ~Clock() = default;
    // Real seconds since the previous call (the first call gives the first frame's step).
    virtual double nextFrameSeconds() = 0;
};

// Headless: the same step every frame, so that runs with the same seed repeat exactly.
class FixedClock final : public Clock {
public:
    explicit FixedClock(double step = 1.0 / 60.0) : step_(step) {}
    double nextFrameSeconds() override { return step_; }
    void setStep(double step) { step_ = step; }

private:
    double step_;
};

// A window: the wall clock, with long stalls cut short so physics does not try to catch up
// on seconds at once.
class SystemClock final : public Clock {
public:
    double nextFrameSeconds() override;

private:
    static constexpr double kMaxStep = 0.25;
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

}  // namespace hw
