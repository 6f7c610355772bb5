// The level choice panel of the real MainMenu scene: which levels and which unlock offer a
// stored count shows (bad counts included), unlocking never takes a level back, a locked
// level's button takes no click, and Next stores the pick and loads the gameplay once.

#include <ostream>

#include "menus/MenuFixture.h"
#include "menus/SelectionSceneButtons.h"
#include "platform/kit/LevelButton.h"

namespace hw::test {
namespace {

// The two prefixes below end in a space because the level number is appended to them: kRow + "3"
// names "Level 3". They are built from this string, so it has to be defined first.
const std::string kPanel = "MenuCanvas/LevelsSelection";
const std::string kRow = kPanel + "/Styles/Row/Level ";
const std::string kOffer = kPanel + "/WatchAds/Unlock ";

class LevelSelection : public MenuFixture {
protected:
    // Stores a profile so that the scene skips the first-run set-up, then swaps the panels by hand
    // instead of clicking through the menu. A test that needs a certain unlock count must store it
    // before this call. The two frames let the panel show its state.
    void open() {
        state().setInt("PlayerProfiles", 1);
        loadScene("MainMenu");
        find("MenuCanvas/MainMenu")->setActive(false);
        engine->find("MenuCanvas")->findChild("LevelsSelection")->setActive(true);
        frames(2);
    }
    SelectionSceneButtons& panel() { return component<SelectionSceneButtons>(kPanel); }
    bool locked(int level) { return component<LevelButton>(kRow + std::to_string(level)).isLocked(); }
    // The level whose unlock offer is on screen, 0 when none is.
    int offered() {
        // Goes through all the offers even after one is found, so that a second visible offer
        // fails the test.
        int which = 0;
        for (int n = 2; n <= 5; ++n)
            if (shown(kOffer + std::to_string(n))) {
                EXPECT_EQ(which, 0) << "two unlock offers at once";
                which = n;
            }
        return which;
    }
};

// One stored count and what the panel must make of it. -100 marks "nothing stored" on the way in
// and "text left alone" on the way out, so it cannot be used as a real count; the negative case
// uses -3.
struct CountCase {
    const char* label;
    bool text;
    int stored;       // -100: absent
    int unlocked;     // levels shown unlocked
    int offer;        // level offered for an advert, 0 for none
    int storedAfter;  // -100: the text stays
};

// GoogleTest prints the label through this operator when a case fails.
std::ostream& operator<<(std::ostream& out, const CountCase& c) { return out << c.label; }

class StoredCount : public LevelSelection, public ::testing::WithParamInterface<CountCase> {};

TEST_P(StoredCount, ShowsItsLevelsUnlockedAndTheOneOfferThatFits) {
    const CountCase& c = GetParam();
    if (c.text)
        state().setString("UnlockedLevelsCount", "lots");
    else if (c.stored != -100)
        state().setInt("UnlockedLevelsCount", c.stored);
    open();
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(locked(level), level > c.unlocked) << "level " << level;
    EXPECT_EQ(offered(), c.offer);
    EXPECT_EQ(state().getInt("TotalLevels"), 5);
    // A text value must survive the visit unchanged, although the panel treats it as one unlocked
    // level.
    if (c.storedAfter == -100) {
        EXPECT_EQ(state().getString("UnlockedLevelsCount"), "lots");
    } else {
        EXPECT_EQ(state().getInt("UnlockedLevelsCount"), c.storedAfter);
    }
}

// Absent, 0 and -3 are all raised to 1 in the store, since the first level is open in every case.
// A count of 9 shows five levels and no offer but stays 9 in the store. In between, the offer is
// the level after the last unlocked one: 3 unlocked offers 4.
INSTANTIATE_TEST_SUITE_P(
    Counts, StoredCount,
    ::testing::Values(CountCase{"EmptyStore", false, -100, 1, 2, 1}, CountCase{"Zero", false, 0, 1, 2, 1},
                      CountCase{"One", false, 1, 1, 2, 1}, CountCase{"Two", false, 2, 2, 3, 2},
                      CountCase{"Three", false, 3, 3, 4, 3}, CountCase{"Four", false, 4, 4, 5, 4},
                      CountCase{"All", false, 5, 5, 0, 5}, CountCase{"MoreThanAll", false, 9, 5, 0, 9},
                      CountCase{"Negative", false, -3, 1, 2, 1}, CountCase{"Text", true, 0, 1, 2, -100}),
    [](const ::testing::TestParamInfo<CountCase>& p) { return std::string(p.param.label); });

TEST_F(LevelSelection, AnOlderUnlockNeverLowersTheCount) {
    state().setInt("UnlockedLevelsCount", 4);
    open();
    // A plain assignment would set the count to 2 and lock levels 3 and 4 again. Both the stored
    // count and the panel's own copy must keep the higher value.
    panel().Unlock2ndLevel();
    EXPECT_EQ(state().getInt("UnlockedLevelsCount"), 4);
    EXPECT_EQ(panel().UnlockedLevelsCount, 4);
    EXPECT_EQ(offered(), 5);
    EXPECT_FALSE(locked(4));
}

TEST_F(LevelSelection, TheOffersWalkUpOneLevelAtATimeAndVanishAtTheEnd) {
    open();
    for (int n = 2; n <= 5; ++n) {
        // Asserted before the click, so that a missing offer stops the walk at the step that
        // broke.
        ASSERT_EQ(offered(), n);
        ASSERT_TRUE(click(kOffer + std::to_string(n)));
        frames(2);
        EXPECT_FALSE(locked(n));
        EXPECT_EQ(state().getInt("UnlockedLevelsCount"), n);
    }
    EXPECT_EQ(offered(), 0);
    // After a restart of the scene the count holds.
    open();
    for (int level = 1; level <= 5; ++level) EXPECT_FALSE(locked(level));
    EXPECT_EQ(offered(), 0);
}

TEST_F(LevelSelection, ALockedLevelsButtonTakesNoClick) {
    open();
    // Picks the first level beforehand, so an accepted click on level 3 would be seen as a change
    // of sLevelNo from 0 to 2.
    panel().LevelDidSelected(0);
    EXPECT_FALSE(click(kRow + "3"));
    EXPECT_EQ(panel().sLevelNo, 0);
    EXPECT_EQ(text(kRow + "3/State"), "LOCKED");
    EXPECT_EQ(text(kRow + "1/State"), "UNLOCKED");
}

TEST_F(LevelSelection, NextStoresThePickAndASecondPressWhileLoadingIsIgnored) {
    state().setInt("UnlockedLevelsCount", 3);
    open();
    ASSERT_TRUE(click(kRow + "3"));
    // The pick is a zero-based index, so level 3 is stored as 2.
    EXPECT_EQ(panel().sLevelNo, 2);
    panel().NextButtonPressed();
    EXPECT_EQ(state().getInt("SelectedLevel"), 2);
    ASSERT_TRUE(engine->scenes().backgroundLoad());
    EXPECT_EQ(engine->scenes().backgroundLoad()->sceneName(), "GamePlay");
    // Changes the pick while the load is running. Had the second press been accepted,
    // SelectedLevel would become 0, so the 2 expected below proves that it was ignored.
    panel().LevelDidSelected(0);
    panel().NextButtonPressed();
    EXPECT_EQ(state().getInt("SelectedLevel"), 2) << "the second press stored its pick";
    EXPECT_EQ(count("Next ignored"), 1);
    EXPECT_EQ(count("was replaced"), 0);
    // At most 600 steps, so a load that never finishes fails the check below instead of hanging
    // the run.
    for (int i = 0; i < 60 * 10 && engine->scenes().active().name() != "GamePlay"; ++i) engine->step();
    EXPECT_EQ(engine->scenes().active().name(), "GamePlay");
}

TEST_F(LevelSelection, BackReturnsToTheMainMenu) {
    open();
    ASSERT_TRUE(click(kPanel + "/BackButton"));
    frames(2);
    EXPECT_TRUE(shown("MenuCanvas/MainMenu"));
    EXPECT_FALSE(shown(kPanel));
}

}  // namespace
}  // namespace hw::test
