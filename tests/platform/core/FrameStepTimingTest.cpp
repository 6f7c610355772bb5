// The frame's step timing: off by default, so a frame reads no clock for it and the times
// stay as they were; on, every step of the frame is lapped, and the laps lie within the
// frame.

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>

#include "platform/core/Engine.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

class Busy : public Component {
public:
    void onUpdate() override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
};

TEST(FrameStepTiming, OffByDefaultAndEveryStepLappedWhenOn) {
    Engine engine{test::headlessConfig()};
    engine.createObject("Busy").addComponent<Busy>();
    engine.runFrames(3);
    EXPECT_FALSE(engine.stepTiming());
    for (size_t i = 0; i < kFrameStepCount; ++i)
        EXPECT_EQ(engine.stepTimes()[i], 0.0) << frameStepName(FrameStep(i)) << ": not timed while off";

    engine.setStepTiming(true);
    const auto before = std::chrono::steady_clock::now();
    engine.step();
    const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    const FrameStepTimes& t = engine.stepTimes();
    for (size_t i = 0; i < kFrameStepCount; ++i) EXPECT_GE(t[i], 0.0) << frameStepName(FrameStep(i));
    EXPECT_GT(t[size_t(FrameStep::Update)], 0.0) << "the update step held the busy hook";
    EXPECT_LE(std::accumulate(t.begin(), t.end(), 0.0), frame) << "the laps are parts of the frame";

    engine.setStepTiming(false);
    const FrameStepTimes kept = t;
    engine.step();
    EXPECT_EQ(engine.stepTimes(), kept) << "switched off, the last timed frame's figures stay";
}

}  // namespace
}  // namespace hw
