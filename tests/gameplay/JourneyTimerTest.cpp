// The level timer: the count in 1/60-second units, its display, the hurry notice and the
// start / stop / resume / reset states, all in game time.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "JourneyFixture.h"
#include "gameplay/Timer.h"

namespace hw {
namespace {

// Wires a timer to a label and a hurry notice before the first engine step, because the timer
// hides the notice when it first runs. Tests then move game time on by stepping the engine, never
// by waiting.
class TimerScene {
public:
    TimerScene() {
        test::registerJourneyTestTypes();
        GameObject& clock = engine.createObject("Clock");
        timer = &clock.addComponent<Timer>();
        label = &engine.createObject("TimeLabel").addComponent<Text>();
        hurry = &engine.createObject("Hurry");
        hurryShown = &hurry->addComponent<test::EnableCounter>();
        timer->TimerText = label;
        timer->HurryText = hurry;
    }
    // Runs until `t` seconds of game time have passed since the engine started.
    void runUntil(double t) {
        while (engine.time().time() < t - 1e-9) engine.step();
    }
    // Gives 1 if a tick is pending and 0 if not; it does not count several.
    int ticksScheduled() const { return timer->isInvoking("TimerTickMS") ? 1 : 0; }

    Engine engine{test::headlessConfig()};
    LogCapture log;
    Timer* timer = nullptr;
    Text* label = nullptr;
    GameObject* hurry = nullptr;
    test::EnableCounter* hurryShown = nullptr;
};

// 1800 units at 60 a second are 30 s. With 7-unit ticks the count needs 258 of them to reach zero,
// as 257 x 7 = 1799, so time runs out at about 30.1 s, between the two checks at 29.9 and 30.3.
TEST(Timer, ThirtySecondsCountDownToOneTimeUp) {
    TimerScene s;
    s.engine.step();
    s.timer->StartTimer(1800);
    EXPECT_EQ(s.label->text, "00:30");
    EXPECT_TRUE(s.timer->isRunning);

    s.runUntil(10.0);
    EXPECT_EQ(s.label->text, "00:20");
    // The value moves in whole ticks, and one of 7 units is about 0.12 s, so the tolerance allows
    // for a single tick.
    EXPECT_NEAR(s.timer->CurrentTimeSeconds, 20.f, 0.15f);
    s.runUntil(29.9);
    EXPECT_FALSE(s.log.contains("Time's Up ..."));
    s.runUntil(30.3);
    EXPECT_EQ(s.log.count("Time's Up ..."), 1);
    s.runUntil(40.0);
    EXPECT_EQ(s.log.count("Time's Up ..."), 1);
    EXPECT_EQ(s.label->text, "00:00");
    // The last tick may overshoot: 1800 - 258 x 7 = -6. The label still shows zero.
    EXPECT_LE(s.timer->CurrentTime, 0.f);

    // Expired: still marked running, so resuming does nothing.
    EXPECT_TRUE(s.timer->isRunning);
    const float left = s.timer->CurrentTime;
    s.timer->ResumeTimer();
    s.runUntil(42.0);
    EXPECT_EQ(s.timer->CurrentTime, left);
    // Only a stop lets it resume; the first tick finds it at zero again.
    s.timer->StopTimer();
    s.timer->ResumeTimer();
    s.runUntil(43.0);
    // The resumed timer makes a single tick, from -6 to -13 in this example, finds the time used
    // up and reports it a second time.
    EXPECT_EQ(s.timer->CurrentTime, left - s.timer->Interval);
    EXPECT_EQ(s.log.count("Time's Up ..."), 2);
    // A fresh start always counts again.
    s.timer->StartTimer(120);
    EXPECT_EQ(s.label->text, "00:02");
    s.runUntil(44.0);
    EXPECT_NEAR(s.timer->CurrentTime, 60.f, 7.5f);
}

struct FormatCase {
    float units;
    bool threeFields;
    const char* shown;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << "units " << testing::PrintToString(c.units);
    *os << ", threeFields " << testing::PrintToString(c.threeFields);
    *os << ", shown " << testing::PrintToString(c.shown);
}

class TimerFormat : public ::testing::TestWithParam<FormatCase> {};

// Sets the time directly and formats it without an engine step, so no tick can change the value.
TEST_P(TimerFormat, ShowsTheUnitsAsADurationInSeconds) {
    TimerScene s;
    s.timer->isCheckPointFormat = GetParam().threeFields;
    s.timer->CurrentTime = GetParam().units;
    EXPECT_EQ(s.timer->GetTImeValueFormated(), GetParam().shown);
}

// Two fields turn units into seconds first: 6000 / 60 = 100 s, shown as 01:40, with minutes free
// to pass 99. Three fields split the units themselves: 3725 = 1 x 3600 + 2 x 60 + 5. There a
// negative value keeps its sign in each field that is not zero, while infinity in two fields shows
// as zero.
INSTANTIATE_TEST_SUITE_P(
    Values, TimerFormat,
    ::testing::Values(FormatCase{1800, false, "00:30"}, FormatCase{6000, false, "01:40"},
                      FormatCase{59.9f, false, "00:00"}, FormatCase{0, false, "00:00"},
                      FormatCase{-6, false, "00:00"}, FormatCase{360000, false, "100:00"},
                      FormatCase{3725, true, "01:02:05"}, FormatCase{0, true, "00:00:00"},
                      FormatCase{-65, true, "00:-01:-05"},
                      FormatCase{std::numeric_limits<float>::infinity(), false, "00:00"}));

struct HurryCase {
    const char* name;
    double startAt;  // game seconds after the scene began
    float units;
    int shows;
};

void PrintTo(const HurryCase& c, std::ostream* os) { *os << c.name; }

class TimerHurry : public ::testing::TestWithParam<HurryCase> {};

TEST_P(TimerHurry, ShowsOnceInTheLastElevenSecondsAndHidesFiveSecondsLater) {
    const HurryCase& c = GetParam();
    TimerScene s;
    s.engine.step();
    EXPECT_FALSE(s.hurry->activeSelf());  // hidden when the timer first runs
    // Taken after the first step, so that switching on the notice during setup is not counted as a
    // showing.
    const int before = s.hurryShown->enables;
    s.runUntil(c.startAt);
    s.timer->StartTimer(c.units);

    // Negative means not shown yet; the checks on elapsed time are skipped until it is set.
    double shownAt = -1;
    while (s.engine.time().time() < c.startAt + 30.0) {
        s.engine.step();
        if (shownAt < 0 && s.hurry->activeSelf()) {
            shownAt = s.engine.time().time();
            EXPECT_GT(s.timer->CurrentTime, 650.f);
            EXPECT_LE(s.timer->CurrentTime, 700.f);
        }
        // The notice must be up until 4.9 s and gone after 5.1 s. The gap between leaves room for
        // the frame in which it is hidden.
        const double since = s.engine.time().time() - shownAt;
        if (shownAt >= 0 && since < 4.9) {
            EXPECT_TRUE(s.hurry->activeSelf()) << since;
        }
        if (shownAt >= 0 && since > 5.1) {
            EXPECT_FALSE(s.hurry->activeSelf()) << since;
        }
    }
    EXPECT_EQ(s.hurryShown->enables - before, c.shows);
}

// 1000 units started at 6 s reach 700 after 5 s, long past the hold. 690 units drop to 650 in
// about 0.7 s, while the hold still lasts, so nothing shows. 720 units start above 700, which
// lifts the hold before the window opens a third of a second later.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerHurry,
    ::testing::Values(HurryCase{"AfterTheHold", 6.0, 1000, 1},
                      // The window (690 down to 650) passes inside the first five seconds.
                      HurryCase{"InsideTheHold", 0.2, 690, 0},
                      // A time above 700 shown first releases the hold.
                      HurryCase{"HoldReleasedByAnEarlierValue", 0.2, 720, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Timer, TimeScaleZeroHoldsTheCountAndTheDisplay) {
    TimerScene s;
    s.engine.step();
    s.timer->StartTimer(1800);
    s.engine.runFrames(60);
    s.engine.time().setTimeScale(0.f);
    // One more step lets the new time scale take effect before the reference values are read.
    s.engine.step();
    const float held = s.timer->CurrentTime;
    const std::string shown = s.label->text;
    s.engine.runFrames(180);
    EXPECT_EQ(s.timer->CurrentTime, held);
    EXPECT_EQ(s.label->text, shown);
    s.engine.time().setTimeScale(1.f);
    s.engine.runFrames(60);
    EXPECT_NEAR(s.timer->CurrentTime, held - 60.f, 7.5f);
}

TEST(Timer, ResetRestoresMaxTimeWithoutTouchingTheTick) {
    TimerScene s;
    s.engine.step();
    s.timer->MaxTime = 3000;
    s.timer->StartTimer(1800);
    s.engine.runFrames(600);
    s.timer->ResetTimer();
    // The reset goes to MaxTime, not to the 1800 that the timer was started with. The pending tick
    // carries on, so 60 frames later the value is near 2940.
    EXPECT_EQ(s.timer->CurrentTime, 3000.f);
    s.engine.runFrames(60);
    EXPECT_NEAR(s.timer->CurrentTime, 2940.f, 7.5f);

    // Stopped, a reset does not start the count.
    s.timer->StopTimer();
    s.timer->ResetTimer();
    s.engine.runFrames(60);
    EXPECT_EQ(s.timer->CurrentTime, 3000.f);
    EXPECT_EQ(s.ticksScheduled(), 0);
}

TEST(Timer, PauseKeepsTheTimeAndRestartingDoesNotDoubleTheTick) {
    TimerScene s;
    s.engine.step();
    s.timer->StartTimer(1800);
    s.timer->StartTimer(1800);  // a second start replaces the first tick
    s.engine.runFrames(60);
    // Two ticks running side by side would take about 120 units in 60 frames and leave 1680, far
    // outside the tolerance.
    EXPECT_NEAR(s.timer->CurrentTime, 1740.f, 7.5f);

    s.timer->PauseTimer();
    EXPECT_FALSE(s.timer->isRunning);
    const float paused = s.timer->CurrentTime;
    s.engine.runFrames(180);
    EXPECT_EQ(s.timer->CurrentTime, paused);
    s.timer->ResumeTimer();
    s.timer->ResumeTimer();  // already running: no second tick
    s.engine.runFrames(60);
    EXPECT_NEAR(s.timer->CurrentTime, paused - 60.f, 7.5f);
}

class TimerInterval : public ::testing::TestWithParam<float> {};

TEST_P(TimerInterval, LosesSixtyUnitsASecondWhateverTheInterval) {
    TimerScene s;
    s.engine.step();
    // Has to be set before the start, which schedules the tick. The interval is both the units
    // taken per tick and the spacing of the ticks, so the rate stays the same: 180 frames take
    // about 180 units, give or take one tick.
    s.timer->Interval = GetParam();
    s.timer->StartTimer(1800);
    s.engine.runFrames(180);
    EXPECT_NEAR(s.timer->CurrentTime, 1800.f - 180.f, GetParam() + 1.f);
}

INSTANTIATE_TEST_SUITE_P(Intervals, TimerInterval, ::testing::Values(1.f, 7.f, 30.f));

// Bad values are replaced as well as reported: the interval becomes 7 and the start time 0. The
// first tick then finds no time left, so "Time's Up" follows within 30 frames, and the missing
// label is reported once.
TEST(Timer, BadSceneValuesAreReportedAndTheClockStillRuns) {
    TimerScene s;
    s.timer->TimerText = nullptr;
    s.engine.step();
    s.timer->Interval = 0.f;
    s.timer->StartTimer(std::nanf(""));
    EXPECT_EQ(s.log.count("Interval 0 must be a positive number"), 1);
    EXPECT_EQ(s.log.count("the start time is not a number"), 1);
    EXPECT_EQ(s.timer->Interval, 7.f);
    EXPECT_EQ(s.timer->CurrentTime, 0.f);
    s.engine.runFrames(30);
    EXPECT_EQ(s.log.count("Time's Up ..."), 1);
    EXPECT_EQ(s.log.count("TimerText is not set"), 1);
}

}  // namespace
}  // namespace hw
