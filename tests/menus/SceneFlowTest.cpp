// Moving between scenes: the counting splash, the timed loading screen (also entered while
// the game stands paused, and holding back a load a button started), the custom start-up
// load and its refusals, the back key, first visits and the level caption.

#include <set>

#include <ostream>

#include "menus/MenuFixture.h"
#include "menus/SceneFlow.h"
#include "platform/kit/AsyncSceneLoader.h"
#include "platform/ui/Image.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Scenes built from text, so that a test can put any small scene at any build index.
SceneEntry textScene(std::string name, std::string json) {
    // The text is captured by value because the entry holds on to the lambda and runs it at a
    // later load, when this function's argument is gone.
    return {std::move(name), {}, [json](Engine& e) {
                std::string error;
                // An ASSERT here would only leave the lambda, so an exception carries the parser's
                // message out to whoever runs the entry.
                if (!loadSceneText(e, json, error)) throw std::runtime_error(error);
            }};
}

// Serves the entries "Next" and "Target" alike. The tests compare the active scene's name with the
// entry's name, so the name inside this text does not matter to them.
const char* kEmpty = R"({"name": "Next", "objects": [{"name": "Marker"}]})";

// Adds nothing to the base: a test either swaps in its own build list or, like the scene buttons
// test, keeps the real one that start() loaded.
class SceneFlow : public MenuFixture {};

TEST_F(SceneFlow, SplashCountsWholePercentagesToOneHundredThenLoadsIndexOneOnce) {
    // The order sets the build indices: the splash is 0, and "Next" is 1, the index the splash has
    // to load when its count ends.
    engine->scenes().setBuildList({
        textScene("Splash", R"({"name": "Splash", "objects": [{"name": "Canvas",
            "components": [{"type": "Canvas"}], "children": [{"name": "Count",
            "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "countingSplash",
                            "fields": {"countTxt": "/Canvas/Count"}}]}]}]})"),
        textScene("Next", kEmpty),
    });
    ASSERT_TRUE(engine->scenes().load(0));
    std::vector<int> seen;
    int loads = 0;
    // Filters by name so that the splash's own arrival is not counted. It is registered before the
    // first step, so no arrival of "Next" can slip past it.
    engine->scenes().addLoadedListener([&](const Scene& s) {
        if (s.name() == "Next") ++loads;
    });
    // 420 steps are seven seconds at the sixty frames a second that seconds() assumes. The loop
    // does not stop at the switch, so a second load of "Next" would still be counted.
    for (int i = 0; i < 60 * 7; ++i) {
        engine->step();
        // Once "Next" is in, the label is no longer found and the remaining rounds only step the
        // engine.
        if (GameObject* c = find("Canvas/Count")) {
            const std::string t = test::require<Text>(*c).text;
            // An empty label has to be skipped first: back() on an empty string is undefined and
            // stoi would throw.
            if (t.empty()) continue;
            ASSERT_EQ(t.back(), '%') << t;
            // stoi stops at the percent sign, so "42%" reads as 42.
            const int v = std::stoi(t);
            // A label can stand for several frames, so only changes are kept: 0, 0, 1, 1 becomes
            // 0, 1. A drop from 5 to 4 is a change too and is kept for the order check below.
            if (seen.empty() || seen.back() != v) seen.push_back(v);
        }
    }
    ASSERT_FALSE(seen.empty());
    // Either 0 or 1 is accepted, because the label is first read after a step has already run.
    EXPECT_LE(seen.front(), 1) << "the count starts at its beginning";
    EXPECT_EQ(seen.back(), 100);
    // Numbers may be skipped between two frames, but each recorded one must be larger than the one
    // before it.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "the count went back";
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(count("Counter animation complete!"), 1);
    EXPECT_EQ(engine->scenes().active().name(), "Next");
}

// A loading scene in front of "Target": the screen and its load, with the bar and label.
std::string loadingScene(float loadingTime) {
    // "Screen" starts inactive so that each test decides when the count begins. Its "SceneName" of
    // 1 is a build index, so "Target" has to stand second in the list. The time is pasted in as
    // plain digits: 3.f becomes 3.000000, a valid JSON number.
    return R"({"name": "Loading", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [
          {"name": "Percent", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image",
              "fields": {"type": "Filled", "fillAmount": 0}}]},
          {"name": "Screen", "active": false, "components": [{"type": "LoadingScreen", "fields": {
              "progressText": "/Canvas/Percent", "fillImage": "/Canvas/Fill", "SceneName": 1,
              "loadingTime": )" +
           std::to_string(loadingTime) + R"(}}]}]}]})";
}

// Leaves every test standing in the "Loading" scene with the screen not yet active, so that the
// frames counted by runToSwitch() begin at the activation.
class LoadingScreenRun : public MenuFixture {
protected:
    void SetUp() override {
        // The base goes first, since it creates the engine whose build list is replaced next.
        MenuFixture::SetUp();
        engine->scenes().setBuildList({textScene("Loading", loadingScene(3.f)), textScene("Target", kEmpty)});
        ASSERT_TRUE(engine->scenes().load(0));
        // As in loadScene(), two steps bring the scene up and run its first frame, after which its
        // objects can be found.
        frames(2);
    }
    // Frames until the target scene is in, with the last label and fill seen before it.
    int runToSwitch(std::string& lastText, float& lastFill, int maxFrames = 60 * 10) {
        // Label and fill are read before each step, because the step that brings "Target" in takes
        // the loading canvas away. What remains in the two references is therefore the last state
        // before the switch. The result is the number of steps taken, counted from 1.
        for (int i = 1; i <= maxFrames; ++i) {
            if (GameObject* p = find("Canvas/Percent")) lastText = test::require<Text>(*p).text;
            if (GameObject* f = find("Canvas/Fill")) lastFill = test::require<Image>(*f).fillAmount;
            engine->step();
            if (engine->scenes().active().name() == "Target") return i;
        }
        // With the default limit this means 600 steps without a switch. Being negative, it fails
        // the lower bounds that the callers check.
        return -1;
    }
};

TEST_F(LoadingScreenRun, ReachesOneHundredPercentAndAFullBarBeforeTheSwitch) {
    // engine->find() returns active objects only, so the inactive screen is reached through its
    // active parent.
    engine->find("Canvas")->findChild("Screen")->setActive(true);
    std::string lastText;
    float lastFill = 0;
    const int framesToSwitch = runToSwitch(lastText, lastFill);
    ASSERT_GT(framesToSwitch, 0) << "the loading screen never let the scene in";
    EXPECT_EQ(lastText, "100%");
    EXPECT_FLOAT_EQ(lastFill, 1.f);
    // The scene itself is read in a few frames; the screen still counts the full three seconds.
    EXPECT_GE(framesToSwitch, 3 * 60);
    // Three seconds are 180 steps; up to 183 leaves three frames for the switch itself.
    EXPECT_LE(framesToSwitch, 3 * 60 + 3);
}

TEST_F(LoadingScreenRun, EnteredWhileTheGameIsPausedItStillCountsToTheEnd) {
    // With a time scale of 0 scaled time stands still, so a count that ran on it would never end.
    // The screen has to measure its three seconds independently of the scale.
    engine->time().setTimeScale(0.f);
    engine->find("Canvas")->findChild("Screen")->setActive(true);
    std::string lastText;
    float lastFill = 0;
    ASSERT_GT(runToSwitch(lastText, lastFill), 0) << "stuck at " << lastText << " with the game paused";
    EXPECT_EQ(lastText, "100%");
}

TEST_F(LoadingScreenRun, HoldsBackTheLoadAButtonStartedInsteadOfReplacingIt) {
    // The level choice's Next starts the load and shows the screen in the same click.
    auto started = engine->scenes().loadAsync(1);
    // The load is already under way here, so the screen has to take hold of that one. Starting its
    // own for the same index would displace the button's load, which the check for "was replaced"
    // in the log rules out.
    engine->find("Canvas")->findChild("Screen")->setActive(true);
    std::string lastText;
    float lastFill = 0;
    const int framesToSwitch = runToSwitch(lastText, lastFill);
    // A result of -1, when the target never came in, fails this bound as well.
    EXPECT_GE(framesToSwitch, 3 * 60) << "the button's load switched in before the screen was done";
    EXPECT_TRUE(started->isDone());
    EXPECT_EQ(count("was replaced"), 0);
}

TEST_F(SceneFlow, ALoadingTimeOfZeroLetsTheSceneInAtOnce) {
    engine->scenes().setBuildList({textScene("Loading", loadingScene(0.f)), textScene("Target", kEmpty)});
    ASSERT_TRUE(engine->scenes().load(0));
    frames(2);
    engine->find("Canvas")->findChild("Screen")->setActive(true);
    // With nothing to count, only the scene manager's own minimum of frames holds the switch back;
    // three more steps are allowed on top of it.
    frames(SceneManager::kMinAsyncFrames + 3);
    EXPECT_EQ(engine->scenes().active().name(), "Target");
}

// One value under the start-up key and the scene it must lead to. Here `logs` tells whether the
// line about falling back to the main menu is expected.
struct StoredScene {
    const char* name;
    bool storeText;  // false: an integer under the key
    // In the integer case the text only decides whether anything is written; the number stored is
    // fixed in the test.
    std::string stored;
    const char* expected;
    bool logs;
};

// gtest prints a parameter through this operator, so a failure shows the case's name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const StoredScene& c) { return out << c.name; }

class CustomStartUpLoad : public MenuFixture, public ::testing::WithParamInterface<StoredScene> {};

TEST_P(CustomStartUpLoad, LoadsOnlyScenesOfTheBuildListElseTheMainMenu) {
    const StoredScene& c = GetParam();
    if (c.storeText)
        state().setString("KRAVSceneToLoadName", c.stored);
    else if (!c.stored.empty())
        state().setInt("KRAVSceneToLoadName", 7);
    ASSERT_TRUE(engine->scenes().load("Preloader"));
    // Stops as soon as the expected scene is active and gives up after 480 steps, eight seconds;
    // the check below then reports the scene that was reached instead.
    for (int i = 0; i < 60 * 8 && engine->scenes().active().name() != c.expected; ++i) engine->step();
    EXPECT_EQ(engine->scenes().active().name(), c.expected);
    // Separates the two ways into the main menu: asked for by name it logs nothing, as a fallback
    // it logs exactly one line.
    EXPECT_EQ(count("loading MainMenu"), c.logs ? 1 : 0);
}

// The first field of each row becomes part of the test's name, where gtest does not accept slashes
// or dots. That is why the path rows carry a worded label.
INSTANTIATE_TEST_SUITE_P(
    Names, CustomStartUpLoad,
    ::testing::Values(StoredScene{"Absent", true, "", "MainMenu", true},
                      StoredScene{"AdsTestScene", true, "AdsTestScene", "AdsTestScene", false},
                      StoredScene{"MainMenu", true, "MainMenu", "MainMenu", false},
                      StoredScene{"AFilePath", true, "scenes/Sample.json", "MainMenu", true},
                      StoredScene{"OutsideTheAssets", true, "../../../etc/passwd", "MainMenu", true},
                      StoredScene{"NoSuchScene", true, "Garage", "MainMenu", true},
                      StoredScene{"AnInteger", false, "7", "MainMenu", true}),
    [](const ::testing::TestParamInfo<StoredScene>& p) { return std::string(p.param.name); });

TEST_F(SceneFlow, FirstVisitShowsItsObjectOnceAndNeverAgainAlsoAfterARestart) {
    // "Hint" is inactive in the text, so it can only be shown if the component switched it on.
    // Each load builds it inactive again, which makes the later visits a fair check.
    const char* scene = R"({"name": "Garage", "objects": [
        {"name": "Hint", "active": false},
        {"name": "Marker", "components": [{"type": "FirstTimeSceneLoad", "fields": {"OnLoad": "/Hint"}}]}]})";
    engine->scenes().setBuildList({textScene("Garage", scene)});
    ASSERT_TRUE(engine->scenes().load(0));
    frames(2);
    EXPECT_TRUE(shown("Hint"));
    // The visit is remembered under the scene's own name, so that name must not clash with another
    // saved key.
    EXPECT_EQ(state().getInt("Garage"), 1);
    ASSERT_TRUE(engine->scenes().load(0));
    frames(2);
    EXPECT_FALSE(shown("Hint"));
    // A new engine with the old saved entries stands for a restart of the game. start() also
    // installs the real build list, so the small one has to be set again.
    start(true);
    engine->scenes().setBuildList({textScene("Garage", scene)});
    ASSERT_TRUE(engine->scenes().load(0));
    frames(2);
    EXPECT_FALSE(shown("Hint"));
}

TEST_F(SceneFlow, LevelCaptionShowsTheStoredIndexAsStored) {
    const char* scene =
        R"({"name": "Caption", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"},
                                                     {"type": "RefreshLevelNoOnStart"}]}]}]})";
    engine->scenes().setBuildList({textScene("Caption", scene)});
    ASSERT_TRUE(engine->scenes().load(0));
    frames(2);
    // Nothing is stored yet, which reads as 0. The caption shows that number without adding one.
    EXPECT_EQ(text("Canvas/Level"), "Level 0");
    state().setInt("SelectedLevel", 3);
    // The changed index is looked for after a fresh load; the test does not ask a caption already
    // on screen to follow it.
    ASSERT_TRUE(engine->scenes().load(0));
    frames(2);
    EXPECT_EQ(text("Canvas/Level"), "Level 3");
}

TEST_F(SceneFlow, SceneButtonsLoadTheirScenes) {
    // The handler sits beside a SceneLoader on the same object here; the second half of the test
    // drives a SceneLoader alone. Both targets come from the real build list, which is left in
    // place.
    loadText(R"({"name": "Buttons", "objects": [{"name": "Menu",
        "components": [{"type": "SceneLoader"}, {"type": "MainMenuHandler"}]}]})");
    component<MainMenuHandler>("Menu").LoadAdsTestSceneWithLoadingScreen();
    frames(2);
    EXPECT_EQ(engine->scenes().active().name(), "AdsTestScene");
    engine->scenes().load("Sample");
    frames(2);
    loadText(
        R"({"name": "Buttons", "objects": [{"name": "Menu", "components": [{"type": "SceneLoader"}]}]})");
    component<SceneLoader>("Menu").LoadScene("TruckSample");
    frames(2);
    EXPECT_EQ(engine->scenes().active().name(), "TruckSample");
}

}  // namespace
}  // namespace hw::test
