// Delayed calls and timed routines under different time scales, pauses and object switches.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Exercises delayed calls, which run a component's operation by name, and routines, which are
// coroutines resumed by the engine. Each test steps a headless engine by frames or real seconds
// and then reads what its components noted: Ticker keeps the times of its calls, Runner a log of
// the steps reached. Operations are looked up in the TypeRegistry, so a component type must be
// registered before its delayed calls are scheduled; routines are started directly and need no
// registration. A frame lasts 1/60 s of real time, which the time scale stretches into game time,
// and the expected counts follow from that.
class Ticker : public Component {
public:
    std::vector<double> fired;  // game times of Tick
    std::vector<double> realFired;
    void Tick() {
        fired.push_back(time().time());
        realFired.push_back(time().realTime());
    }
    void Other() { ++others; }
    // Registered like the others, but there to be refused: a delayed call has no argument to pass.
    void WithArgument(int) {}
    int others = 0;
};

// The registry outlives the fixtures, so the flag lets the registration happen once however many
// tests call this.
void registerTicker() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::instance()
        .component<Ticker>("Ticker")
        .op("Tick", &Ticker::Tick)
        .op("Other", &Ticker::Other)
        .op("WithArgument", &Ticker::WithArgument);
}

class SchedulerTest : public testing::Test {
protected:
    void SetUp() override { registerTicker(); }
    Engine engine{test::headlessConfig()};
    // Declared after engine because members are built in that order. This also runs before SetUp,
    // so adding the component by its C++ type does not depend on the registration; scheduling by
    // name does.
    Ticker& ticker = engine.createObject("t").addComponent<Ticker>();
};

struct ScaleCase {
    float scale;
    double realSeconds;      // run time
    size_t expectedOnce;     // Invoke("Tick", 1) fired?
    size_t expectedRepeats;  // InvokeRepeating("Tick", 0.5, 0.5) count
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << "scale " << testing::PrintToString(c.scale);
    *os << ", realSeconds " << testing::PrintToString(c.realSeconds);
    *os << ", expectedOnce " << testing::PrintToString(c.expectedOnce);
}

// Adds the parameter through WithParamInterface, since TestWithParam would bring in a second
// testing::Test base beside the one from SchedulerTest.
class DelayedCallScale : public SchedulerTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(DelayedCallScale, CountsGameTime) {
    const ScaleCase c = GetParam();
    engine.time().setTimeScale(c.scale);
    ticker.invoke("Tick", 1.f);
    engine.runRealSeconds(c.realSeconds);
    EXPECT_EQ(ticker.fired.size(), c.expectedOnce);
    // The small allowance covers rounding from adding up 1/60 s frames.
    for (double t : ticker.fired) EXPECT_GE(t, 1.0 - 1e-9);

    // A second engine, so that the repeating call also starts from game time zero.
    Engine e2(test::headlessConfig());
    auto& t2 = e2.createObject("t").addComponent<Ticker>();
    e2.time().setTimeScale(c.scale);
    t2.invokeRepeating("Tick", 0.5f, 0.5f);
    e2.runRealSeconds(c.realSeconds);
    EXPECT_EQ(t2.fired.size(), c.expectedRepeats);
    // Call number i, counted from zero, is due at 0.5 * (i + 1) game seconds and may come late but
    // not early.
    for (size_t i = 0; i < t2.fired.size(); ++i) EXPECT_GE(t2.fired[i], 0.5 * double(i + 1) - 1e-9);
}

// At scale 0.5, 3 real seconds make 1.5 game seconds, with repeats at 0.5, 1.0 and 1.5; 1.9 real
// seconds make 0.95, enough for one repeat but not for the single call at 1. A call due exactly at
// the end still counts. At scale 0 game time stands still and nothing fires.
INSTANTIATE_TEST_SUITE_P(Scales, DelayedCallScale,
                         testing::Values(ScaleCase{1.f, 3.0, 1, 6}, ScaleCase{0.5f, 3.0, 1, 3},
                                         ScaleCase{0.5f, 1.9, 0, 1}, ScaleCase{0.f, 5.0, 0, 0}));

TEST_F(SchedulerTest, FiresOnTheFirstFrameAtOrAfterItsTime) {
    ticker.invoke("Tick", 0.1f);
    engine.runFrames(6);  // 0.1 s
    ASSERT_EQ(ticker.fired.size(), 1u);
    EXPECT_EQ(engine.time().frameCount(), 6u);
    EXPECT_NEAR(ticker.fired[0], 0.1, 1e-9);
}

TEST_F(SchedulerTest, CancelOneNameOrAll) {
    ticker.invoke("Tick", 1.f);
    ticker.invoke("Other", 1.f);
    EXPECT_TRUE(ticker.isInvoking("Tick"));
    EXPECT_TRUE(ticker.isInvoking());
    // Cancels by name and leaves the component's other pending calls alone.
    ticker.cancelInvoke("Tick");
    EXPECT_FALSE(ticker.isInvoking("Tick"));
    EXPECT_TRUE(ticker.isInvoking("Other"));
    engine.runRealSeconds(1.5);
    EXPECT_TRUE(ticker.fired.empty());
    EXPECT_EQ(ticker.others, 1);
    EXPECT_FALSE(ticker.isInvoking());

    ticker.invokeRepeating("Tick", 0.f, 0.25f);
    ticker.invoke("Other", 0.5f);
    // Stops short of 0.5 s, so Other is still pending when everything is cancelled.
    engine.runRealSeconds(0.3);
    ticker.cancelInvoke();
    const size_t count = ticker.fired.size();
    engine.runRealSeconds(1.0);
    EXPECT_EQ(ticker.fired.size(), count);
    // Still the one call from the first half; the second was cancelled before it was due.
    EXPECT_EQ(ticker.others, 1);
}

TEST_F(SchedulerTest, KeepsRunningWhileDisabledOrInactiveAndEndsWithTheComponent) {
    ticker.invoke("Tick", 0.5f);
    // Disabling the component, and further down switching off its object, does not hold back a
    // delayed call.
    ticker.setEnabled(false);
    engine.runRealSeconds(1.0);
    EXPECT_EQ(ticker.fired.size(), 1u);

    ticker.invoke("Tick", 0.5f);
    ticker.gameObject().setActive(false);
    engine.runRealSeconds(1.0);
    EXPECT_EQ(ticker.fired.size(), 2u);

    auto& other = engine.createObject("other").addComponent<Ticker>();
    // A repeating call never runs out by itself, so an empty queue at the end shows that
    // destroying the object removed it.
    other.invokeRepeating("Other", 0.1f, 0.1f);
    engine.runRealSeconds(0.25);
    engine.destroy(other.gameObject());
    engine.runRealSeconds(1.0);
    EXPECT_EQ(engine.delayedCalls().pendingCount(), 0u);
}

TEST_F(SchedulerTest, RefusesUnknownOperationsAndBadPeriods) {
    LogCapture log;
    ticker.invoke("Missing", 1.f);
    ticker.invoke("WithArgument", 1.f);
    // It is the zero period that is refused; a delay of zero is allowed.
    ticker.invokeRepeating("Tick", 0.f, 0.f);
    EXPECT_EQ(engine.delayedCalls().pendingCount(), 0u);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 3);
    EXPECT_TRUE(log.contains("Ticker has no operation 'Missing'"));
}

TEST_F(SchedulerTest, TraceNamesADelayedCallByItsOperation) {
    LogCapture log;
    engine.setTrace(true);
    ticker.invoke("Tick", 0.f);
    // With a period of one second the second call falls outside the two frames, so the trace has
    // one line for it.
    ticker.invokeRepeating("Other", 0.f, 1.f);
    engine.runFrames(2);
    EXPECT_EQ(log.count("delayed call Tick Ticker 't'"), 1);
    EXPECT_EQ(log.count("delayed call Other Ticker 't'"), 1);
    // The work has to be traced under the operation's name, not as an ordinary update of the
    // component.
    EXPECT_FALSE(log.contains("update Ticker"));
}

// A delayed call that throws is reported as before, traced or not, and later calls still run.
TEST_F(SchedulerTest, AFailingDelayedCallIsReportedAndTheRestRun) {
    struct Thrower : Component {
        void Fail() { throw std::runtime_error("no luck"); }
    };
    TypeRegistry::instance().component<Thrower>("Thrower").op("Fail", &Thrower::Fail);
    for (const bool traced : {false, true}) {
        SCOPED_TRACE(traced ? "traced" : "not traced");
        // A new engine for each pass, so nothing scheduled or traced in the first reaches the
        // second.
        Engine e(test::headlessConfig());
        e.setTrace(traced);
        auto& thrower = e.createObject("x").addComponent<Thrower>();
        auto& tick = e.createObject("t").addComponent<Ticker>();
        LogCapture log;
        // Scheduled ahead of Tick, so that Tick has to run after the failure.
        thrower.invoke("Fail", 0.f);
        tick.invoke("Tick", 0.f);
        e.runFrames(2);
        // The message speaks of an update even though a delayed call threw; the text is the same
        // with tracing on or off.
        EXPECT_EQ(log.count("update of Thrower on 'x' failed: no luck"), 1);
        EXPECT_EQ(tick.fired.size(), 1u);
    }
}

TEST_F(SchedulerTest, AZeroDelayScheduledInsideACallWaitsForTheNextFrame) {
    struct Chain : Component {
        int calls = 0;
        void Again() {
            ++calls;
            // Schedules itself again from inside its own call. If a zero delay could run in the
            // same frame, this would go on without end.
            invoke("Again", 0.f);
        }
    };
    TypeRegistry::instance().component<Chain>("Chain").op("Again", &Chain::Again);
    auto& chain = engine.createObject("c").addComponent<Chain>();
    chain.invoke("Again", 0.f);
    // One call a frame gives five; more would mean that a call scheduled inside another ran too
    // early.
    engine.runFrames(5);
    EXPECT_EQ(chain.calls, 5);
}

TEST_F(SchedulerTest, RepeatingCallCatchesUpAfterALongFrame) {
    ticker.invokeRepeating("Tick", 0.1f, 0.1f);
    engine.time().setTimeScale(30.f);  // one frame of 1/60 s makes 0.5 game seconds
    engine.step();
    // Due at 0.1, 0.2, 0.3, 0.4 and 0.5 game seconds, all within the single frame.
    EXPECT_EQ(ticker.fired.size(), 5u);
}

// A call that falls far behind (a tiny period, or a frame much longer than its period) runs a
// bounded number of times a frame and then goes on from now, with one warning, instead of
// catching up without end.
struct BehindCase {
    const char* name;
    float period;
    float timeScale;       // stretches each 1/60 s frame
    double perFrameAfter;  // runs a frame once frames are four periods long
};

void PrintTo(const BehindCase& c, std::ostream* os) { *os << c.name; }

class FarBehind : public SchedulerTest, public testing::WithParamInterface<BehindCase> {};

TEST_P(FarBehind, RunsABoundedNumberOfTimesAFrameWithOneWarning) {
    LogCapture log;
    engine.time().setTimeScale(GetParam().timeScale);
    ticker.invokeRepeating("Tick", 0.f, GetParam().period);
    engine.runFrames(31);
    // Each frame reaches the bound, the first included. With LongFrames a frame is 600 / 60 = 10
    // game seconds, or 1000 periods of 0.01 s.
    EXPECT_EQ(ticker.fired.size(), 31u * DelayedCalls::kMaxCatchUp);
    EXPECT_EQ(log.count("calls behind"), 1);
    // It goes on at its own pace once frames are short enough again; a period below the
    // scheduler's time resolution stays at the bound.
    engine.time().setTimeScale(GetParam().period * 60.f * 4.f);
    // Drops the calls made at the bound, so that the next count covers the new pace alone.
    ticker.fired.clear();
    engine.runFrames(10);
    // For LongFrames the scale is now 0.01 * 60 * 4 = 2.4, so a frame lasts 0.04 game seconds,
    // four periods, and ten frames give about 40 calls. The allowance of 2 is for calls that fall
    // on a frame's edge.
    EXPECT_NEAR(double(ticker.fired.size()), 10 * GetParam().perFrameAfter, 2.0);
    // The warning is given once for the repeating call, not again for later frames that reach the
    // bound.
    EXPECT_EQ(log.count("calls behind"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engine, FarBehind,
                         testing::Values(BehindCase{"TinyPeriod", 1e-12f, 1.f, DelayedCalls::kMaxCatchUp},
                                         BehindCase{"LongFrames", 0.01f, 600.f, 4}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- routines ----

class Runner : public Component {
public:
    std::vector<std::string> log;
    // Kept on the component so that a routine can get at its own handle while it runs.
    RoutineHandle handle;

    // Logs a step and then waits, as many times as asked: two steps give step0, step1 and done,
    // with a wait after each step. The parameters are by value because a coroutine outlives the
    // call that started it.
    Routine waits(wait::Awaiter each, int steps = 2) {
        for (int i = 0; i < steps; ++i) {
            log.push_back("step" + std::to_string(i));
            // Waits on a copy, so that the next pass starts from the unused original.
            co_await wait::Awaiter(each);
        }
        log.push_back("done");
    }
    Routine gameSeconds(double s) {
        co_await wait::seconds(s);
        // Notes the frame in which the wait ended: 0.5 s of real time gives 30. Rounding takes up
        // the error of the summed frame times.
        log.push_back("game@" + std::to_string(int(std::round(time().realTime() * 60))));
    }
    Routine realSeconds(double s) {
        co_await wait::realSeconds(s);
        log.push_back("real@" + std::to_string(int(std::round(time().realTime() * 60))));
    }
    // Marks where the late hooks fall in a frame. Tests that don't care about that order filter
    // these entries out.
    void onLateUpdate() override { log.push_back("late"); }
};

class RoutineTest : public testing::Test {
protected:
    Engine engine{test::headlessConfig()};
    Runner& runner = engine.createObject("r").addComponent<Runner>();
};

struct RoutineScaleCase {
    float scale;
    double wait;
    const char* expect;  // frame at which the wait ends ("" = never within 120 frames)
};

void PrintTo(const RoutineScaleCase& c, std::ostream* os) {
    *os << "scale " << testing::PrintToString(c.scale);
    *os << ", wait " << testing::PrintToString(c.wait);
    *os << ", expect " << testing::PrintToString(c.expect);
}

class RoutineScale : public RoutineTest, public testing::WithParamInterface<RoutineScaleCase> {};

TEST_P(RoutineScale, GameWaitsStretchRealWaitsDoNot) {
    const auto c = GetParam();
    engine.time().setTimeScale(c.scale);
    // The same length of wait is started on both clocks, so the log shows the two drifting apart
    // as the scale changes.
    runner.startRoutine(runner.gameSeconds(c.wait));
    runner.startRoutine(runner.realSeconds(c.wait));
    engine.runFrames(120);
    std::vector<std::string> got;
    for (auto& l : runner.log)
        if (l != "late") got.push_back(l);
    std::vector<std::string> want;
    // Does not depend on the scale: 0.5 s ends at frame 30 in all three cases.
    const int realFrame = int(std::round(c.wait * 60));
    const std::string game = c.expect;
    // Both waits may end in the same frame; game waits are resumed first.
    if (!game.empty() && std::stoi(game.substr(5)) <= realFrame) want.push_back(game);
    want.push_back("real@" + std::to_string(realFrame));
    // substr(5) skips "game@" and leaves the frame number. At scale 0.5 that is 60, later than 30,
    // so the game entry goes last.
    if (!game.empty() && std::stoi(game.substr(5)) > realFrame) want.push_back(game);
    EXPECT_EQ(got, want);
}

// Half a game second takes 30 frames at scale 1 and 60 at scale 0.5. At scale 0 the game wait does
// not end, so the real one stands alone.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineScale,
                         testing::Values(RoutineScaleCase{1.f, 0.5, "game@30"},
                                         RoutineScaleCase{0.5f, 0.5, "game@60"},
                                         RoutineScaleCase{0.f, 0.5, ""}));

TEST_F(RoutineTest, FirstStepRunsAtOnceAndNextFrameMeansTheNextFrame) {
    runner.startRoutine(runner.waits(wait::nextFrame()));
    // startRoutine runs the body up to its first wait before it returns, so step0 is there without
    // a frame having passed.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"step0"}));
    engine.step();
    engine.step();
    // Routines waiting for the next frame resume ahead of that frame's late hooks.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"step0", "step1", "late", "done", "late"}));
}

TEST_F(RoutineTest, EndOfFrameRunsAfterTheLateHooks) {
    engine.step();
    // Clears the late entry of the warm-up frame, so the log holds a single frame.
    runner.log.clear();
    struct Starter : Component {
        Runner* r;
        bool started = false;
        void onUpdate() override {
            // onUpdate comes every frame, and the flag limits it to one start. Starting during the
            // update puts step0 before the late hook and done after it, all in one frame.
            if (!started) r->startRoutine(r->waits(wait::endOfFrame(), 1));
            started = true;
        }
    };
    engine.createObject("s").addComponent<Starter>().r = &runner;
    engine.step();
    EXPECT_EQ(runner.log, (std::vector<std::string>{"step0", "late", "done"}));
}

TEST_F(RoutineTest, UntilAConditionAndUntilAnotherRoutine) {
    bool flag = false;
    // A coroutine made from a lambda reaches its captures through the lambda object, which must
    // therefore outlive it. That is why these lambdas are named locals and are not written inside
    // the startRoutine call.
    auto waitFlag = [&]() -> Routine {
        co_await wait::until([&] { return flag; });
        runner.log.push_back("flag");
    };
    auto child = [&]() -> Routine {
        co_await wait::seconds(0.25);
        runner.log.push_back("child");
    };
    RoutineHandle childHandle;
    auto parent = [&]() -> Routine {
        // The handle is stored before the wait on the next line, which needs it.
        childHandle = runner.startRoutine(child());  // starts another in the middle of a step
        co_await wait::routine(childHandle);
        runner.log.push_back("parent");
    };
    runner.startRoutine(waitFlag());
    runner.startRoutine(parent());
    // 30 frames are 0.5 s: the child ends at 0.25 s and wakes its parent, while the flag is still
    // down.
    engine.runFrames(30);
    flag = true;
    // The condition has to be looked at again after the flag changes, which takes a frame.
    engine.runFrames(2);
    std::vector<std::string> got;
    for (auto& l : runner.log)
        if (l != "late") got.push_back(l);
    EXPECT_EQ(got, (std::vector<std::string>{"child", "parent", "flag"}));
    EXPECT_FALSE(runner.isRoutineRunning(childHandle));
}

TEST_F(RoutineTest, RealTimeWaitsRunWhilePaused) {
    engine.time().setTimeScale(0.f);
    runner.startRoutine(runner.waits(wait::realSeconds(0.5), 2));
    // Two waits of 0.5 s need 1.0 s; the rest is slack. Game time stands still throughout.
    engine.runRealSeconds(1.1);
    EXPECT_EQ(std::count(runner.log.begin(), runner.log.end(), "done"), 1);
}

TEST_F(RoutineTest, EndsWhenItsObjectIsSwitchedOffAndDoesNotComeBack) {
    runner.handle = runner.startRoutine(runner.waits(wait::seconds(0.5), 3));
    // 10 frames end well inside the first 0.5 s wait, so step0 is all that has been logged.
    engine.runFrames(10);
    runner.gameObject().setActive(false);
    // Switching the object off ends the routine at once, without waiting for a frame.
    EXPECT_FALSE(runner.isRoutineRunning(runner.handle));
    runner.gameObject().setActive(true);
    // Longer than the three waits together, so a routine that had come back would have logged more
    // steps.
    engine.runRealSeconds(3);
    std::vector<std::string> got;
    for (auto& l : runner.log)
        if (l != "late") got.push_back(l);
    EXPECT_EQ(got, (std::vector<std::string>{"step0"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, KeepsRunningWhenOnlyTheComponentIsDisabled) {
    runner.startRoutine(runner.waits(wait::seconds(0.1), 1));
    // Unlike switching the object off, disabling the component leaves its routines running.
    runner.setEnabled(false);
    engine.runRealSeconds(0.5);
    EXPECT_EQ(std::count(runner.log.begin(), runner.log.end(), "done"), 1);
}

TEST_F(RoutineTest, StopByHandleStopAllAndStaleHandles) {
    auto a = runner.startRoutine(runner.waits(wait::nextFrame(), 100));
    auto b = runner.startRoutine(runner.waits(wait::nextFrame(), 100));
    runner.stopRoutine(a);
    EXPECT_FALSE(runner.isRoutineRunning(a));
    EXPECT_TRUE(runner.isRoutineRunning(b));
    runner.stopAllRoutines();
    EXPECT_FALSE(runner.isRoutineRunning(b));
    // A new routine may reuse the slot; the old handle must not see it.
    auto c = runner.startRoutine(runner.waits(wait::nextFrame(), 100));
    EXPECT_TRUE(runner.isRoutineRunning(c));
    EXPECT_FALSE(runner.isRoutineRunning(a));
    // Stopping through a stale handle must do nothing, even if its slot now belongs to c.
    runner.stopRoutine(a);
    EXPECT_TRUE(runner.isRoutineRunning(c));
}

TEST_F(RoutineTest, AStoppedRoutinesPendingWaitDoesNotWakeItsSuccessor) {
    auto first = runner.startRoutine(runner.waits(wait::seconds(0.5), 1));
    engine.runFrames(6);
    runner.stopRoutine(first);
    // The new routine takes the freed slot; the old 0.5 s wait is still queued.
    runner.startRoutine(runner.waits(wait::seconds(1.0), 1));
    // Reaches 0.7 s in all. The old wait, due at 0.5 s, has passed by now, while the new routine,
    // started at 0.1 s, is due at 1.1 s.
    engine.runRealSeconds(0.6);
    EXPECT_EQ(std::count(runner.log.begin(), runner.log.end(), "done"), 0);
    // Brings the time to 1.2 s, past the new routine's own wait.
    engine.runRealSeconds(0.5);
    EXPECT_EQ(std::count(runner.log.begin(), runner.log.end(), "done"), 1);
}

TEST_F(RoutineTest, StopsItselfAndDestroysItsObjectFromInside) {
    auto selfStop = [&]() -> Routine {
        co_await wait::nextFrame();
        runner.log.push_back("a");
        // Stops the routine that is running at this moment. The body goes on to its next wait and
        // is not resumed from there.
        runner.stopRoutine(runner.handle);
        co_await wait::nextFrame();
        runner.log.push_back("never");
    };
    // The first step ends at the opening wait, so the handle is stored before the body reads it a
    // frame later.
    runner.handle = runner.startRoutine(selfStop());
    engine.runFrames(3);
    EXPECT_EQ(std::count(runner.log.begin(), runner.log.end(), "a"), 1);
    EXPECT_EQ(std::count(runner.log.begin(), runner.log.end(), "never"), 0);

    auto& other = engine.createObject("o").addComponent<Runner>();
    auto destroyer = [&]() -> Routine {
        co_await wait::nextFrame();
        // Destroys the object whose routine is making the call. The body may still reach its next
        // wait, but must not be woken from it.
        other.engine().destroy(other.gameObject());
        co_await wait::nextFrame();
        ADD_FAILURE() << "resumed after its object was destroyed";
    };
    other.startRoutine(destroyer());
    engine.runFrames(5);
    // Covers both halves: neither the routine that stopped itself nor the one whose object went
    // may still be counted.
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, RefusedOnAnInactiveObjectAndFailuresAreLogged) {
    LogCapture log;
    runner.gameObject().setActive(false);
    // A refused start hands back a null handle, so the caller can tell without reading the log.
    EXPECT_TRUE(runner.startRoutine(runner.waits(wait::nextFrame())).isNull());
    EXPECT_TRUE(log.contains("the object is inactive"));
    runner.gameObject().setActive(true);
    // Captures nothing, so this coroutine does not depend on the lambda object staying alive.
    auto failing = []() -> Routine {
        co_await wait::nextFrame();
        throw std::runtime_error("boom");
    };
    runner.startRoutine(failing());
    // The first frame resumes the routine into the throw. The exception must end up in the log and
    // not leave runFrames, and the failed routine is dropped from the count.
    engine.runFrames(2);
    EXPECT_TRUE(log.contains("failed: boom"));
    EXPECT_EQ(engine.routines().count(), 0u);
}

}  // namespace
}  // namespace hw
