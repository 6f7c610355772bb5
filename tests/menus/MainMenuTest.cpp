// The real MainMenu scene: first run against later runs, the profile pages, the name and age
// as they are stored, pictures from stored indices, the rewarded coins, and the back key on
// each panel.

#include <ostream>
#include "menus/MainMenuScript.h"

#include "menus/MenuFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "services/ads/AdNetworkSettings.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// A plain C string, so each use wraps it in std::string first: two character pointers cannot be
// joined with +.
constexpr const char* C = "MenuCanvas/";

class MainMenu : public MenuFixture {
protected:
    // Looked up again on every call, so tests that load the scene twice do not hold on to the
    // controller of the earlier one.
    MainMenuScript& menu() { return component<MainMenuScript>("MenuController"); }
    // Writes the text straight into the field, without key presses. The found object is used
    // without a null check, so the scene has to be loaded and the name page has to be findable.
    void typeName(const std::string& name) {
        auto& field =
            test::require<InputField>(*find(std::string(C) + "PlayerPrfl/Pages/NamePage/NameField"));
        field.setText(name);
    }
    // The shared part of every profile save, as the name page's buttons reach it.
    void saveName(const std::string& name) {
        // The profile panel is opened first and given a step, because typeName looks the input
        // field up inside it. The step after the save lets the panels settle before a test looks
        // at them.
        menu().ProfileBtnClicked();
        engine->step();
        typeName(name);
        menu().SaveProfiles_Name();
        engine->step();
    }
};

TEST_F(MainMenu, FirstRunShowsPrivacyAndProfileAndAddsTheBonusToTheSecondTallyOnly) {
    loadScene("MainMenu");
    EXPECT_TRUE(shown(std::string(C) + "PrivacyPolicy"));
    EXPECT_TRUE(shown(std::string(C) + "PlayerPrfl"));
    EXPECT_FALSE(shown(std::string(C) + "MainMenu"));
    EXPECT_EQ(state().getInt("Coins"), 500);
    // The two coin keys are separate tallies: the bonus of 500 goes to "Coins", and "TotalCoins"
    // is not even created.
    EXPECT_FALSE(state().hasKey("TotalCoins"));
    EXPECT_EQ(state().getInt("firstTime"), 1);
    EXPECT_EQ(count("first time"), 1);
    // Later runs add nothing; without a saved profile the set-up comes again.
    loadScene("MainMenu");
    // Still 500 and not 1000: the stored firstTime flag holds the bonus back on the second load.
    EXPECT_EQ(state().getInt("Coins"), 500);
    EXPECT_TRUE(shown(std::string(C) + "PlayerPrfl"));
}

TEST_F(MainMenu, ALaterRunWithAProfileGoesStraightToTheMenuWithTheStoredProfile) {
    // These values must be in the store before the scene loads, since the menu is expected to show
    // them with no further input.
    state().setInt("firstTime", 1);
    state().setInt("PlayerProfiles", 1);
    state().setString("PlayerNames", "Ada");
    state().setInt("PlayerAges", 23);
    state().setInt("Avatars", 2);
    loadScene("MainMenu");
    EXPECT_FALSE(shown(std::string(C) + "PrivacyPolicy"));
    EXPECT_FALSE(shown(std::string(C) + "PlayerPrfl"));
    EXPECT_TRUE(shown(std::string(C) + "MainMenu"));
    EXPECT_EQ(text(std::string(C) + "MainMenu/Profile/Name"), "Ada");
    EXPECT_EQ(text(std::string(C) + "MainMenu/Profile/Age"), "23");
    const Image& avatar = component<Image>(std::string(C) + "MainMenu/Profile/Avatar");
    // Pictures are told apart by their colour, so this shows that index 2 was used only as long as
    // the avatar images differ in colour.
    EXPECT_EQ(avatar.color, menu().AvatarImg[2]->color);
    EXPECT_EQ(state().getInt("Coins"), 0) << "the first-run bonus is paid once";
}

TEST_F(MainMenu, TheProfilePagesRunInOrderAndOnlyTheNameSaveCreatesTheProfile) {
    loadScene("MainMenu");
    const std::string pages = std::string(C) + "PlayerPrfl/Pages/";
    ASSERT_TRUE(click(std::string(C) + "PrivacyPolicy/Panel/AcceptButton"));
    EXPECT_TRUE(shown(pages + "NamePage"));
    ASSERT_TRUE(click(std::string(C) + "PlayerPrfl/PageButtons/NameNext"));
    EXPECT_TRUE(shown(pages + "AgePage"));
    EXPECT_FALSE(shown(pages + "NamePage"));
    ASSERT_TRUE(click(std::string(C) + "PlayerPrfl/PageButtons/AgeNext"));
    EXPECT_TRUE(shown(pages + "AvatarPage"));
    EXPECT_FALSE(shown(std::string(C) + "PlayerPrfl/PageButtons/AvatarNext/SaveButton"))
        << "save before a pick";
    ASSERT_TRUE(click(pages + "AvatarPage/Avatar 3"));
    // The number in the object's name is the stored index itself, counted from 0. The pick is
    // stored at once, before any save button is pressed.
    EXPECT_EQ(state().getInt("Avatars"), 3);
    EXPECT_FALSE(shown(pages + "AvatarPage/HelpHand"));
    EXPECT_TRUE(shown(pages + "AvatarPage/Frame 3"));
    EXPECT_FALSE(shown(pages + "AvatarPage/Frame 0"));
    // Leaving the pages without the name save keeps the profile uncreated.
    menu().PanelButtonClick();
    menu().PanelButtonClick();
    engine->step();
    EXPECT_TRUE(shown(std::string(C) + "MainMenu"));
    EXPECT_FALSE(shown(std::string(C) + "PlayerPrfl"));
    // The avatar is already stored by now, but that alone does not count as a profile. Since this
    // value is still 0, the next load shows the set-up pages again.
    EXPECT_EQ(state().getInt("PlayerProfiles"), 0);
    loadScene("MainMenu");
    EXPECT_TRUE(shown(std::string(C) + "PlayerPrfl"));
}

TEST_F(MainMenu, TheAgeCounterStopsAtTwentyFiveAndAtZero) {
    loadScene("MainMenu");
    // More presses than the range is wide, so the counter is driven into each end and has to stay
    // there. The label is checked as well, because SaveProfiles_Age takes the age from that text.
    for (int i = 0; i < 30; ++i) menu().IncreaseCount();
    EXPECT_EQ(menu().countyy, 25);
    EXPECT_EQ(menu().DriverAges->text, "25");
    for (int i = 0; i < 30; ++i) menu().DecreaseCount();
    menu().DecreaseCount();
    EXPECT_EQ(menu().countyy, 0);
    EXPECT_EQ(menu().DriverAges->text, "0");
}

struct NameCase {
    const char* label;
    std::string typed;
    std::string stored;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.label; }

class StoredName : public MainMenu, public ::testing::WithParamInterface<NameCase> {};

// A name is kept as typed, markup included, with two exceptions: a blank one becomes "New User",
// and a longer one is cut to 16 letters. The cut counts letters, not bytes: sixteen trucks take 64
// bytes, and a cut at 16 bytes would leave only four of them.
TEST_P(StoredName, IsStoredAndShownAsThePlayerTypedIt) {
    loadScene("MainMenu");
    saveName(GetParam().typed);
    EXPECT_EQ(state().getString("PlayerNames"), GetParam().stored);
    // The label must show the same text as the store, so the cut and the replacement name have to
    // reach both.
    EXPECT_EQ(menu().Nametxt->text, GetParam().stored);
    EXPECT_FALSE(menu().Nametxt->richText) << "markup in a name would restyle the label";
    EXPECT_EQ(state().getInt("PlayerProfiles"), 1);
}

// The name keeps 16 letters; "é" and "ß" are two bytes each, "🚚" four.
INSTANTIATE_TEST_SUITE_P(
    Names, StoredName,
    ::testing::Values(NameCase{"Plain", "Ada", "Ada"}, NameCase{"Empty", "", "New User"},
                      NameCase{"OnlySpaces", "    ", "New User"},
                      NameCase{"Markup", "<b>Bo</b>", "<b>Bo</b>"},
                      NameCase{"SixteenLetters", "abcdefghijklmnop", "abcdefghijklmnop"},
                      NameCase{"Longer", "abcdefghijklmnopqrst", "abcdefghijklmnop"},
                      NameCase{"MultiByteLetters", "ééééééééééßßßßßßßß", "ééééééééééßßßßßß"},
                      NameCase{"FourByteLetters", "🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚", "🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚🚚"}),
    [](const ::testing::TestParamInfo<NameCase>& p) { return std::string(p.param.label); });

// One text in the age label and the age expected in the store after saving. A result of 30 means
// that the text was refused.
struct AgeCase {
    const char* label;
    std::string typed;
    int stored;  // with 30 stored before
};

std::ostream& operator<<(std::ostream& out, const AgeCase& c) { return out << c.label; }

class StoredAge : public MainMenu, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(StoredAge, OnlyAWholeDecimalNumberReplacesTheStoredAge) {
    state().setInt("PlayerAges", 30);
    loadScene("MainMenu");
    // Written past the counter, whose buttons only reach 0 to 25, so that texts the buttons cannot
    // produce get to the parser too.
    menu().DriverAges->text = GetParam().typed;
    menu().SaveProfiles_Age();
    EXPECT_EQ(state().getInt("PlayerAges"), GetParam().stored);
}

// The whole text has to be a number. Reading only the leading digits would accept "25x" and "2.5",
// skipping blanks would accept " 25", and 99999999999 does not fit a 32-bit int. Zero is a valid
// age and replaces the 30.
INSTANTIATE_TEST_SUITE_P(Ages, StoredAge,
                         ::testing::Values(AgeCase{"Whole", "25", 25}, AgeCase{"Zero", "0", 0},
                                           AgeCase{"TrailingLetter", "25x", 30}, AgeCase{"Empty", "", 30},
                                           AgeCase{"Spaces", " 25", 30}, AgeCase{"Fraction", "2.5", 30},
                                           AgeCase{"Overflow", "99999999999", 30}),
                         [](const ::testing::TestParamInfo<AgeCase>& p) {
                             return std::string(p.param.label);
                         });

// One bad picture index. The number is also stored as the flag in every case, so the text case
// still gives the flag an index out of range, 9.
struct PictureCase {
    const char* label;
    bool text;
    int avatar;
};

std::ostream& operator<<(std::ostream& out, const PictureCase& c) { return out << c.label; }

class StoredPicture : public MainMenu, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(StoredPicture, OutOfRangeOrNotANumberShowsPictureZeroAndSaysSo) {
    state().setInt("PlayerProfiles", 1);
    if (GetParam().text)
        state().setString("Avatars", "blue");
    else
        state().setInt("Avatars", GetParam().avatar);
    state().setInt("Flags", GetParam().avatar);
    loadScene("MainMenu");
    // Four is the first avatar index past the end, as the avatars run from 0 to 3. A bad index
    // falls back to picture 0 and not to the nearest valid one, which for 4 would be 3.
    EXPECT_EQ(component<Image>(std::string(C) + "MainMenu/Profile/Avatar").color, menu().AvatarImg[0]->color);
    EXPECT_EQ(component<Image>(std::string(C) + "MainMenu/Profile/Flag").color, menu().FlagImg[0]->color);
    // At least one message rather than exactly one, so the test does not depend on how often the
    // index is read.
    EXPECT_GE(count("Saved \"Avatars\""), 1);
    EXPECT_TRUE(state().hasKey("Avatars")) << "a bad stored value is not overwritten";
}

INSTANTIATE_TEST_SUITE_P(Indices, StoredPicture,
                         ::testing::Values(PictureCase{"PastTheEnd", false, 4},
                                           PictureCase{"Far", false, 1000},
                                           PictureCase{"Negative", false, -1}, PictureCase{"Text", true, 9}),
                         [](const ::testing::TestParamInfo<PictureCase>& p) {
                             return std::string(p.param.label);
                         });

TEST_F(MainMenu, ModeAndWeatherChoicesAreStoredForTheGameplayScene) {
    loadScene("MainMenu");
    menu().SelectMode(1);
    menu().SetPPForFreeMode();
    menu().SelectWeather(3);
    EXPECT_EQ(state().getInt("SelectedMode"), 1);
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(state().getInt("PlayForFreeMode", -1), 0);
    EXPECT_EQ(state().getInt("SelectedWeather"), 3);
    EXPECT_EQ(count("SelectedMode is 1"), 1);
}

TEST_F(MainMenu, WithoutAnAdvertTheRewardedButtonShowsTheNoticeAndGrantsNothing) {
    loadScene("MainMenu");
    // Set after the load, so the balance is known just before the button is used. No advert
    // network is installed in this test, which is what leads to the notice.
    state().setInt("TotalCoins", 100);
    menu().RewardLoad();
    engine->step();
    EXPECT_TRUE(shown(std::string(C) + "NoAdScreen"));
    EXPECT_EQ(state().getInt("TotalCoins"), 100);
}

TEST_F(MainMenu, AWatchedRewardedAdvertAddsExactlyFiveHundredCoins) {
    adsdk::AdNetworkSettings settings;
    // The network has to be in place before scene 0 loads, because that scene brings up the advert
    // services that use it.
    adsdk::installSimulatedAdNetwork(*engine, settings);
    ASSERT_TRUE(engine->scenes().load(0));  // the start-up scene brings the advert services
    // Steps until the start-up scene has handed over to the menu, 720 steps at most. The assertion
    // below then reports a handover that never came.
    for (int i = 0; i < 60 * 12 && engine->scenes().active().name() != "MainMenu"; ++i) engine->step();
    ASSERT_EQ(engine->scenes().active().name(), "MainMenu");
    seconds(3);  // the rewarded advert loads
    state().setInt("TotalCoins", 100);
    menu().RewardLoad();
    // Time for the advert to play through and pay out. 100 + 500 = 600, so a reward granted twice
    // would show as 1100.
    seconds(20);
    EXPECT_EQ(state().getInt("TotalCoins"), 600);
    EXPECT_FALSE(shown(std::string(C) + "NoAdScreen"));
}

// Every panel a player can be on, and the button path that opens it from the menu.
struct PanelCase {
    const char* label;
    // Button paths below the canvas, pressed in this order from the main menu. An empty list stays
    // on the menu.
    std::vector<std::string> clicks;
    const char* panel;
};

std::ostream& operator<<(std::ostream& out, const PanelCase& c) { return out << c.label; }

class BackKey : public MainMenu, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(BackKey, ReturnsFromEachPanelToTheMainMenu) {
    state().setInt("PlayerProfiles", 1);
    loadScene("MainMenu");
    // Each click depends on the panel opened by the one before, so the first failure ends the test
    // and names the button.
    for (const std::string& c : GetParam().clicks) ASSERT_TRUE(click(std::string(C) + c)) << c;
    ASSERT_TRUE(shown(std::string(C) + GetParam().panel));
    pressBack();
    EXPECT_EQ(engine->scenes().active().name(), "MainMenu");
    EXPECT_TRUE(shown(std::string(C) + "MainMenu"));
    // In the "Menu" case the panel is the main menu itself, which has to stay visible, so the
    // check that the old panel is gone does not apply.
    if (std::string(GetParam().panel) != "MainMenu") {
        EXPECT_FALSE(shown(std::string(C) + GetParam().panel));
    }
    // Both messages must appear exactly once, whichever panel was open, so a single press is not
    // handled twice.
    EXPECT_EQ(count("selectionscene Back1 "), 1);
    EXPECT_EQ(count("selectionscene Back 2"), 1);
}

// The paths range from no click to three. "TruckReady" goes deepest, through mode and showroom,
// and must still return to the main menu in one press, not to the showroom.
INSTANTIATE_TEST_SUITE_P(
    Panels, BackKey,
    ::testing::Values(
        PanelCase{"Menu", {}, "MainMenu"}, PanelCase{"Mode", {"MainMenu/PlayButton"}, "ModeSelection"},
        PanelCase{"Weather", {"MainMenu/WeatherButton"}, "WeatherSelection"},
        PanelCase{"Profile", {"MainMenu/Profile/EditButton"}, "PlayerPrfl"},
        PanelCase{"Levels", {"MainMenu/PlayButton", "ModeSelection/StoryButton"}, "LevelsSelection"},
        PanelCase{"Showroom", {"MainMenu/PlayButton", "ModeSelection/FreeRoamButton"}, "VehicleSelection"},
        PanelCase{"TruckReady",
                  {"MainMenu/PlayButton", "ModeSelection/FreeRoamButton",
                   "VehicleSelection/CarMenu/ContinueButton"},
                  "Truck01_TexturePanel"}),
    [](const ::testing::TestParamInfo<PanelCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace hw::test
