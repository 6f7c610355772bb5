// The main menu's settings panel: stored volumes, the control scheme picked and stored on
// close (and back to touch buttons at each start), reset, closing over a paused game, and
// both quality selectors with what they store and apply.

#include "menus/MenuFixture.h"
#include "menus/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/vehicle/DrivingControls.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// The panel is inactive until open(), so paths below it resolve only from then on; component()
// throws for them before that.
constexpr const char* kPanel = "MenuCanvas/Settings";

// Runs on the real MainMenu scene. Most checks compare three things: the saved entry, the live
// system it drives and what the panel shows.
class SettingsPanel : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        loadScene("MainMenu");
    }
    // Only the saved entries survive this. The engine and its scene are new, so any reference to a
    // component taken earlier is dead afterwards.
    void restart() {
        start(true);
        loadScene("MainMenu");
    }
    void open() {
        // The closed panel is inactive and cannot be found by its full path, so it is reached
        // through the canvas. The two frames let its components start, which is when the sliders
        // and the detail toggles take their values.
        engine->find("MenuCanvas")->findChild("Settings")->setActive(true);
        frames(2);
    }
    std::string at(const std::string& rest) const { return std::string(kPanel) + "/" + rest; }
    Settings& settings() { return component<Settings>("MenuController"); }
    AudioSource& music() { return component<AudioSource>("MenuMusic"); }
    // A sound of a panel that is not open.
    AudioSource& coinSound() {
        // Reached through the canvas for the same reason. Being in a closed panel, this sound
        // shows that a volume change also gets to inactive objects.
        return test::require<AudioSource>(*engine->find("MenuCanvas")->findChild("DailyRewards/CoinSound"));
    }
    // Gives the lit scheme in the numbering of the stored "Controller" entry: 0 touch, 1 steering,
    // 2 tilt. None lit or more than one gives -2, which matches no scheme: with Touch and Tilt
    // both lit the count is 2 and the result -2. The panel has to be open, or nothing is found.
    int highlighted() {
        int on = -1, count = 0;
        for (int i = 0; i < 3; ++i) {
            static const char* names[] = {"Touch", "Steering", "Tilt"};
            if (find(at(std::string("Controls/") + names[i] + "/Highlight"))) {
                on = i;
                ++count;
            }
        }
        return count == 1 ? on : -2;
    }
    // The scheme in force in the driving controls, which can differ from the saved entry and from
    // the highlight until the panel closes.
    int scheme() { return int(engine->system<DrivingControls>().controlScheme()); }
    // One level for the whole engine, set by both quality selectors, so it shows whichever applied
    // last.
    int quality() { return engine->system<QualitySettings>().level(); }
};

TEST_F(SettingsPanel, AFirstStartSetsHalfMusicAndALaterStartKeepsTheStoredVolume) {
    EXPECT_EQ(state().getInt("First"), 1);
    EXPECT_FLOAT_EQ(state().getFloat("bgMusic"), 0.5f);
    EXPECT_FLOAT_EQ(music().volume, 0.5f);
    open();
    EXPECT_FLOAT_EQ(component<Slider>(at("Music/Slider")).value, 0.5f);
    // 0.8 differs from the first start's 0.5, so the checks after the restart can tell a kept
    // volume from a default written again.
    component<Slider>(at("Music/Slider")).setValue(0.8f);
    EXPECT_FLOAT_EQ(music().volume, 0.8f) << "the music follows its slider";
    restart();
    EXPECT_FLOAT_EQ(state().getFloat("bgMusic"), 0.8f);
    EXPECT_FLOAT_EQ(music().volume, 0.8f);
}

TEST_F(SettingsPanel, TheEffectsSliderSetsTheSoundsButNotTheMusic) {
    open();
    component<Slider>(at("Effects/Slider")).setValue(0.25f);
    EXPECT_FLOAT_EQ(state().getFloat("Sound"), 0.25f);
    EXPECT_FLOAT_EQ(coinSound().volume, 0.25f);
    // 0.5 is the value the first start set, so the effects slider has left the music alone.
    EXPECT_FLOAT_EQ(music().volume, 0.5f);
}

// One control button, the scheme number it stands for, and whether the click alone already saves
// it.
struct SchemeCase {
    const char* button;
    int scheme;
    bool storedAtOnce;  // the advert variant stores at once
};

// gtest finds this by argument-dependent lookup and uses it to print the parameter, so it has to
// stay in the type's namespace.
void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.button; }

class SchemeChoice : public SettingsPanel, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeChoice, IsStoredOnCloseAndBackToTouchAtTheNextStart) {
    open();
    ASSERT_TRUE(click(at(std::string("Controls/") + GetParam().button)));
    EXPECT_EQ(highlighted(), GetParam().scheme);
    // Before closing, the highlight has moved but the entry normally has not: Tilt shows 2 while 0
    // is stored. Steering has already stored its 1.
    EXPECT_EQ(state().getInt("Controller"), GetParam().storedAtOnce ? GetParam().scheme : 0);
    ASSERT_TRUE(click(at("CloseButton")));
    EXPECT_FALSE(shown(kPanel));
    EXPECT_EQ(state().getInt("Controller"), GetParam().scheme);
    EXPECT_EQ(scheme(), GetParam().scheme);
    restart();
    // The restart carries the saved entries over, so a 0 here means the start itself put the
    // scheme back, unlike the volumes, which it keeps.
    EXPECT_EQ(state().getInt("Controller"), 0);
    EXPECT_EQ(scheme(), 0);
    open();
    EXPECT_EQ(highlighted(), 0);
}

INSTANTIATE_TEST_SUITE_P(Schemes, SchemeChoice,
                         ::testing::Values(SchemeCase{"Touch", 0, false}, SchemeCase{"Steering", 1, true},
                                           SchemeCase{"Tilt", 2, false}),
                         [](const ::testing::TestParamInfo<SchemeCase>& p) {
                             return std::string(p.param.button);
                         });

TEST_F(SettingsPanel, ResetBringsFullVolumesAndTouchButtonsEvenForAPickNotYetStored) {
    open();
    component<Slider>(at("Music/Slider")).setValue(0.1f);
    component<Slider>(at("Effects/Slider")).setValue(0.2f);
    // This pick is pending only. If the reset changed just the saved entry, the pending 2 would be
    // written when the panel closes; the checks after the close button guard against that.
    ASSERT_TRUE(click(at("Controls/Tilt")));
    ASSERT_TRUE(click(at("ResetButton")));
    EXPECT_FLOAT_EQ(state().getFloat("bgMusic"), 1.f);
    EXPECT_FLOAT_EQ(state().getFloat("Sound"), 1.f);
    EXPECT_FLOAT_EQ(component<Slider>(at("Music/Slider")).value, 1.f);
    EXPECT_FLOAT_EQ(music().volume, 1.f);
    EXPECT_FLOAT_EQ(coinSound().volume, 1.f);
    EXPECT_EQ(state().getInt("Controller"), 0);
    EXPECT_EQ(state().getInt("SwapControl"), 0);
    EXPECT_EQ(highlighted(), 0) << "the highlight follows the reset";
    EXPECT_FALSE(find(at("Controls/Steering/AdBadge")));
    ASSERT_TRUE(click(at("CloseButton")));
    EXPECT_EQ(state().getInt("Controller"), 0) << "closing after a reset keeps touch buttons";
    EXPECT_EQ(scheme(), 0);
}

TEST_F(SettingsPanel, ClosingResumesTimeUnlessAPauseScreenIsOpen) {
    open();
    engine->time().setTimeScale(0.f);
    // Called directly, so time is the only thing under test and no frame runs before the scale is
    // read.
    settings().CloseSettings();
    EXPECT_FLOAT_EQ(engine->time().timeScale(), 1.f);

    // A small scene takes the menu's place, with a screens handler that knows a pause screen and a
    // settings component that knows its panel.
    loadText(R"({"name": "Paused", "objects": [
        {"name": "Screens", "components": [{"type": "GameplayScreensHandler", "fields": {"PauseScreen": "/PauseScreen"}}]},
        {"name": "PauseScreen"},
        {"name": "Panel"},
        {"name": "Settings", "components": [{"type": "Settings", "fields": {"settingsPanel": "/Panel"}}]}]})");
    GameObject* pause = nullptr;
    // Walks the root objects instead of using find(), so that the pause screen turns up even if it
    // is inactive by now; it is then switched on explicitly.
    for (GameObject* o : engine->scenes().active().roots())
        if (o->name() == "PauseScreen") pause = o;
    ASSERT_NE(pause, nullptr);
    pause->setActive(true);
    engine->time().setTimeScale(0.f);
    component<Settings>("Settings").CloseSettings();
    EXPECT_FLOAT_EQ(engine->time().timeScale(), 0.f) << "the pause screen's resume restarts time";
    // The pause screen only holds back the restart of time; the panel closes all the same.
    EXPECT_FALSE(component<Settings>("Settings").settingsPanel->activeSelf());
}

TEST_F(SettingsPanel, AnEmptyStoreShowsHighOnTheButtonsAndPicksToggleOne) {
    // There are two selectors with a key each. The buttons under "GameQuality" apply their level
    // as the menu starts, before the panel has been opened; the toggles under "QualityLevel"
    // follow when it opens and bring the level from 2 to 1.
    EXPECT_EQ(state().getInt("GameQuality"), 2);
    EXPECT_EQ(quality(), 2);
    open();
    EXPECT_TRUE(find(at("Quality/High/Selected")));
    EXPECT_FALSE(find(at("Quality/Low/Selected")));
    EXPECT_TRUE(component<Toggle>(at("Detail/Medium")).isOn);
    EXPECT_EQ(state().getInt("QualityLevel"), 1);
    EXPECT_EQ(quality(), 1) << "the selector that starts later wins";
}

TEST_F(SettingsPanel, TheQualityButtonsStoreAndApplyTheirLevel) {
    open();
    ASSERT_TRUE(click(at("Quality/Low")));
    EXPECT_EQ(state().getInt("GameQuality"), 0);
    EXPECT_EQ(quality(), 0);
    // Looks at a real setting of the level as well as its number: the lowest level draws no
    // shadows.
    EXPECT_FALSE(engine->system<QualitySettings>().current().shadows);
    EXPECT_TRUE(find(at("Quality/Low/Selected")));
    EXPECT_FALSE(find(at("Quality/High/Selected")));
    ASSERT_TRUE(click(at("Detail/High")));
    EXPECT_EQ(state().getInt("QualityLevel"), 2);
    EXPECT_EQ(quality(), 2);
    restart();
    // The panel is closed after the restart, so only the buttons' key has been applied: 0,
    // although the toggles' key still holds 2.
    EXPECT_EQ(quality(), 0) << "the stored level applies as the menu starts";
}

TEST_F(SettingsPanel, NoToggleOnStoresNothing) {
    open();
    // Stores 2 first, which differs from the 1 of an empty store, so that a fall back to the
    // default would show.
    ASSERT_TRUE(click(at("Detail/High")));
    auto& group = component<QualitySettingsToggleGroup>(at("Detail"));
    // Without this the group is meant to keep one toggle on. The toggles are then cleared without
    // notification, so no callback stores anything before SetValue() is called.
    group.toggleGroup->allowSwitchOff = true;
    for (auto& t : group.AllToggles) t->setIsOnWithoutNotify(false);
    EXPECT_EQ(group.GetSelectedToggleIndex(), -1);
    group.SetValue();
    EXPECT_EQ(state().getInt("QualityLevel"), 2) << "-1 is never stored";
    EXPECT_EQ(quality(), 2);
}

// A key, the level saved under it and the level that must be in force afterwards, within 0 to 2.
struct StoredQuality {
    const char* key;
    int stored;
    int applied;
};

void PrintTo(const StoredQuality& c, std::ostream* os) { *os << c.key << "=" << c.stored; }

class OutOfRangeQuality : public SettingsPanel, public ::testing::WithParamInterface<StoredQuality> {};

TEST_P(OutOfRangeQuality, IsClampedWithALineAndLeftAsStored) {
    state().setInt(GetParam().key, GetParam().stored);
    // The buttons' key is read as the menu starts, so it takes a restart. The toggles' key is read
    // when the panel opens, and SetUp() has not opened it yet.
    if (std::string(GetParam().key) == "GameQuality") {
        restart();
    } else {
        open();
    }
    EXPECT_EQ(quality(), GetParam().applied);
    // The buttons' key is left as it was; the toggles store the level they show.
    EXPECT_EQ(state().getInt(GetParam().key),
              std::string(GetParam().key) == "GameQuality" ? GetParam().stored : GetParam().applied);
    // The log lines are collected across the restart, so this also shows that the first start,
    // with its valid level, wrote no such line.
    EXPECT_EQ(count("quality level"), 1);
}

// Both selectors bring a number that is too high down to 2, but they treat negative ones
// differently: -1 under "GameQuality" gives 2, -3 under "QualityLevel" gives 0. Afterwards the
// first key still holds 9 or -1, while the second holds the level applied.
INSTANTIATE_TEST_SUITE_P(Stored, OutOfRangeQuality,
                         ::testing::Values(StoredQuality{"GameQuality", 9, 2},
                                           StoredQuality{"GameQuality", -1, 2},
                                           StoredQuality{"QualityLevel", 7, 2},
                                           StoredQuality{"QualityLevel", -3, 0}));

}  // namespace
}  // namespace hw::test
