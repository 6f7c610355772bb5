// The remote services part in the shipped scenes: the start-up scene holds it beside the
// advert services configured as a released game, and loading that scene again keeps one of
// each service with the values it has.

#include "RemoteConfigFixture.h"
#include "app/Setup.h"

namespace hw::test {
namespace {

// The constructor prepares the engine before a test loads a scene: types first, then the simulated
// adverts, the recording analytics and the build list. The log is declared ahead of the engine, so
// it is constructed first and destroyed last.
class ServicesSceneTest : public testing::Test {
protected:
    ServicesSceneTest() : engine(headlessConfig()) {
        app::registerAllTypes();
        adsdk::installSimulatedAdNetwork(engine, steadyNetwork());
        analytics::installRecordingAnalytics(engine);
        app::loadBuildList(engine);
        // This static flag outlives a test, so it is cleared here and again in the destructor;
        // otherwise a test could start with the state its predecessor left.
        AdmobManager::DictUpdated = false;
    }
    ~ServicesSceneTest() override { AdmobManager::DictUpdated = false; }

    // The condition is tested before the first step, so one that already holds costs no frame. The
    // limit of 20 seconds is wall time and is looked at only between steps; running out gives
    // false, which the callers assert on.
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.step();
        }
        return true;
    }

    LogCapture log;
    Engine engine;
};

TEST_F(ServicesSceneTest, TheStartUpSceneRunsTheRemoteStartUpAsReleased) {
    ASSERT_EQ(engine.scenes().buildIndexOf("Startup"), 0);
    ASSERT_TRUE(engine.scenes().load(0));
    engine.step();
    AdsController* facade = AdsController::Instance;
    ASSERT_NE(facade, nullptr);
    EXPECT_FALSE(facade->TestMode);
    AdmobManager* manager = facade->_admobManager.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->_UseRemoteConfig);
    ASSERT_NE(FirebaseRemoteConfigHandler::Instance, nullptr);
    EXPECT_EQ(manager->_firebaseRemoteConfigHandler.get(), FirebaseRemoteConfigHandler::Instance);
    ASSERT_TRUE(
        runUntil([&] { return manager->InterstitialAdId[0] == "ca-app-pub-0000000000000000/2000000010"; }));
    // The null test comes first because the switches' instance may not exist yet in the early
    // frames; the condition then simply stays false.
    ASSERT_TRUE(runUntil(
        [&] { return FirebaseBoolManager::Instance && !FirebaseBoolManager::Instance->BoolValues.empty(); }));
    EXPECT_TRUE(FirebaseBoolManager::LevelComplete());
    EXPECT_FALSE(FirebaseBoolManager::AppOpenAfterInter());
}

TEST_F(ServicesSceneTest, LoadingTheStartUpSceneAgainKeepsOneOfEachService) {
    ASSERT_TRUE(engine.scenes().load(0));
    ASSERT_TRUE(runUntil(
        [&] { return FirebaseBoolManager::Instance && !FirebaseBoolManager::Instance->BoolValues.empty(); }));
    // These pointers are kept only to compare addresses after the second load, which shows whether
    // the same objects survived.
    FirebaseRemoteConfigHandler* handler = FirebaseRemoteConfigHandler::Instance;
    FirebaseBoolManager* flags = FirebaseBoolManager::Instance;
    AdsController* facade = AdsController::Instance;
    ASSERT_TRUE(engine.scenes().load(0));
    // Ten seconds of engine time at 60 frames a second, so that a second copy of a service would
    // have time to appear or to start a fetch before the checks.
    engine.runFrames(60 * 10);
    EXPECT_EQ(FirebaseRemoteConfigHandler::Instance, handler);
    EXPECT_EQ(FirebaseBoolManager::Instance, flags);
    EXPECT_EQ(AdsController::Instance, facade);
    // The instance pointer could stay the same while a duplicate object sits in the scene, so the
    // objects themselves are counted too.
    EXPECT_EQ(engine.findObjectsOfType<FirebaseBoolManager>(true).size(), 1u);
    EXPECT_TRUE(FirebaseBoolManager::LevelComplete());
    EXPECT_EQ(log.count("📡 Fetching Firebase Remote Config..."), 1)
        << "the surviving switches do not fetch again";
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

}  // namespace
}  // namespace hw::test
