// Autoplay from launch: the splash, the first run's privacy notice and profile, the menus,
// the showroom and the loading screen into level 1, then the same data directory again; a
// stored balance that buys truck 2 on the way; a locked level and a locked truck unlocked by
// their adverts.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/core/SavedState.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Plays from launch through the menus into a level, running the program as a separate command each
// time. The runs share nothing but the data directory, so a test prepares a balance by saving it
// there first, and a second run on the same directory shows what the first one left. Results are
// read from three places: the printed output, the names of the screenshot files and the values
// saved on disk.
struct Played {
    CommandResult r;
    bool found = false;
    std::string outcome;
    int reward = 0, coinsBefore = 0, coinsAfter = 0;
};

// The pattern accepts any one-digit level but only story mode. When no summary line matches, found
// stays false and the amounts stay 0; the command result is kept either way, so a failing check
// can print the output.
Played autoplay(const std::string& args) {
    Played run;
    run.r = runHaulway("autoplay " + args);
    const std::regex line(
        R"(autoplay: level \d \(index \d\) story (complete|failed|timed out), reward (\d+), coins (\d+) -> (\d+))");
    std::smatch m;
    if (std::regex_search(run.r.output, m, line)) {
        run.found = true;
        run.outcome = m[1];
        run.reward = std::stoi(m[2]);
        run.coinsBefore = std::stoi(m[3]);
        run.coinsAfter = std::stoi(m[4]);
    }
    return run;
}

bool has(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

// The fallback of -1 tells a key that was never written from one saved as 0.
int savedInt(const TempDir& dir, const char* key) {
    SavedState state;
    EXPECT_TRUE(state.open(dir.path()));
    return state.getInt(key, -1);
}

TEST(AutoplayFromLaunch, AFirstRunSetsUpTheProfileAndALaterRunGoesStraightToTheMenu) {
    // Saves and pictures get separate directories, so the search for screenshots never meets the
    // saved data.
    TempDir dir, shots;
    const Played first =
        // The menu screens are what this checks; the drive gets only its last picture.
        autoplay("--level 0 --profile Ada --data-dir " + dir.str() + " --screenshots " + shots.str() +
                 " --screenshot-every 3600");
    ASSERT_EQ(first.r.exitCode, 0) << first.r.output;
    ASSERT_TRUE(first.found) << first.r.output;
    EXPECT_EQ(first.outcome, "complete");
    EXPECT_EQ(first.coinsBefore, 0);
    EXPECT_EQ(first.coinsAfter, first.reward);
    // Each screen must be named in the output and also have a picture. The dash before the name
    // and the ".png" after it tie the match to the end of a file name, so a longer name that
    // merely starts the same does not count.
    for (const char* screen : {"Startup", "Preloader", "PrivacyPolicy", "ProfileName", "ProfileAge",
                               "ProfileAvatar", "ProfileFlag", "MainMenu", "ModeSelection", "LevelsSelection",
                               "Showroom-Truck0", "TruckReady", "LoadingScreen"}) {
        EXPECT_TRUE(has(first.r.output, std::string("menu screen ") + screen)) << screen;
        bool pictured = false;
        for (const auto& f : std::filesystem::directory_iterator(shots.path()))
            pictured = pictured || has(f.path().filename().string(), std::string("-") + screen + ".png");
        EXPECT_TRUE(pictured) << "no screenshot of " << screen;
    }
    SavedState state;
    ASSERT_TRUE(state.open(dir.path()));
    EXPECT_EQ(state.getString("PlayerNames"), "Ada");
    EXPECT_EQ(state.getInt("PlayerProfiles"), 1);
    EXPECT_EQ(state.getInt("SelectedVehicle"), 0);
    EXPECT_EQ(state.getInt("TotalCoins"), first.reward);
    // Closed before the second run, which opens and writes the same directory.
    state.close();

    // No profile name is passed this time: the saved profile must be enough to pass the first-run
    // screens by.
    const Played second = autoplay("--level 0 --then-home --data-dir " + dir.str());
    ASSERT_EQ(second.r.exitCode, 0) << second.r.output;
    EXPECT_FALSE(has(second.r.output, "menu screen PrivacyPolicy")) << second.r.output;
    EXPECT_FALSE(has(second.r.output, "menu screen ProfileName")) << second.r.output;
    EXPECT_TRUE(has(second.r.output, "; back at the main menu")) << second.r.output;
    EXPECT_EQ(second.coinsBefore, first.reward);
    // Playing the finished level again pays the same reward a second time, on top of the balance
    // the first run saved.
    EXPECT_EQ(second.coinsAfter, 2 * first.reward);
}

TEST(AutoplayFromLaunch, TenThousandCoinsBuyTruckTwoAndTheBalanceComesOutExact) {
    TempDir dir;
    {
        // The inner block ends this object's life before the program starts, so the run opens the
        // directory with the balance already written and nothing here still using it.
        SavedState state;
        ASSERT_TRUE(state.open(dir.path()));
        state.setInt("TotalCoins", 10000);
        ASSERT_TRUE(state.save());
    }
    const Played run = autoplay("--level 0 --vehicle 2 --data-dir " + dir.str());
    ASSERT_EQ(run.r.exitCode, 0) << run.r.output;
    ASSERT_TRUE(run.found) << run.r.output;
    EXPECT_TRUE(has(run.r.output, "on the way: bought truck 2 for 5000 coins")) << run.r.output;
    EXPECT_EQ(run.coinsBefore, 10000);
    // The price comes off before the drive and the reward is added after it: 10000 less 5000
    // leaves 5000 plus the reward.
    EXPECT_EQ(run.coinsAfter, 10000 - 5000 + run.reward);
    EXPECT_EQ(savedInt(dir, "TotalCoins"), 10000 - 5000 + run.reward);
    EXPECT_EQ(savedInt(dir, "Vehicle2"), 1);
    EXPECT_EQ(savedInt(dir, "SelectedVehicle"), 2);
}

TEST(AutoplayFromLaunch, ALockedLevelAndALockedTruckAreUnlockedByTheirAdverts) {
    TempDir dir;
    // Both arguments are zero-based, but the output counts levels from one and trucks from zero,
    // so level 1 is reported as "level 2" and truck 1 as "truck 1".
    const Played run = autoplay("--level 1 --vehicle 1 --data-dir " + dir.str());
    ASSERT_EQ(run.r.exitCode, 0) << run.r.output;
    EXPECT_TRUE(has(run.r.output, "unlocked level 2 by advert, unlocked truck 1 by advert")) << run.r.output;
    EXPECT_EQ(run.coinsAfter, run.reward) << "an advert unlock costs no coins";
    EXPECT_EQ(savedInt(dir, "Vehicle1"), 1);
    EXPECT_EQ(savedInt(dir, "SelectedLevel"), 1);
    // Level 2 was the highest unlocked, so finishing it opens level 3.
    EXPECT_EQ(savedInt(dir, "UnlockedLevelsCount"), 3);
}

}  // namespace
}  // namespace hw::test
