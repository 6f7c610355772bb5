// Objectives, the end of a level (reward, counters, unlock, next/restart/home), failure,
// pause, and the two optional completion pieces (GameComplete, ScoreCounterTwo).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gameplay/ControllerFixture.h"
#include "gameplay/GameComplete.h"
#include "gameplay/ScoreCounterTwo.h"
#include "gameplay/TextAppearence.h"
#include "platform/audio/AudioSource.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

class LevelEnd : public GameplayFixture {
protected:
    // A story (or free-roam) level started with the given progress.
    void startLevel(int level, int unlocked, int total = 5, int playForFreeMode = 0, int coins = 0) {
        // All progress is written before start(), so the scene finds it in place when it starts.
        // The level is an index from 0 while unlocked is a count: level 2 with 3 unlocked is the
        // highest open level. The mode is derived from the free-roam flag so the two cannot
        // disagree.
        state().setInt(keys::SelectedMode, playForFreeMode ? 1 : 0);
        state().setInt(keys::PlayForFreeMode, playForFreeMode);
        state().setInt(keys::SelectedLevel, level);
        state().setInt(keys::UnlockedLevelsCount, unlocked);
        state().setInt(keys::TotalLevels, total);
        state().setInt(keys::TotalCoins, coins);
        start();
    }
};

// ---- objectives ----

TEST_F(LevelEnd, ObjectiveIsTypedOutAndClosingItResumesTheGame) {
    startLevel(0, 1);
    const std::string objective = "Lets Attach The Trailer To The Truck !!!";
    gc().showObjective(objective);
    EXPECT_TRUE(active("UI/Objective"));
    EXPECT_FALSE(active("UI/Objective/Ok"));
    // The full text is set at once, while the label itself fills up over time.
    EXPECT_EQ(test::require<TextAppearence>(require("UI/Objective/Label")).fullText, objective);
    // Typing takes 0.05 s a character: the 40 characters here need 2 s, and the extra 0.2 s lets
    // the Ok button appear.
    runSeconds(0.05 * static_cast<double>(objective.size()) + 0.2);
    EXPECT_EQ(text("UI/Objective/Label"), objective);
    EXPECT_TRUE(active("UI/Objective/Ok"));

    engine.time().setTimeScale(0.01f);  // a sudden stop holds the game until the panel closes
    gc().CloseObjective();
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_FALSE(active("UI/Objective"));
    // Closing leaves a single space in the label, not an empty string.
    EXPECT_EQ(text("UI/Objective/Label"), " ");
}

TEST_F(LevelEnd, CheckListCloseResumesAndShowsTheFade) {
    startLevel(0, 1);
    // The fade is hidden and time stopped first, so both expectations can be met only by the call
    // under test.
    require("UI/BlackOut").setActive(false);
    engine.time().setTimeScale(0.f);
    gc().HideCheckListDialogue();
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_TRUE(active("UI/BlackOut"));
}

TEST_F(LevelEnd, NoAdNoticeHidesItselfAfterHalfASecond) {
    startLevel(0, 1);
    gc().ShowNotAdScreen();
    EXPECT_TRUE(active("UI/NoAd"));
    // The two waits bracket the limit: still visible at 0.45 s, gone at 0.55 s.
    runSeconds(0.45);
    EXPECT_TRUE(active("UI/NoAd"));
    runSeconds(0.1);
    EXPECT_FALSE(active("UI/NoAd"));
}

// ---- completion ----

TEST_F(LevelEnd, RewardIsSavedAtOnceThenCountedUpOnTheCompleteScreen) {
    startLevel(0, 1, 5, 0, 1000);
    // Overrides the level's own reward so the sums are easy to follow: 1000 + 500 = 1500.
    gc().selectedLevelInfo->LevelRewards = 500;
    ASSERT_FALSE(active("Screens/GameCompleteScreen")) << "screens start hidden";

    gc().GameComplete();
    EXPECT_EQ(state().getInt(keys::TotalCoins), 1500) << "saved before the counting begins";
    EXPECT_EQ(gc().TotalScore, 1500);
    EXPECT_EQ(text("UI/LevelCoins"), "500");
    EXPECT_TRUE(log.contains("complete"));
    EXPECT_TRUE(log.contains("Level Completed"));

    // 0.1 s: the end screens' adverts; 0.1 s later the complete screen.
    runSeconds(0.25);
    EXPECT_TRUE(active("Screens/GameCompleteScreen"));
    EXPECT_EQ(bannerShows(1), 1);
    EXPECT_EQ(bannerShows(2), 1);
    EXPECT_EQ(interstitials(), 1);

    // The reward counter runs 0 -> 500 over two seconds, with the first value shown from 0.
    runSeconds(0.75);
    // Only a value strictly between the ends is asked for, so the test does not depend on the
    // exact frame at which the count is read.
    const int midway = std::stoi(text("UI/LevelCoins"));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 500);
    runSeconds(1.1);
    EXPECT_EQ(text("UI/LevelCoins"), "500");
    EXPECT_FALSE(active("UI/NextLevel"));
    // Then the balance, already holding the reward, 0 -> 1,500 with separators.
    runSeconds(1.0);
    // 3.1 s after completion the balance must still be counting; at 4.2 s it must be finished, and
    // only then may the next button show.
    EXPECT_NE(text("UI/TotalCoins"), "1,500");
    runSeconds(1.1);
    EXPECT_EQ(text("UI/TotalCoins"), "1,500");
    EXPECT_TRUE(active("UI/NextLevel"));
    EXPECT_EQ(state().getInt(keys::TotalCoins), 1500) << "paid exactly once";
}

TEST_F(LevelEnd, CountersWithoutACoinSoundStillFinish) {
    startLevel(0, 1);
    gc().CoinCountSound = nullptr;
    gc().GameComplete();
    // The same 4.2 s as the full run in the previous test, so a missing sound may neither stop the
    // counters nor slow them. The total of 100 is the first level's own reward on a zero balance.
    runSeconds(4.2);
    EXPECT_TRUE(active("UI/NextLevel"));
    EXPECT_EQ(text("UI/TotalCoins"), "100");
}

// Which completion unlocks the next story level.
struct UnlockCase {
    const char* name;
    int level, unlocked, total, playForFreeMode;
    // The count grows only when the level is the highest unlocked one and the total allows more:
    // index 2 with 3 of 5 gives 4, index 4 with 5 of 5 stays at 5, and a total of 0 leaves no room
    // at all.
    int wantUnlocked;
    // Expected once even in story cases where the count stays put, so the message shows which path
    // was taken, not that a level was opened.
    const char* wantLog;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

// LevelEnd already derives from the GoogleTest base class, so only the parameter interface is
// mixed in; TestWithParam would bring in that base a second time.
class Unlocking : public LevelEnd, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlocking, CompletingALevel) {
    const UnlockCase& c = GetParam();
    startLevel(c.level, c.unlocked, c.total, c.playForFreeMode);
    gc().GameComplete();
    runSeconds(0.25);
    EXPECT_TRUE(active("Screens/GameCompleteScreen"));
    EXPECT_EQ(state().getInt(keys::UnlockedLevelsCount), c.wantUnlocked);
    EXPECT_EQ(log.count(c.wantLog), 1);
}

INSTANTIATE_TEST_SUITE_P(
    LevelEnd, Unlocking,
    ::testing::Values(UnlockCase{"HighestUnlockedOpensTheNext", 2, 3, 5, 0, 4, "unlocking next level"},
                      UnlockCase{"ReplayingAnEarlierLevelUnlocksNothing", 0, 3, 5, 0, 3,
                                 "unlocking next level"},
                      UnlockCase{"TheLastLevelUnlocksNothing", 4, 5, 5, 0, 5, "unlocking next level"},
                      UnlockCase{"NoTotalYetUnlocksNothing", 0, 1, 0, 0, 1, "unlocking next level"},
                      UnlockCase{"FromFreeRoamUnlocksNothing", 2, 3, 5, 1, 3, "not unlocking next level"}),
    [](const ::testing::TestParamInfo<UnlockCase>& param) { return std::string(param.param.name); });

TEST_F(LevelEnd, CompletingTwiceUnlocksOnceButAdvertisesTwice) {
    startLevel(2, 3);
    gc().GameCompleteNow();
    runSeconds(0.15);
    gc().GameCompleteNow();
    runSeconds(0.15);
    EXPECT_EQ(state().getInt(keys::UnlockedLevelsCount), 4);
    // Replaying an earlier level logs this line even though it unlocks nothing, so a single line
    // here means the second completion never reaches the unlock step.
    EXPECT_EQ(log.count("unlocking next level"), 1);
    EXPECT_EQ(interstitials(), 2) << "LevelDidCompleted itself does not test";
}

TEST_F(LevelEnd, LevelFromFreeRoamPaysItsRewardToo) {
    startLevel(1, 1, 5, 1, 50);
    gc().GameComplete();
    runSeconds(0.25);
    // 50 + 200: the second level's own reward is paid, although the unlocked count stays at 1.
    EXPECT_EQ(state().getInt(keys::TotalCoins), 250);
    EXPECT_TRUE(active("Screens/GameCompleteScreen"));
    EXPECT_EQ(state().getInt(keys::UnlockedLevelsCount), 1);
}

// ---- next, restart, home ----

struct NextCase {
    const char* name;
    int level, total, playForFreeMode;
    // Story play moves on by one index but stays at 4 when the total is 5. From free roam the
    // index is kept and only the flag drops to 0.
    int wantLevel, wantFreeMode;
};
void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class NextLevel : public LevelEnd, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, ReloadsTheGameplayScene) {
    const NextCase& c = GetParam();
    // All five levels are unlocked in each case, so only the total and the free-roam flag can
    // decide the outcome.
    startLevel(c.level, 5, c.total, c.playForFreeMode);
    // Time is stopped beforehand, so the later check shows that the button itself restores it.
    engine.time().setTimeScale(0.f);
    screens().NextLevelButtonPressed();
    EXPECT_EQ(state().getInt(keys::SelectedLevel), c.wantLevel);
    EXPECT_EQ(state().getInt(keys::PlayForFreeMode), c.wantFreeMode);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_EQ(interstitials(), 1);
    // The load request is carried out in the next step, so the list is read after it. Comparing
    // the whole list also rules out a second load.
    engine.step();
    EXPECT_EQ(loaded, std::vector<std::string>{"GamePlay"});
}

INSTANTIATE_TEST_SUITE_P(LevelEnd, NextLevel,
                         ::testing::Values(NextCase{"GoesToTheNextLevel", 2, 5, 0, 3, 0},
                                           NextCase{"AfterTheLastLevelPlaysItAgain", 4, 5, 0, 4, 0},
                                           NextCase{"FromFreeRoamReturnsToPlainFreeRoam", 2, 5, 1, 2, 0}),
                         [](const ::testing::TestParamInfo<NextCase>& param) {
                             // GoogleTest builds the test's name from this, so case names must be
                             // unique and use only letters, digits and underscores.
                             return std::string(param.param.name);
                         });

TEST_F(LevelEnd, NextFromFreeRoamSaysSo) {
    startLevel(3, 5, 5, 1);
    screens().NextLevelButtonPressed();
    EXPECT_TRUE(log.contains("Restarting Level For GP"));
}

struct LeaveCase {
    const char* name;
    // A pointer to the button's handler, so one test body can press each of the three buttons.
    void (GameplayScreensHandler::*press)();
    const char* wantScene;
    int wantFreeMode;  // PlayForFreeMode after the press, starting from 1
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class Leaving : public LevelEnd, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, ResumesLoadsAndAdvertises) {
    const LeaveCase& c = GetParam();
    startLevel(1, 2, 5, 1);
    // Pausing first sets the time scale to 0, which gives the press something to undo.
    screens().PauseButtonPressed();
    (screens().*c.press)();
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_EQ(state().getInt(keys::PlayForFreeMode), c.wantFreeMode);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(bannerHides(2), 2);  // once at start, once on leaving
    engine.step();
    EXPECT_EQ(loaded, std::vector<std::string>{c.wantScene});
}

INSTANTIATE_TEST_SUITE_P(
    LevelEnd, Leaving,
    ::testing::Values(LeaveCase{"Restart", &GameplayScreensHandler::RestartButtonPressed, "GamePlay", 0},
                      LeaveCase{"RestartForNext", &GameplayScreensHandler::RestartButtonPressed_Next,
                                "GamePlay", 1},
                      LeaveCase{"Home", &GameplayScreensHandler::HomeButtonPressed, "MainMenu", 0}),
    [](const ::testing::TestParamInfo<LeaveCase>& param) { return std::string(param.param.name); });

// ---- failure ----

TEST_F(LevelEnd, FailureShowsItsScreenOnce) {
    startLevel(0, 1);
    screens().LevelDidFailed();
    // The repeat must add nothing: the banner and the advert below are still counted once.
    screens().LevelDidFailed();
    EXPECT_TRUE(active("Screens/GameFailScreen"));
    EXPECT_EQ(bannerShows(1), 1);
    EXPECT_EQ(interstitials(), 1);
}

TEST_F(LevelEnd, DelayedFailureWaitsTwoSeconds) {
    startLevel(0, 1);
    gc().GameFailed();
    // Checks on both sides of the limit, at 1.9 s and at 2.1 s.
    runSeconds(1.9);
    EXPECT_FALSE(active("Screens/GameFailScreen"));
    runSeconds(0.2);
    EXPECT_TRUE(active("Screens/GameFailScreen"));
}

// ---- pause ----

TEST_F(LevelEnd, PauseAndResumeOnlyTouchBannersWhenTheScreenChanges) {
    startLevel(0, 1);
    screens().ResumeButtonPressed();  // nothing shown yet: only the time scale
    // The one hide counted here comes from the start of the level; resuming with no pause screen
    // up adds none.
    EXPECT_EQ(bannerHides(2), 1);
    screens().PauseButtonPressed();
    screens().PauseButtonPressed();
    EXPECT_TRUE(active("Screens/PauseScreen"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.f);
    EXPECT_EQ(bannerShows(2), 1);
    screens().ResumeButtonPressed();
    screens().ResumeButtonPressed();
    EXPECT_FALSE(active("Screens/PauseScreen"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_EQ(bannerHides(2), 2);
}

TEST_F(LevelEnd, ScreensSetInTheSceneAreKeptOverNameLookup) {
    // Builds the scene without running it, so the screen can be assigned before the handler starts
    // up in the step below. Assigned any later, the lookup by name would already have filled the
    // field.
    build();
    GameObject& own = engine.createObject("MyPause");
    GameObject& screensObject = require("Screens");
    test::require<GameplayScreensHandler>(screensObject).PauseScreen = &own;
    engine.step();
    EXPECT_EQ(screens().PauseScreen.get(), &own);
    // The assigned screen is hidden at start like any other, while fields left empty, such as the
    // fail screen, are still filled by name.
    EXPECT_FALSE(own.activeSelf());
    EXPECT_TRUE(active("Screens/PauseScreen")) << "the unused screen of the same name is left alone";
    EXPECT_EQ(screens().GFScreen.get(), object("Screens/GameFailScreen"));
}

// ---- GameComplete component ----

TEST_F(LevelEnd, CompletionComponentShowsTheObjectiveThenPaysWithoutCounters) {
    startLevel(2, 3, 5, 0, 10);
    auto& done = require("Controller").addComponent<GameComplete>();
    done.showObjective();
    EXPECT_EQ(test::require<TextAppearence>(require("UI/Objective/Label")).fullText,
              "Level Completed ...!!!");
    // The payment comes three seconds after the objective is shown: nothing at 2.9 s, then 10 +
    // 300 = 310 at 3.1 s.
    runSeconds(2.9);
    EXPECT_EQ(state().getInt(keys::TotalCoins), 10);
    runSeconds(0.2);
    EXPECT_EQ(state().getInt(keys::TotalCoins), 310);
    EXPECT_EQ(text("UI/LevelCoins"), "300");
    runSeconds(0.25);
    EXPECT_TRUE(active("Screens/GameCompleteScreen"));
    EXPECT_EQ(state().getInt(keys::UnlockedLevelsCount), 4);
    // Longer than the 4.2 s the counters need on the usual path, so a label that is still empty
    // means they never began.
    runSeconds(5);
    EXPECT_EQ(text("UI/TotalCoins"), "") << "no counters";
    EXPECT_FALSE(active("UI/NextLevel"));
}

// ---- ScoreCounterTwo ----

class CoinCounter : public LevelEnd {
protected:
    // The level starts first, with the balance already stored. The counter then goes on an object
    // of its own with its label wired by hand; the engine's object owns it, so the reference is
    // good only while that object lives.
    ScoreCounterTwo& makeCounter(int balance) {
        startLevel(0, 1, 5, 0, balance);
        GameObject& holder = engine.createObject("Counter");
        auto& counter = holder.addComponent<ScoreCounterTwo>();
        counter.scoreUICoins = require("UI/TotalCoins").getComponent<Text>();
        return counter;
    }
};

TEST_F(CoinCounter, ZeroBalanceShowsTheNextButtonAtTheFirstStep) {
    ScoreCounterTwo& counter = makeCounter(0);
    // No frame has run since the component was added, so the instance must be set by adding it
    // alone.
    EXPECT_EQ(ScoreCounterTwo::Instance, &counter);
    counter.StartCountingCoins();
    // Zero is reached within the call itself, so the button shows without a frame and the label is
    // never written.
    EXPECT_TRUE(active("UI/NextLevel"));
    EXPECT_EQ(text("UI/TotalCoins"), "");
}

TEST_F(CoinCounter, CountsOneCoinPerFrame) {
    ScoreCounterTwo& counter = makeCounter(5);
    counter.StartCountingCoins();
    // The first coin is counted inside the call and one more in each frame after it: 1 at once, 4
    // after three frames, 5 after the fourth, when the button appears.
    EXPECT_EQ(text("UI/TotalCoins"), "1");
    engine.runFrames(3);
    EXPECT_EQ(text("UI/TotalCoins"), "4");
    EXPECT_FALSE(active("UI/NextLevel"));
    engine.step();
    EXPECT_EQ(text("UI/TotalCoins"), "5");
    EXPECT_TRUE(active("UI/NextLevel"));
    EXPECT_EQ(counter.displayScoreCoins, 5);
}

TEST_F(CoinCounter, BalanceBelowTheShownValueIsNeverReachedSoTheNextButtonStaysHidden) {
    ScoreCounterTwo& counter = makeCounter(3);
    // The count starts above the balance of 3. Since it ends on reaching the balance and never
    // goes down, 30 frames change nothing.
    counter.displayScoreCoins = 10;
    counter.StartCountingCoins();
    engine.runFrames(30);
    EXPECT_FALSE(active("UI/NextLevel"));
    EXPECT_EQ(counter.displayScoreCoins, 10) << "the count only goes up";
    EXPECT_EQ(log.count("below the shown 10"), 1) << "said once, not every frame";
}

}  // namespace
}  // namespace hw::test
