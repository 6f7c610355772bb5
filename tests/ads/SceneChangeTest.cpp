// A scene that holds the advert services again (the bench reloading itself, a menu scene
// with its own copy) brings a duplicate facade that destroys itself. The scene's buttons were
// bound to that duplicate; their calls must reach the facade and manager that survive.

#include <string>

#include "AdsFixture.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

struct BoundCall {
    const char* component;
    const char* op;
    int slot;  // the banner slot the call asks to show
};

class SceneChangeTest : public AdsTest, public testing::WithParamInterface<BoundCall> {
protected:
    // The fixture's services plus a button wired to them, as the bench has.
    std::string benchScene() {
        Json s = scene;
        const BoundCall& c = GetParam();
        s["objects"].push_back({{"name", "Bench"},
                                {"children",
                                 {{{"name", "Tap"},
                                   {"components",
                                    {{{"type", "Button"},
                                      {"fields",
                                       {{"onClick",
                                         {{{"object", "/AdServices"},
                                           {"component", c.component},
                                           {"op", c.op},
                                           {"arg", c.slot}}}}}}}}}}}}});
        return s.dump();
    }
};

TEST_P(SceneChangeTest, ButtonsOfTheNewSceneReachTheSurvivingServices) {
    const std::string text = benchScene();
    auto build = [text](Engine& e) {
        std::string error;
        if (!loadSceneText(e, text, error)) ADD_FAILURE() << error;
    };
    engine->scenes().setBuildList({{"Start", {}, build}, {"Bench", {}, build}});
    ASSERT_TRUE(engine->scenes().load(0));
    engine->step();
    AdsController* survivor = AdsController::Instance;
    ASSERT_NE(survivor, nullptr);
    AdmobManager* survivingManager = survivor->_admobManager.get();
    ASSERT_NE(survivingManager, nullptr);

    survivor->scenechange();  // the bench's "Scene change" button: build index 1
    runSeconds(1);
    ASSERT_EQ(AdsController::Instance, survivor);
    GameObject* tap = engine->find("Bench/Tap");
    ASSERT_NE(tap, nullptr);
    log.clear();
    test::require<Button>(*tap).onClick.invoke();
    EXPECT_EQ(log.count("is gone; call skipped"), 0);
    EXPECT_TRUE(survivingManager->_bannerShowing[static_cast<size_t>(GetParam().slot)]);
}

INSTANTIATE_TEST_SUITE_P(Calls, SceneChangeTest,
                         testing::Values(BoundCall{"AdsController", "ShowBannerAd_Admob", 0},
                                         BoundCall{"AdmobManager", "Show_BannerAd", 1}),
                         [](const testing::TestParamInfo<BoundCall>& param) {
                             return std::string(param.param.component);
                         });

}  // namespace
}  // namespace hw::test
