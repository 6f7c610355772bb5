// Value tweens against the clock: loops, ping-pong, delays and loop delays, the real-time
// flag, speed-based timing, callbacks, and tweens created or killed from callbacks.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/TweenTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Drives a headless engine frame by frame and checks what tweens have written and which callbacks
// have fired at exact frames. A frame is 1/60 s at normal time scale, so a half-second tween made
// before the first frame completes in frame 30. Tweens are created through the runner and
// configured through the builder it returns; they advance only while frames run. The parameterised
// suites share this fixture and take their expectations from tables of case structs. Callbacks
// mostly capture locals by reference, so those locals have to outlive the frames being run.
class TweenTest : public testing::Test {
protected:
    void SetUp() override { registerTweenTypes(); }
    uint64_t frame() const { return engine.time().frameCount(); }

    Engine engine{test::headlessConfig()};
    TweenRunner& tweens = engine.system<TweenRunner>();
};

// ---- loops, ping-pong and delays ----------------------------------------------------------

struct Sample {
    // Counted from the creation of the tween, not from the previous sample.
    int frame;
    float value;
};

struct LoopCase {
    const char* name;
    // The number of cycles to run; -1 repeats without end. LoopType::None runs once whatever the
    // count.
    int loops;
    LoopType type;
    float delay, loopDelay;
    // When false the pause lies only between cycles. When true it follows each cycle, so
    // completion also waits for the last pause.
    bool delayAtEnd;
    std::vector<Sample> samples;  // linear 0 -> 1 over 0.5 s (30 frames); -1: not written yet
    int completeFrame;            // -1: still running at frame 600
    float endValue;
    int loopReports;  // by the complete frame, or by frame 600
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct, so it has to stay in the same namespace as the type.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LoopTiming : public TweenTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTiming, ValuesAtKnownTimes) {
    const LoopCase& c = GetParam();
    // No tween here produces -1, so this value shows that the setter has not been called, as
    // during a start delay.
    float v = -1.f;
    int completions = 0, loopReports = 0;
    uint64_t completedAt = 0;
    tweens.value(0.f, 1.f, 0.5f, [&](float x) { v = x; })
        .ease(Ease::Linear)
        .delay(c.delay)
        .loops(c.loops, c.type)
        .loopDelay(c.loopDelay)
        .loopDelayAtEnd(c.delayAtEnd)
        .onLoop([&] { ++loopReports; })
        .onComplete([&] {
            ++completions;
            completedAt = frame();
        });
    int done = 0;
    for (const Sample& s : c.samples) {
        // Runs only the frames missing since the last sample. Samples must be in ascending order,
        // because a negative difference would wrap to a huge unsigned count.
        engine.runFrames(uint64_t(s.frame - done));
        done = s.frame;
        EXPECT_NEAR(v, s.value, 1e-4f) << c.name << " at frame " << s.frame;
        EXPECT_EQ(completions, 0) << c.name << " at frame " << s.frame;
    }
    if (c.completeFrame < 0) {
        engine.runFrames(uint64_t(600 - done));
        EXPECT_EQ(completions, 0) << c.name;
    } else {
        // Stops one frame short of the expected completion, so that the frame before and the frame
        // itself are checked separately.
        engine.runFrames(uint64_t(c.completeFrame - 1 - done));
        EXPECT_EQ(completions, 0) << c.name << " one frame early";
        engine.runFrames(1);
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_EQ(completedAt, uint64_t(c.completeFrame)) << c.name;
        // Compared without tolerance: the last write must be the end value itself, not the result
        // of interpolating close to it.
        EXPECT_EQ(v, c.endValue) << c.name << ": completion sets the exact end value";
        engine.runFrames(60);
        EXPECT_EQ(completions, 1) << c.name << ": completes once";
    }
    EXPECT_EQ(loopReports, c.loopReports) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LoopTiming,
    testing::Values(
        LoopCase{
            "Once", 1, LoopType::None, 0, 0, false, {{1, 1.f / 30}, {15, 0.5f}, {29, 29.f / 30}}, 30, 1.f, 1},
        LoopCase{"NoneIgnoresCount", 3, LoopType::None, 0, 0, false, {{15, 0.5f}}, 30, 1.f, 1},
        LoopCase{
            "Restart3", 3, LoopType::Restart, 0, 0, false, {{15, 0.5f}, {45, 0.5f}, {75, 0.5f}}, 90, 1.f, 3},
        LoopCase{"PingPong2",
                 2,
                 LoopType::PingPong,
                 0,
                 0,
                 false,
                 {{15, 0.5f}, {36, 0.8f}, {59, 1.f / 30}},
                 60,
                 0.f,
                 2},
        LoopCase{"PingPong3", 3, LoopType::PingPong, 0, 0, false, {{45, 0.5f}, {75, 0.5f}}, 90, 1.f, 3},
        // The pause between cycles sits on the next cycle's start value...
        LoopCase{"RestartLoopDelay",
                 2,
                 LoopType::Restart,
                 0,
                 0.25f,
                 false,
                 {{29, 29.f / 30}, {40, 0.f}, {52, 7.f / 30}},
                 75,
                 1.f,
                 2},
        // ...or, at the end, on the finished cycle's end value, the last one included.
        LoopCase{"RestartLoopDelayAtEnd",
                 2,
                 LoopType::Restart,
                 0,
                 0.25f,
                 true,
                 {{40, 1.f}, {52, 7.f / 30}, {80, 1.f}},
                 90,
                 1.f,
                 2},
        LoopCase{"PingPongLoopDelay",
                 2,
                 LoopType::PingPong,
                 0,
                 0.25f,
                 false,
                 {{40, 1.f}, {52, 23.f / 30}},
                 75,
                 0.f,
                 2},
        LoopCase{
            "StartDelay", 1, LoopType::None, 0.26f, 0, false, {{15, -1.f}, {31, 15.4f / 30}}, 46, 1.f, 1},
        LoopCase{"StartDelayIsNotRepeated",
                 2,
                 LoopType::Restart,
                 0.26f,
                 0,
                 false,
                 {{31, 15.4f / 30}, {61, 15.4f / 30}},
                 76,
                 1.f,
                 2},
        LoopCase{
            "EndlessRestart", -1, LoopType::Restart, 0, 0, false, {{15, 0.5f}, {315, 0.5f}}, -1, 0.f, 20},
        LoopCase{"EndlessPingPong",
                 -1,
                 LoopType::PingPong,
                 0,
                 0,
                 false,
                 {{45, 0.5f}, {50, 1.f / 3}, {310, 1.f / 3}},
                 -1,
                 0.f,
                 20}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- time scale ---------------------------------------------------------------------------

struct ScaleCase {
    const char* name;
    float timeScale;
    // When set, the tween counts unscaled time and runs on even while the game is paused.
    bool realTime;
    float expected;  // linear 0 -> 1 over 1 s, after 30 frames
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class TimeScale : public TweenTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScale, RealTimeTweensIgnoreTheScale) {
    const ScaleCase& c = GetParam();
    // The scale is set before the first frame, so it applies to the whole run.
    engine.time().setTimeScale(c.timeScale);
    float v = -1.f;
    tweens.value(0.f, 1.f, 1.f, [&](float x) { v = x; }).ease(Ease::Linear).realTime(c.realTime);
    engine.runFrames(30);
    // A paused tween is expected at 0, not at the initial -1, so it must write its start value
    // even though its time stands still.
    EXPECT_NEAR(v, c.expected, 1e-4f);
}

// Thirty frames are 0.5 s of real time. Half speed gives 0.25 s of game time and double speed a
// full second, which just reaches the end value.
INSTANTIATE_TEST_SUITE_P(Scales, TimeScale,
                         testing::Values(ScaleCase{"PausedNormal", 0.f, false, 0.f},
                                         ScaleCase{"PausedRealTime", 0.f, true, 0.5f},
                                         ScaleCase{"HalfNormal", 0.5f, false, 0.25f},
                                         ScaleCase{"HalfRealTime", 0.5f, true, 0.5f},
                                         ScaleCase{"DoubleNormal", 2.f, false, 1.f}),
                         [](const auto& param) { return std::string(param.param.name); });

// The delay follows the same clock as the tween: scaled time by default, unscaled time with
// realTime.
TEST_F(TweenTest, APausedDelayWaitsButARealTimeDelayRuns) {
    engine.time().setTimeScale(0.f);
    int normalStarts = 0, realStarts = 0;
    tweens.value(0.f, 1.f, 1.f, [](float) {}).delay(0.1f).onStart([&] { ++normalStarts; });
    tweens.value(0.f, 1.f, 1.f, [](float) {}).delay(0.1f).realTime().onStart([&] { ++realStarts; });
    engine.runFrames(30);
    EXPECT_EQ(normalStarts, 0);
    EXPECT_EQ(realStarts, 1);
    engine.time().setTimeScale(1.f);
    // The delay of 0.1 s is 6 frames. None of the paused frames counted towards it, so it has to
    // run in full after the scale is restored; the seventh frame is a margin.
    engine.runFrames(7);
    EXPECT_EQ(normalStarts, 1);
}

// ---- speed-based timing -------------------------------------------------------------------

struct SpeedCase {
    const char* name;
    // Builds the tween with a duration of 1 s and then a speed. The speed has to replace that
    // duration, or completion would come at frame 60 instead of 30.
    std::function<TweenBuilder(TweenRunner&, GameObject&)> make;  // lasts 0.5 s at its speed
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class SpeedTiming : public TweenTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTiming, DurationIsDistanceOverSpeed) {
    GameObject& o = engine.createObject("Mover");
    int completions = 0;
    // The builder is still open when it comes back from the factory, so the completion callback
    // can be added here, before any frame runs.
    GetParam().make(tweens, o).onComplete([&] { ++completions; });
    engine.runFrames(29);
    EXPECT_EQ(completions, 0);
    engine.runFrames(1);
    EXPECT_EQ(completions, 1);
}

// Each distance divided by its speed gives 0.5 s. Vector3 covers (3, 4, 0), a length of 5, at 10
// per second; Scale goes from (1, 1, 1) by (0, 3, 4), again 5. Integers use the plain difference,
// 500 / 1000, and rotations use degrees, 90 / 180.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpeedTiming,
    testing::Values(
        SpeedCase{"Float", [](TweenRunner& r,
                              GameObject&) { return r.value(2.f, 12.f, 1.f, [](float) {}).speed(20.f); }},
        SpeedCase{"Integer",
                  [](TweenRunner& r, GameObject&) { return r.value(0, 500, 1.f, [](int) {}).speed(1000.f); }},
        SpeedCase{"Vector3",
                  [](TweenRunner& r, GameObject&) {
                      return r.value(Vec3(1, 1, 1), Vec3(4, 5, 1), 1.f, [](Vec3) {}).speed(10.f);
                  }},
        SpeedCase{"Move",
                  [](TweenRunner& r, GameObject& o) {
                      o.transform().setPosition({1, 0, 0});
                      return r.moveTo(o, {4, 4, 0}, 1.f).speed(10.f);
                  }},
        SpeedCase{"Scale",
                  [](TweenRunner& r, GameObject& o) {
                      return r.scaleTo(o, {1, 4, 5}, 1.f).speed(10.f);
                  }},
        SpeedCase{"RotateDegrees",
                  [](TweenRunner& r, GameObject& o) {
                      return r.rotateTo(o, {0, 90, 0}, 1.f).speed(180.f);
                  }}),
    [](const auto& param) { return std::string(param.param.name); });

// The second move is created while the object is still at its own target. Measured at that moment
// the distance would be 0; measured when the delay ends it is 10, which takes 0.5 s at 20 per
// second. With the 0.25 s delay that makes 45 frames.
TEST_F(TweenTest, SpeedIsMeasuredFromWhereTheObjectIsWhenTheTweenStarts) {
    GameObject& o = engine.createObject("Mover");
    int completions = 0;
    tweens.moveTo(o, {10, 0, 0}, 0.25f).ease(Ease::Linear);
    tweens.moveTo(o, {0, 0, 0}, 1.f).speed(20.f).delay(0.25f).onComplete([&] { ++completions; });
    engine.runFrames(44);
    EXPECT_EQ(completions, 0);
    engine.runFrames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(o.transform().position(), Vec3(0, 0, 0));
}

TEST_F(TweenTest, BadTimingValuesAreLoggedAndSurvived) {
    LogCapture log;
    float v = -1.f;
    int completions = 0;
    // Four settings are invalid here: a negative duration, a zero speed, a delay that is not a
    // number and a loop count of zero. Each has to give its own warning, and the tween must still
    // complete in its first frame with the end value.
    tweens.value(0.f, 1.f, -2.f, [&](float x) { v = x; })
        .speed(0.f)
        .delay(std::nanf(""))
        .loops(0)
        .onComplete([&] { ++completions; });
    EXPECT_GE(log.countLevel(LogLevel::Warning), 4);
    engine.runFrames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(v, 1.f);
}

// A cycle far below a frame's length runs as the shortest cycle: an endless tween advances by
// whole cycles at once and its loop reports stay bounded, where it once never left its frame.
struct TinyCycle {
    const char* name;
    float duration;
    // With a duration of zero, this pause alone gives the cycle its length.
    float loopDelay;
};

void PrintTo(const TinyCycle& c, std::ostream* os) { *os << c.name; }

class TinyLoopCycle : public TweenTest, public testing::WithParamInterface<TinyCycle> {};

TEST_P(TinyLoopCycle, RunsAsTheShortestCycleWithOneWarning) {
    // The capture begins before the tween is built, so warnings written while the builder is being
    // configured are counted as well.
    LogCapture log;
    int loopsSeen = 0;
    float v = 0.f;
    tweens.value(0.f, 1.f, GetParam().duration, [&](float x) { v = x; })
        .loops(-1, LoopType::PingPong)
        .loopDelay(GetParam().loopDelay)
        .onLoop([&] { ++loopsSeen; });
    engine.runFrames(61);  // the first frame only starts it: 60 frames of 1/60 s advance it
    EXPECT_EQ(log.count("Tween: a looping"), 1);
    // One second at the shortest cycle of 1 ms: about a thousand cycles, never billions.
    const double cycle =
        (GetParam().duration > 0.f ? 0.001 : 0.0) + (GetParam().loopDelay > 0.f ? 0.001 : 0.0);
    // Duration and loop delay are each raised to 1 ms when above zero but shorter. A cycle of
    // 0.001 s gives about 1000 loops in a second, and the tolerance is two frames' worth of cycles
    // plus two, about 35.
    EXPECT_NEAR(loopsSeen, 1.0 / cycle, 2.0 / 60.0 / cycle + 2);
    // The value is not pinned down, since the exact phase after so many cycles depends on
    // rounding; it only has to remain a finite number.
    EXPECT_TRUE(std::isfinite(v));
}

// Covers durations far below and just below the 1 ms limit, and a cycle that consists of nothing
// but its pause.
INSTANTIATE_TEST_SUITE_P(Platform, TinyLoopCycle,
                         testing::Values(TinyCycle{"Duration1e30", 1e-30f, 0.f},
                                         TinyCycle{"Duration1e8", 1e-8f, 0.f},
                                         TinyCycle{"JustBelowTheFloor", 0.0009f, 0.f},
                                         TinyCycle{"OnlyALoopDelay", 0.f, 1e-20f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TweenTest, ALongFrameAdvancesAnEndlessTweenByWholeCyclesAtOnce) {
    float v = -1.f;
    tweens.value(0.f, 1.f, 0.5f, [&](float x) { v = x; }).ease(Ease::Linear).loops(-1, LoopType::Restart);
    // Runs one frame at normal speed, so the tween is already under way when the huge step
    // arrives.
    engine.runFrames(1);
    engine.time().setTimeScale(6e6f);  // one frame of 1e5 game seconds: 2e5 cycles and a quarter
    engine.runFrames(1);
    engine.time().setTimeScale(1.f);
    // A restart loop wraps into the range from 0 up to, but not including, 1. The check is that
    // skipping many cycles leaves a valid position within one cycle, not a value beyond the end.
    EXPECT_GE(v, 0.f);
    EXPECT_LT(v, 1.f);
}

// ---- callbacks ----------------------------------------------------------------------------

struct Counts {
    // Tallies for one tween. Two separate instances show that a callback is not delivered to the
    // other tween.
    int start = 0, update = 0, complete = 0;
    uint64_t startFrame = 0, completeFrame = 0;
};

TEST_F(TweenTest, CallbacksFireOnTheirOwnTweenAndOnce) {
    Counts a, b;
    // Attaches all three callbacks to a tween. The tally is captured by reference, so it has to
    // outlive the tween.
    auto hook = [this](TweenBuilder t, Counts& c) {
        t.onStart([&c, this] {
             ++c.start;
             c.startFrame = frame();
         })
            .onUpdate([&c] { ++c.update; })
            .onComplete([&c, this] {
                ++c.complete;
                c.completeFrame = frame();
            });
    };
    hook(tweens.value(0.f, 1.f, 0.5f, [](float) {}), a);
    // The delay of 0.11 s is 6.6 frames, so the start falls in frame 7. Adding 0.25 s, or 15
    // frames, gives 21.6, so completion falls in frame 22. Frames 7 to 22 make 16 updates.
    hook(tweens.value(0.f, 1.f, 0.25f, [](float) {}).delay(0.11f), b);
    engine.runFrames(120);
    EXPECT_EQ(a.start, 1);
    EXPECT_EQ(a.complete, 1);
    EXPECT_EQ(a.startFrame, 1u);  // created before frame 1: first advanced in frame 1
    EXPECT_EQ(a.completeFrame, 30u);
    EXPECT_EQ(a.update, 30);  // once per frame it ran, the completing frame included
    EXPECT_EQ(b.start, 1);
    EXPECT_EQ(b.complete, 1);
    EXPECT_EQ(b.startFrame, 7u);
    EXPECT_EQ(b.completeFrame, 22u);
    EXPECT_EQ(b.update, 16);
}

// Records each operation called on it, in order, together with a frame number or the argument
// received.
class Listener : public Component {
public:
    std::vector<std::string> calls;
    void Began() { calls.push_back("Began:" + std::to_string(time().frameCount())); }
    void Ended() { calls.push_back("Ended:" + std::to_string(time().frameCount())); }
    void Add(int n) { calls.push_back("Add:" + std::to_string(n)); }
};
// Has an operation of its own but none that the tweens name, so a lookup that stopped at the first
// component would fail.
class Bystander : public Component {
public:
    void Other() {}
};

// The registry is shared by the whole process, so the static flag keeps a second call from adding
// the same operations again.
void registerListener() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::instance()
        .component<Listener>("Listener")
        .op("Began", &Listener::Began)
        .op("Ended", &Listener::Ended)
        .op("Add", &Listener::Add);
    TypeRegistry::instance().component<Bystander>("Bystander").op("Other", &Bystander::Other);
}

TEST_F(TweenTest, CallbacksByOperationNameFindTheComponentThatHasIt) {
    registerListener();
    GameObject& ui = engine.createObject("Panel");
    // Added ahead of the listener, so the search has to go past it to reach the right component.
    ui.addComponent<Bystander>();
    auto& listener = ui.addComponent<Listener>();
    tweens.value(0.f, 1.f, 0.1f, [](float) {}).onStart(ui, "Began").onComplete(ui, "Ended");
    // The 7 is the argument handed to Add, not a frame. This tween ends in frame 6 like the first
    // one, and its entry comes second because it was created second.
    tweens.value(0.f, 1.f, 0.1f, [](float) {}).onComplete(ui, "Add", 7);
    LogCapture log;
    // The unknown operation must be reported once and must not keep the other callbacks from
    // arriving.
    tweens.value(0.f, 1.f, 0.1f, [](float) {}).onComplete(ui, "NoSuchOperation");
    engine.runFrames(30);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"Began:1", "Ended:6", "Add:7"}));
    EXPECT_EQ(log.count("NoSuchOperation"), 1);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheTweenCarriesOn) {
    LogCapture log;
    int completions = 0;
    // The exception is thrown again in each update, so the tween has to survive several of them in
    // a row before it completes.
    tweens.value(0.f, 1.f, 0.1f, [](float) {})
        .onUpdate([] { throw std::runtime_error("boom"); })
        .onComplete([&] { ++completions; });
    engine.runFrames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_GE(log.count("boom"), 1);
}

// ---- changing the tween list from callbacks -----------------------------------------------

TEST_F(TweenTest, KillingATweenFromItsOwnCallback) {
    int updates = 0, completions = 0;
    float v = -1.f;
    // Declared before the tween because the callback captures it by reference. It is assigned by
    // the time a frame runs, which is when the callback first needs it.
    TweenHandle self;
    self = tweens.value(0.f, 1.f, 1.f, [&](float x) { v = x; })
               .ease(Ease::Linear)
               .onUpdate([&] {
                   // Kills the tween in the middle of its own update. The runner has to keep the
                   // tween's data usable until the callback has returned.
                   if (++updates == 3) tweens.kill(self);
               })
               .onComplete([&] { ++completions; });
    engine.runFrames(3);
    EXPECT_FALSE(tweens.isAlive(self));
    // Remembers the last value written, so that any write during the next 90 frames would be
    // noticed.
    const float frozen = v;
    engine.runFrames(90);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(v, frozen);
    EXPECT_EQ(tweens.aliveCount(), 0u);
}

TEST_F(TweenTest, KillingWithCompletionFromItsOwnCallbackCompletesOnce) {
    int completions = 0;
    float v = -1.f;
    TweenHandle self;
    // Completing from inside an update nests one callback in another: the kill writes the end
    // value and calls onComplete, which tries to kill the tween again.
    self = tweens.value(0.f, 1.f, 1.f, [&](float x) { v = x; })
               .onUpdate([&] { tweens.kill(self, true); })
               .onComplete([&] {
                   ++completions;
                   tweens.kill(self, true);  // already over: ignored
               });
    engine.runFrames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(v, 1.f);
}

TEST_F(TweenTest, TweensAddedOrKilledFromCallbacksWaitForTheirTurn) {
    std::vector<std::string> order;
    TweenHandle later;
    // The first tween kills the one after it in its first update and adds a new one.
    tweens.value(0.f, 1.f, 1.f, [](float) {}).onStart([&] {
        order.push_back("first:" + std::to_string(frame()));
        // The second tween has not had its turn in this frame yet, so it must be skipped although
        // it was alive when the frame began.
        tweens.kill(later);
        // Adds to the list while the runner is going through it. The new tween has to wait for the
        // next frame, so it reports frame 2 and not frame 1.
        tweens.value(0.f, 1.f, 1.f, [](float) {}).onStart([&] {
            order.push_back("added:" + std::to_string(frame()));
        });
    });
    // Created after the first tween, so its turn comes later in the same frame; the test depends
    // on that order.
    later = tweens.value(0.f, 1.f, 1.f, [](float) {}).onStart([&] { order.push_back("later"); });
    engine.runFrames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"first:1", "added:2"}));
}

TEST_F(TweenTest, TweensCreatedDuringAFrameFirstAdvanceInTheNext) {
    // Creates its tween from a component update, not from a tween callback, to show that the same
    // rule holds there.
    struct Starter : Component {
        TweenRunner* runner = nullptr;
        std::vector<uint64_t> starts;
        void onUpdate() override {
            // Acts in frame 3 only, so exactly one start is expected, in frame 4.
            if (time().frameCount() != 3) return;
            runner->value(0.f, 1.f, 1.f, [](float) {}).onStart([this] {
                starts.push_back(time().frameCount());
            });
        }
    };
    auto& s = engine.createObject("s").addComponent<Starter>();
    // Set before any frame runs, because the update uses the pointer without checking it.
    s.runner = &tweens;
    engine.runFrames(5);
    EXPECT_EQ(s.starts, (std::vector<uint64_t>{4}));
}

// ---- handles ------------------------------------------------------------------------------

TEST_F(TweenTest, StaleHandlesStayStaleWhenTheirSlotIsReused) {
    // A tween of zero duration is over at once, which frees its slot for the next tween.
    const TweenHandle old = tweens.value(0.f, 1.f, 0.f, [](float) {});
    engine.runFrames(2);
    EXPECT_FALSE(tweens.isAlive(old));
    float v = -1.f;
    const TweenHandle fresh = tweens.value(0.f, 1.f, 1.f, [&](float x) { v = x; }).ease(Ease::Linear);
    // A handle is a slot index plus a generation. The index is used again, so only the new
    // generation tells the two tweens apart.
    EXPECT_EQ(fresh.index, old.index);  // the slot came back...
    EXPECT_NE(fresh.generation, old.generation);
    tweens.kill(old);  // ...but the old handle cannot reach the new tween
    EXPECT_TRUE(tweens.isAlive(fresh));
    engine.runFrames(30);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    TweenBuilder stale(tweens, old);
    // Killing through a stale handle is silently ignored, but configuring through one throws,
    // since the settings would have no tween to go to.
    EXPECT_THROW(stale.ease(Ease::Linear), std::logic_error);
}

// ---- value kinds and the counter ----------------------------------------------------------

TEST_F(TweenTest, ValueKindsInterpolateAndEndExactly) {
    Vec2 v2{0.f};
    Vec3 v3{0.f};
    Color col;
    int n = -1;
    tweens.value(Vec2(0, 10), Vec2(10, 0), 0.5f, [&](Vec2 v) { v2 = v; }).ease(Ease::Linear);
    tweens.value(Vec3(1, 2, 3), Vec3(3, 2, 1), 0.5f, [&](Vec3 v) { v3 = v; }).ease(Ease::Linear);
    // Black is opaque and clear is fully transparent, so alpha falls from 1 to 0 and is 0.5 half
    // way.
    tweens.value(Color::black(), Color::clear(), 0.5f, [&](Color c) { col = c; }).ease(Ease::Linear);
    tweens.value(0, 16'000'001, 0.5f, [&](int v) { n = v; }).ease(Ease::Linear);
    engine.runFrames(15);
    EXPECT_NEAR(v2.x, 5.f, 1e-3f);
    EXPECT_NEAR(v3.z, 2.f, 1e-3f);
    EXPECT_NEAR(col.a, 0.5f, 1e-3f);
    // The wide tolerance allows for rounding in the elapsed time, which this large range
    // magnifies.
    EXPECT_NEAR(n, 8'000'000, 1000);
    engine.runFrames(15);
    EXPECT_EQ(v2, Vec2(10, 0));
    EXPECT_EQ(v3, Vec3(3, 2, 1));
    EXPECT_EQ(col, Color::clear());
    EXPECT_EQ(n, 16'000'001);  // beyond float precision, still exact
}

TEST(FormatThousands, GroupsDigitsByThree) {
    // Covers both sides of the first separator, 999 and 1,000, and a padded group, 1,500. The
    // minus sign must not count as a digit: -123456 style grouping starts from the right, so the
    // last case gives groups of 1, 3, 3 and 3 digits.
    const std::pair<long long, const char*> cases[] = {{0, "0"},
                                                       {7, "7"},
                                                       {999, "999"},
                                                       {1000, "1,000"},
                                                       {1500, "1,500"},
                                                       {-1500, "-1,500"},
                                                       {123456, "123,456"},
                                                       {1234567, "1,234,567"},
                                                       {-2147483648LL, "-2,147,483,648"}};
    for (auto [value, text] : cases) EXPECT_EQ(formatThousands(value), text);
}

TEST_F(TweenTest, CounterWritesEachNewNumberAndEndsOnTheTarget) {
    // The level-complete screen: 0 -> 500 over 2 s, then 0 -> 1,500.
    std::vector<std::string> reward, total;
    tweens.counter(0, 500, 2.f, [&](const std::string& s) { reward.push_back(s); })
        .ease(Ease::Linear)
        .onComplete([&] {
            // Created from the completion callback in frame 120, so it first advances in frame 121
            // and ends in frame 240, within the 260 frames run in total.
            tweens.counter(0, 1500, 2.f, [&](const std::string& s) { total.push_back(s); })
                .ease(Ease::Linear);
        });
    engine.runFrames(60);
    ASSERT_FALSE(reward.empty());
    // One second of two is half way, so the latest text stands for 250 of 500.
    EXPECT_EQ(reward.back(), "250");
    engine.runFrames(200);
    EXPECT_EQ(reward.back(), "500");
    ASSERT_FALSE(total.empty());
    EXPECT_EQ(total.back(), "1,500");
    // The setter receives text only when the number has changed, so two neighbouring entries must
    // differ, including the last write at completion.
    for (size_t i = 1; i < total.size(); ++i) EXPECT_NE(total[i], total[i - 1]) << "repeated write";
}

}  // namespace
}  // namespace hw
