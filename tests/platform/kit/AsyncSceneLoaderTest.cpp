// The loading screen of a background scene load: shown at once, counting up, and giving way
// to the new scene.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/kit/AsyncSceneLoader.h"
#include "platform/kit/KitTypes.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Loads a second scene in the background from a small menu scene and watches the loading panel
// frame by frame. The fixture builds both scenes in code, loads the menu and fetches its loader.
// Most tests then call loadScene and let runUntilSwitched step the engine, noting label and bar
// until the active scene changes.
class AsyncSceneLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        registerKitTypes();
        engine.scenes().setBuildList({
            {"Menu",
             {},
             [](Engine& e) {
                 auto& ui = e.createObject("UI");
                 auto& panel = e.createObject("LoadingPanel", &ui);
                 // Starts switched off. The tests find the panel by path and take a null result to
                 // mean it is inactive, so a hit after loadScene shows that the loader switched it
                 // on.
                 panel.setActive(false);
                 auto& label = e.createObject("Percent", &panel).addComponent<Text>();
                 auto& bar = e.createObject("Bar", &panel).addComponent<Image>();
                 bar.type = ImageType::Filled;
                 bar.fillAmount = 0.f;
                 auto& l = ui.addComponent<AsyncSceneLoader>();
                 l.loadingPanel = &panel;
                 l.progressText = &label;
                 l.progressFill = &bar;
             }},
            {"GamePlay", {}, [](Engine& e) { e.createObject("GameThing"); }},
        });
        engine.scenes().load("Menu");
        engine.step();
        loader = engine.find("UI")->getComponent<AsyncSceneLoader>();
        ASSERT_NE(loader, nullptr);
    }

    struct Seen {
        std::vector<std::string> texts;  // each frame until the switch
        std::vector<float> fills;
        // Stays -1 if the scene never switched within the frame limit, so tests check it before
        // trusting the rest.
        int switchFrame = -1;
    };
    // Looks for the switch before reading the panel, since the menu's objects need not be there
    // once GamePlay is active. The first entry is taken before any step, so it holds what
    // loadScene itself put up. One entry is added per step, so a switch at frame 60 leaves 60
    // texts.
    Seen runUntilSwitched(int maxFrames = 600) {
        Seen seen;
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (engine.scenes().active().name() == "GamePlay") {
                seen.switchFrame = frame;
                break;
            }
            seen.texts.push_back(test::require<Text>(engine, "UI/LoadingPanel/Percent").text);
            seen.fills.push_back(test::require<Image>(engine, "UI/LoadingPanel/Bar").fillAmount);
            engine.step();
        }
        return seen;
    }

    Engine engine{test::headlessConfig()};
    AsyncSceneLoader* loader = nullptr;
};

TEST_F(AsyncSceneLoaderTest, ShowsRisingPercentagesThenSwitches) {
    engine.time().setTimeScale(0.f);  // loading from a paused game
    loader->loadScene("GamePlay");
    EXPECT_TRUE(engine.find("UI/LoadingPanel") != nullptr);
    // No step has run since the scale was set to 0, so loadScene itself restores it.
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.f);

    const Seen seen = runUntilSwitched();
    ASSERT_GE(seen.switchFrame, 0) << "the scene never switched";
    ASSERT_GE(seen.texts.size(), 3u);
    EXPECT_EQ(seen.texts.front(), "0%");
    EXPECT_EQ(seen.texts.back(), "100%");
    EXPECT_FLOAT_EQ(seen.fills.back(), 1.f);
    // Below any percentage, so a first 0 passes. Repeats are allowed, as several frames may show
    // the same number.
    int previous = -1;
    for (const std::string& t : seen.texts) {
        ASSERT_EQ(t.back(), '%');
        const int n = std::atoi(t.c_str());
        EXPECT_GE(n, previous) << t;
        previous = n;
    }
    // Some step between 0 and 100 was shown.
    EXPECT_NE(std::find_if(seen.texts.begin(), seen.texts.end(),
                           [](const std::string& t) { return t != "0%" && t != "100%"; }),
              seen.texts.end());
    EXPECT_NE(engine.find("GameThing"), nullptr);
}

TEST_F(AsyncSceneLoaderTest, QuickLoadWaitsOutTheMinimumTime) {
    loader->minimumSeconds = 1.f;
    loader->loadScene("GamePlay");
    const Seen seen = runUntilSwitched();
    // 60 frames of 1/60 s before the screen may go.
    ASSERT_GE(seen.switchFrame, 60);
    // Three frames of slack for the switch after the minimum time.
    EXPECT_LE(seen.switchFrame, 63);
    EXPECT_EQ(seen.texts.back(), "100%");
}

TEST_F(AsyncSceneLoaderTest, LoaderKeptAcrossScenesTakesItsScreenDown) {
    // Kept, the UI object outlives the menu scene, so `loader` may still be read after the switch.
    engine.keepAcrossScenes(*engine.find("UI"));
    loader->loadScene("GamePlay");
    ASSERT_GE(runUntilSwitched().switchFrame, 0);
    // runUntilSwitched returns as soon as it sees the new scene; this gives the loader a further
    // frame to hide its panel.
    engine.step();
    EXPECT_EQ(engine.find("UI/LoadingPanel"), nullptr);
    EXPECT_FALSE(loader->isLoading());
}

TEST_F(AsyncSceneLoaderTest, UnknownSceneLeavesTheScreenDown) {
    loader->loadScene("NoSuchScene");
    EXPECT_FALSE(loader->isLoading());
    // Time for a late switch or panel to show up, if the refused load had left anything running.
    engine.runFrames(10);
    EXPECT_EQ(engine.find("UI/LoadingPanel"), nullptr);  // still inactive
    EXPECT_EQ(engine.scenes().active().name(), "Menu");
}

}  // namespace
}  // namespace hw
