// The two images of the advert services that cover the game: the loading overlay's backdrop
// (up only during a countdown) and the black image behind the banners (up only while a
// full-screen advert or its countdown is on).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// ---- the backdrop ----

TEST(AdServicesPart, NothingCoversTheSceneUntilACountdownStarts) {
    // No fixture is used here, so the test registers the types and installs the simulated network
    // itself, both before the scene that needs them is loaded.
    registerAdsTestTypes();
    LogCapture log;
    Engine engine(headlessConfig());
    adsdk::installSimulatedAdNetwork(engine, steadyNetwork());
    std::string error;
    // The services' own asset is pulled into a one-object scene, so the start state checked is
    // that of the part itself and not of the fixture's scene.
    ASSERT_TRUE(loadSceneText(engine, R"({"name": "PartHolder",
        "objects": [{"include": "parts/AdServices.json", "inline": true}]})",
                              error, std::filesystem::path(HAULWAY_ASSET_DIR) / "scenes"))
        << error;
    engine.step();
    GameObject* services = engine.find("AdServices");
    ASSERT_NE(services, nullptr);
    // Each path is asserted to exist before its state is read, so a renamed child fails with its
    // path in the message and not with a null access.
    for (const char* path : {"AdsCanvas/Backdrop", "AdsCanvas/TimerPanel", "AdsCanvas/BannerBlack"}) {
        const GameObject* o = services->findChild(path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_FALSE(o->activeInHierarchy()) << path << " is up at start";
    }
    test::require<AdsController>(*services).ShowInterstitialAd_Loading_Admob(0);
    engine.step();
    EXPECT_TRUE(services->findChild("AdsCanvas/Backdrop")->activeInHierarchy());
}

TEST_F(AdsTest, TheFacadeHidesABackdropLeftActiveInTheScene) {
    // Checks the premise: with no "active" key the backdrop is left on by the scene, so only the
    // facade can have hidden it. The indices go by position, so reordering the scene's children
    // breaks this line.
    ASSERT_FALSE(scene["objects"][0]["children"][0]["children"][1].contains("active"));  // Backdrop
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(object("Overlay/Backdrop").activeSelf());
    EXPECT_FALSE(panel().activeSelf());
}

// ---- the black image behind the banners ----

class ExpiringAdvertTest : public AdsTest {
protected:
    // The helper that makes the settings is static because it runs as an argument of the base
    // constructor, before this object exists.
    ExpiringAdvertTest() : AdsTest(headlessConfig(), expiring()) {}
    static adsdk::AdNetworkSettings expiring() {
        adsdk::AdNetworkSettings s = steadyNetwork();
        s.expirySeconds = 5;
        return s;
    }
    bool blackImage() { return object("Overlay/BannerBlack").activeSelf(); }
};

TEST_F(ExpiringAdvertTest, ATapOnAnExpiredAdvertLeavesTheBlackImageOff) {
    const std::vector<std::pair<const char*, std::function<void(AdsController&, CallbackCounts&)>>> taps = {
        {"rewarded",
         [](AdsController& f, CallbackCounts& c) { f.ShowRewardedAd_Admob(0, c.reward(), c.failed()); }},
        {"rewarded interstitial",
         [](AdsController& f, CallbackCounts& c) {
             f.ShowRewardedInterstitialAd_Admob(0, c.reward(), c.failed());
         }},
    };
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    for (const auto& [name, tap] : taps) {
        SCOPED_TRACE(name);
        // Loads are spaced out at start: wait until both held adverts are past their expiry.
        runSeconds(6);
        // An advert past its expiry is still held. That makes the tap meet an expired advert and
        // not an empty slot.
        ASSERT_TRUE(manager().holdsAd(AdFormat::Rewarded, 0) ||
                    manager().holdsAd(AdFormat::RewardedInterstitial, 0));
        // The two formats are summed, so a show of either one after the tap would be noticed. The
        // totals carry over between taps, hence the comparison with a value taken just before.
        const int shows =
            network.stats(AdFormat::Rewarded).shows + network.stats(AdFormat::RewardedInterstitial).shows;
        CallbackCounts counts;
        tap(facade(), counts);
        engine->step();
        EXPECT_EQ(
            network.stats(AdFormat::Rewarded).shows + network.stats(AdFormat::RewardedInterstitial).shows,
            shows);
        EXPECT_FALSE(blackImage()) << "black image on with no advert up";
        // The counts are new for each tap, so one failure means that this tap was answered, and
        // answered once.
        EXPECT_EQ(counts.failures, 1);
        // A second look three seconds later catches an image that is raised only after the first
        // step.
        runSeconds(3);
        EXPECT_FALSE(blackImage());
    }
}

TEST_F(AdsTest, TheBlackImageIsUpExactlyWhileARewardedAdvertIs) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    CallbackCounts counts;
    facade().ShowRewardedAd_Admob(0, counts.reward(), counts.failed());
    // No step is run after the request: the advert and the black image must both be up by the time
    // the call returns.
    ASSERT_EQ(onScreen(), AdFormat::Rewarded);
    EXPECT_TRUE(object("Overlay/BannerBlack").activeSelf());
    ASSERT_TRUE(stepUntil(*engine, [&] { return !onScreen(); }));
    // The close gets one more step to take effect before the image and the counts are read.
    engine->step();
    EXPECT_FALSE(object("Overlay/BannerBlack").activeSelf());
    EXPECT_EQ(counts.rewards, 1);
    EXPECT_EQ(counts.failures, 0);
}

}  // namespace
}  // namespace hw::test
