#pragma once
// The ad SDK as the game's ad code sees it: start-up, request configuration, banner views,
// full-screen loads, consent, and the application's foreground/background notification.
// One SDK per engine; game code reaches it through adSdk(engine). Main thread only; every
// callback and event arrives through the engine's main-thread queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/ads/Advert.h"
#include "platform/ads/Consent.h"

namespace hw {
class Engine;
}

namespace hw::adsdk {

using InitializationCallback = std::function<void(const std::optional<InitializationStatus>& status)>;

class AdSdk {
public:
    virtual ~AdSdk() = default;

    // Advert events are raised on the main thread (the game always asks for this).
    virtual void setRaiseAdEventsOnMainThread(bool onMainThread) = 0;
    // Starts the SDK; the callback receives the start status, or none when the start failed.
    virtual void initialize(InitializationCallback onComplete) = 0;
    virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual const RequestConfiguration& requestConfiguration() const = 0;

    virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void loadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void loadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<RewardedAd> onLoaded) = 0;
    virtual void loadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                            LoadCallback<RewardedInterstitialAd> onLoaded) = 0;
    virtual void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                               LoadCallback<AppOpenAd> onLoaded) = 0;

    virtual ConsentInformation& consentInformation() = 0;
    virtual ConsentForm& consentForm() = 0;

    // Raised when the application goes to the background or comes back to the foreground.
    SdkEvent<AppState> onAppStateChanged;
};

// This engine's SDK: the one installed for it, else one made by the default factory.
// Throws std::logic_error when neither exists.
AdSdk& adSdk(Engine& engine);
// The SDK for this engine; it must outlive the engine's use of it (engine systems do).
void installAdSdk(Engine& engine, AdSdk& sdk);
// Makes the SDK of an engine that has none installed; set once by the services' registration.
void setDefaultAdSdkFactory(std::function<AdSdk&(Engine&)> factory);

}  // namespace hw::adsdk
