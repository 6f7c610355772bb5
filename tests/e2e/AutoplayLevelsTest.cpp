// Whole levels of the GamePlay scene played by the autoplay bot from an empty data
// directory: every story level completes and pays its reward once, a level accepted in free
// roam pays and unlocks nothing, a crash fails the level with one fail screen, and the paid
// cutscene skip shows one advert and hands back two game seconds later.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SavedState.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Checks whole levels in two ways. The story and free-roam tests run the program as a command,
// parse the summary line it prints into this struct and compare it with the values saved in the
// data directory. The in-process tests own the engine, keep each log line with the game time at
// which it came, and step the engine and the bot in turn, so they can look at the scene between
// frames and measure the time between events.
struct Summary {
    bool found = false;
    std::string outcome;
    int reward = 0, coinsBefore = 0, coinsAfter = 0, unlockedBefore = 0, unlockedAfter = 0;
};

// The level is a zero-based index, while the line also prints the number counted from one: index 2
// looks for "level 3 (index 2)". If no line fits both the level and the mode, found stays false
// and the numbers stay 0, so callers check found before the rest.
Summary readSummary(const std::string& output, int level, const char* mode) {
    const std::regex line("autoplay: level " + std::to_string(level + 1) + " \\(index " +
                          std::to_string(level) + "\\) " + mode +
                          " (complete|failed|timed out), reward (\\d+), coins (\\d+) -> (\\d+), "
                          "UnlockedLevelsCount (\\d+) -> (\\d+), [0-9.]+ game seconds, \\d+ frames");
    std::smatch m;
    Summary s;
    if (!std::regex_search(output, m, line)) return s;
    s.found = true;
    s.outcome = m[1];
    s.reward = std::stoi(m[2]);
    s.coinsBefore = std::stoi(m[3]);
    s.coinsAfter = std::stoi(m[4]);
    s.unlockedBefore = std::stoi(m[5]);
    s.unlockedAfter = std::stoi(m[6]);
    return s;
}

// A key that was never saved gives -1, which keeps it apart from a saved 0.
int savedInt(const TempDir& dir, const char* key) {
    SavedState state;
    EXPECT_TRUE(state.open(dir.path()));
    return state.getInt(key, -1);
}

class StoryLevel : public ::testing::TestWithParam<int> {};

TEST_P(StoryLevel, CompletesFromAnEmptyDataDirectoryAndPaysTheRewardOnce) {
    const int level = GetParam();
    TempDir dir;
    const CommandResult r =
        runHaulway("autoplay --direct --level " + std::to_string(level) + " --data-dir " + dir.str());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const Summary s = readSummary(r.output, level, "story");
    ASSERT_TRUE(s.found) << r.output;
    EXPECT_EQ(s.outcome, "complete");
    EXPECT_GT(s.reward, 0);
    EXPECT_EQ(s.coinsBefore, 0);
    EXPECT_EQ(s.coinsAfter, s.reward);
    EXPECT_EQ(savedInt(dir, "TotalCoins"), s.reward) << "saved balance differs from one reward";
    // Only the first level is unlocked at the start, so only finishing it opens the next.
    EXPECT_EQ(savedInt(dir, "UnlockedLevelsCount"), level == 0 ? 2 : 1);
}

// The end of the range is exclusive, so the indexes are 0 to 4 and the tests are named Level1 to
// Level5.
INSTANTIATE_TEST_SUITE_P(Autoplay, StoryLevel, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param + 1);
                         });

TEST(AutoplayFreeRoam, AnAcceptedOfferPaysItsRewardAndUnlocksNothing) {
    TempDir dir;
    const CommandResult r = runHaulway("autoplay --direct --mode free --level 2 --data-dir " + dir.str());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Index 2 is the third level, whose offer is on L3_Screen. The click in the log shows that the
    // level was started by accepting the offer.
    EXPECT_NE(r.output.find("autoplay: clicked MainCanvas/L3_Screen/AcceptButton"), std::string::npos)
        << r.output;
    const Summary s = readSummary(r.output, 2, "free");
    ASSERT_TRUE(s.found) << r.output;
    EXPECT_EQ(s.outcome, "complete");
    EXPECT_GT(s.reward, 0);
    EXPECT_EQ(savedInt(dir, "TotalCoins"), s.reward);
    EXPECT_EQ(s.unlockedAfter, 1);
    EXPECT_EQ(savedInt(dir, "UnlockedLevelsCount"), 1);
}

// ---- in-process runs, with the game time of each log line ----

struct TimedLine {
    double time;
    std::string text;
};

class InProcess : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        engine = std::make_unique<Engine>(headlessConfig());
        app::loadBuildList(*engine);
        Engine* e = engine.get();
        // The sink reads the clock of this engine through a plain pointer, so it must not stay
        // registered once the engine is gone.
        sink = Log::addSink([this, e](LogLevel, std::string_view text) {
            lines.push_back({e->time().time(), std::string(text)});
        });
    }
    void TearDown() override {
        // The sink goes first: a line logged while the engine is being destroyed would otherwise
        // read the time from it.
        Log::removeSink(sink);
        engine.reset();
    }

    std::vector<TimedLine> matching(std::string_view needle) const {
        std::vector<TimedLine> out;
        for (const TimedLine& l : lines)
            if (l.text.find(needle) != std::string::npos) out.push_back(l);
        return out;
    }

    std::unique_ptr<Engine> engine;
    std::vector<TimedLine> lines;
    Log::SinkId sink = 0;
};

constexpr std::string_view kInterstitialShown = "AdNetwork: interstitial '";

// Both ends of the line are compared and the quoted name between them is left open, so any
// placement counts, while other messages about an interstitial do not.
bool isInterstitialShow(const std::string& text) {
    return text.starts_with(kInterstitialShown) && text.ends_with("' shown");
}

TEST_F(InProcess, ACrashFailsTheLevelAndTheFailScreenShowsOnce) {
    app::AutoplayOptions options;
    options.crash = true;
    options.maxSeconds = 200;
    app::prepareAutoplay(*engine, options, 1);
    ASSERT_TRUE(engine->scenes().load("GamePlay"));
    app::AutoplayBot bot(*engine, options);
    int shown = 0;
    bool wasActive = false;
    // Counts changes from absent to present, not frames, so a screen that stays up for hundreds of
    // frames counts once and one that closes and returns counts twice.
    auto watch = [&] {
        const bool active = engine->find("MainCanvas/GameFailScreen") != nullptr;
        if (active && !wasActive) ++shown;
        wasActive = active;
    };
    while (!bot.done()) {
        engine->step();
        // The screen is sampled after each step and before the bot acts, so the frame in which it
        // appears is seen before the bot can respond to it.
        watch();
        bot.update();
    }
    ASSERT_EQ(bot.outcome(), app::AutoplayOutcome::Failed) << "last goal " << bot.goal();
    // The goal may no longer be found after the crash, so its tag is checked only when the lookup
    // succeeds.
    if (GameObject* goal = engine->find(bot.goal())) {
        EXPECT_EQ(goal->tag(), "Hit") << bot.goal();
    }
    const double failedAt = engine->time().time();
    // Further hits while the screen is up must not show it (or its advert) again.
    const double realEnd = engine->time().realTime() + 10;
    // The wait is measured in real time, so it ends even if the fail screen holds the game clock
    // still.
    while (engine->time().realTime() < realEnd) {
        engine->step();
        watch();
    }
    EXPECT_EQ(shown, 1);
    int interstitialsAfter = 0;
    // An advert logged in the failing frame has the same time as failedAt, so the comparison
    // includes equality, with a tiny margin for rounding.
    for (const TimedLine& l : lines)
        if (l.time >= failedAt - 1e-9 && isInterstitialShow(l.text)) ++interstitialsAfter;
    EXPECT_EQ(interstitialsAfter, 1);
}

TEST_F(InProcess, ThePaidSkipOfTheStartCutsceneShowsOneAdvertAndHandsBackTwoSecondsLater) {
    app::AutoplayOptions options;
    options.skip = app::CutsceneSkip::Paid;
    app::prepareAutoplay(*engine, options, 1);
    ASSERT_TRUE(engine->scenes().load("GamePlay"));
    app::AutoplayBot bot(*engine, options);
    // The limit of 3600 frames is one minute at 60 frames a second. It keeps the loop from running
    // forever if the hand-back line never comes.
    for (int frame = 0; frame < 60 * 60 && matching("skipped start cs L1").empty(); ++frame) {
        engine->step();
        bot.update();
    }
    const auto clicks = matching("autoplay: clicked MainCanvas/SkipCSButton/SkipAdButton");
    const auto handBack = matching("skipped start cs L1");
    ASSERT_EQ(clicks.size(), 1u);
    ASSERT_EQ(handBack.size(), 1u) << "the start cutscene was not handed back within a minute";
    std::vector<TimedLine> shows;
    // Adverts shown before the click are left out, so the one found here belongs to the skip. The
    // size check below must come before shows[0] is read.
    for (const TimedLine& l : lines)
        if (l.time >= clicks[0].time && isInterstitialShow(l.text)) shows.push_back(l);
    ASSERT_EQ(shows.size(), 1u);
    // The tolerance of 0.05 seconds is three frames at 60 frames a second.
    EXPECT_NEAR(handBack[0].time - shows[0].time, 2.0, 0.05);
}

}  // namespace
}  // namespace hw::test
