#pragma once
// A start-up scene with the ad facade, the AdMob manager and the loading overlay, built from
// JSON on an engine whose ad SDK is the simulated network. Tests patch the JSON before
// building it, step frames and read objects, the network and the log.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/register.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/analytics/JsonlAnalytics.h"
#include "support/TestSupport.h"

namespace hw::test {

using Json = nlohmann::json;
using adsdk::AdFormat;

// Counts how often its object was switched on and off (the overlay panel's visits).
class ActivityProbe : public Component {
public:
    int enabled = 0;
    int disabled = 0;
    void onEnabled() override { ++enabled; }
    void onDisabled() override { ++disabled; }
};

inline void registerAdsTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerUiTypes();
    registerAdsTypes();
    TypeRegistry::instance().component<ActivityProbe>("ActivityProbe");
}

// Well-formed ids that are not the network's sample ids.
inline std::string unitId(int n) { return "ca-app-pub-1234567890123456/" + std::to_string(1000000000 + n); }

inline Json adsFixtureScene() {
    return Json::parse(R"({
  "name": "AdsFixture",
  "objects": [
    {"name": "AdServices",
     "components": [
       {"type": "AdsController", "fields": {
          "TestMode": true, "DebugMode": true, "_admobManager": "AdServices",
          "adPriority": ["AdMob"],
          "_LoadingAdStuff": {
            "_Timer_Panel": "AdServices/Overlay/TimerPanel",
            "_FullScreenBackGround": "AdServices/Overlay/Backdrop",
            "_CountdownDisplay": "AdServices/Overlay/TimerPanel/Counter",
            "LoadingType_Integer": "AdServices/Overlay/TimerPanel/Counter",
            "LoadingType_Bar": "AdServices/Overlay/TimerPanel/BarView",
            "Loading_Bar": "AdServices/Overlay/TimerPanel/BarView",
            "BlackBackgroundImageForBanners": "AdServices/Overlay/BannerBlack"}}},
       {"type": "AdmobManager", "fields": {
          "_BannerAdUnit": [
            {"ANDROID": "ca-app-pub-1234567890123456/2000000000", "_AdPosition": "Bottom", "adSize": "Banner"},
            {"ANDROID": "ca-app-pub-1234567890123456/2000000001", "_AdPosition": "Top", "adSize": "adaptiveSize"},
            {"ANDROID": "ca-app-pub-1234567890123456/2000000002", "_AdPosition": "Center", "adSize": "MediumRectangle"}],
          "_InterstitialAdUnit": [{"ANDROID": "ca-app-pub-1234567890123456/3000000000"}],
          "_RewardedAdUnit": [{"ANDROID": "ca-app-pub-1234567890123456/4000000000"}],
          "_RewardedInterstitalAdUnit": [{"ANDROID": "ca-app-pub-1234567890123456/5000000000"}],
          "Advanced": {"HideAllBannersWhenFullScreenAdShown": true}}}],
     "children": [
       {"name": "Overlay", "children": [
         {"name": "TimerPanel", "components": [{"type": "ActivityProbe"}], "children": [
           {"name": "Counter", "components": [{"type": "Text"}]},
           {"name": "BarView", "components": [{"type": "Slider"}]}]},
         {"name": "Backdrop"},
         {"name": "BannerBlack", "active": false}]}]}
  ]
})");
}

inline adsdk::AdNetworkSettings steadyNetwork() {
    adsdk::AdNetworkSettings s;
    s.latencyMinSeconds = s.latencyMaxSeconds = 0.25;
    s.fullScreenSeconds = 3;
    s.sdkStart.seconds = 0.25;
    // A returning user: the stored consent allows adverts, so the SDK starts at once.
    s.consent.stored = adsdk::StoredConsent::Obtained;
    return s;
}

class AdsTest : public testing::Test {
protected:
    // `config` and `settings` let a fixture run another clock or network.
    explicit AdsTest(const EngineConfig& config = headlessConfig(),
                     const adsdk::AdNetworkSettings& settings = steadyNetwork())
        : engine(std::make_unique<Engine>(config)),
          network(adsdk::installSimulatedAdNetwork(*engine, settings)),
          analytics(analytics::installRecordingAnalytics(*engine)) {
        registerAdsTestTypes();
    }

    Json scene = adsFixtureScene();
    Json& facadeFields() { return scene["objects"][0]["components"][0]["fields"]; }
    Json& managerFields() { return scene["objects"][0]["components"][1]["fields"]; }
    Json& overlayFields() { return facadeFields()["_LoadingAdStuff"]; }

    LogCapture log;
    std::unique_ptr<Engine> engine;
    adsdk::SimulatedAdNetwork& network;
    analytics::RecordingAnalytics& analytics;

    void build() {
        std::string error;
        ASSERT_TRUE(loadSceneText(*engine, scene.dump(), error)) << error;
    }
    // Builds the scene as the start-up scene (build index 0) and runs the first frame.
    void startAsStartUpScene() {
        const std::string text = scene.dump();
        engine->scenes().setBuildList({{"AdsFixture", {}, [text](Engine& e) {
                                            std::string error;
                                            if (!loadSceneText(e, text, error)) ADD_FAILURE() << error;
                                        }}});
        ASSERT_TRUE(engine->scenes().load(0));
        engine->step();
        ASSERT_NE(engine->find("AdServices"), nullptr);
    }
    // Builds and runs the first frame: the manager's set-up has run, no load has gone out.
    void start() {
        ASSERT_NO_FATAL_FAILURE(build());
        engine->step();
    }
    // Builds and waits until the first loading has filled every full-screen slot 0.
    void startLoaded() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(stepUntil(*engine, [&] {
            return manager().holdsAd(AdFormat::Interstitial, 0) && manager().holdsAd(AdFormat::Rewarded, 0) &&
                   manager().holdsAd(AdFormat::RewardedInterstitial, 0);
        }));
    }

    AdsController& facade() { return test::require<AdsController>(*engine, "AdServices"); }
    AdmobManager& manager() { return test::require<AdmobManager>(*engine, "AdServices"); }
    GameObject& object(const std::string& path) {
        GameObject* root = engine->find("AdServices");
        GameObject* o = path.empty() ? root : root->findChild(path);
        if (!o) throw std::logic_error("no object AdServices/" + path + " in the fixture");
        return *o;
    }
    GameObject& panel() { return object("Overlay/TimerPanel"); }
    std::string counter() { return test::require<Text>(object("Overlay/TimerPanel/Counter")).text; }
    float bar() { return test::require<Slider>(object("Overlay/TimerPanel/BarView")).value; }

    void runSeconds(double seconds) { engine->runFrames(static_cast<uint64_t>(seconds * 60.0 + 0.5)); }
    bool stepUntil(Engine& e, const std::function<bool()>& done, int maxFrames = 3000) {
        return test::stepUntil(e, done, maxFrames);
    }
    std::optional<AdFormat> onScreen() const {
        if (auto v = network.currentFullScreen()) return v->format;
        return std::nullopt;
    }
    bool bannerVisible(int slot) {
        const auto& view = manager()._bannerViews[static_cast<size_t>(slot)];
        return view && view->isVisible() && view->isLoaded();
    }
    int loads(AdFormat format) const { return network.stats(format).loadRequests; }
};

// Counts the calls of reward and failure callbacks.
struct CallbackCounts {
    int rewards = 0;
    int failures = 0;
    AdsController::Callback reward() {
        return [this] { ++rewards; };
    }
    AdsController::Callback failed() {
        return [this] { ++failures; };
    }
};

}  // namespace hw::test
