#pragma once
// The component that talks to the AdMob SDK. For each format (banner, interstitial,
// rewarded, rewarded interstitial, app open) it keeps the configured units, the unit ids in
// use, the adverts the SDK returned and per-slot flags; it loads, shows, hides and destroys
// adverts per slot, reloads after an advert closes and hides banners while a full-screen
// advert is up. Lives beside the ad facade, which copies its switches in at creation.
//
// Slots are fixed at set-up: every list of a format has one entry per configured unit and
// never grows. A slot number outside them is refused with a warning.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdUnits.h"
#include "ads/AdsRemoteConfig.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/Advert.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hw {

namespace adsdk {
class AdSdk;
}

class AdmobManager : public Component {
public:
    using Callback = std::function<void()>;
    using LocalClock = std::chrono::system_clock;

    Ref<AdsRemoteConfig> _firebaseRemoteConfigHandler;
    // Set once the unit ids have been entered as remote-config defaults.
    static bool DictUpdated;
    // Raised just before a full-screen advert is shown, and when one closes or fails to show.
    Event FullScreenAd_Shown;
    Event FullScreenAd_Closed;
    bool _UseMediation = false;
    bool _ExtraErrorLogs = false;
    bool _UseRemoteConfig = false;
    // Carried as configuration; nothing reads them.
    std::string Android_AppId;
    std::string IOS_AppId;
    // Copied from the facade at its creation.
    bool _TestMode = true;
    bool _adsRemoved = false;
    bool _adsRemovedAll = false;
    bool StopShowingAdsOnLowEndDevices = false;
    int minRamSize_GB = 1;
    float deviceRam = 0;  // megabytes
    // Below the memory threshold: every load and show of every format is refused.
    bool lowRam = false;
    // Export map of the remote unit-id parameters with their built-in ids.
    std::map<std::string, std::string> tempdict;

    std::vector<std::shared_ptr<adsdk::BannerView>> _bannerViews;
    advanced Advanced;
    std::vector<bool> _bannerLoaded;
    // The game wants the slot visible.
    std::vector<bool> _bannerShowing;
    // Hidden for a full-screen advert; shown again when it closes.
    std::vector<bool> _bannerShowingForAllADs;
    std::vector<std::string> _BannerAdId;
    std::vector<_bannerAd> _BannerAdUnit;

    std::vector<std::shared_ptr<adsdk::InterstitialAd>> _interstitialAd;
    std::vector<std::string> InterstitialAdId;
    // Busy flags: set when a load is requested; cleared when it fails or returns nothing,
    // and when the advert closes or fails to show. A successful load leaves it set.
    std::vector<bool> isLoadingInterstitialAd;
    std::vector<_InterstitialAd> _InterstitialAdUnit;

    std::vector<std::shared_ptr<adsdk::RewardedAd>> _rewardedAd;
    std::vector<std::string> RewardedAdId;
    std::vector<bool> isLoadingRewardedAd;
    std::vector<_RewardedAd> _RewardedAdUnit;

    std::vector<std::shared_ptr<adsdk::RewardedInterstitialAd>> _rewardedInterstitialAd;
    std::vector<std::string> RewardedInterstitialAdId;
    std::vector<bool> isLoadingRewardedInterstitialAd;
    std::vector<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;

    // App-open state. The epoch stands for "long ago" (min() would overflow a subtraction).
    std::chrono::seconds TIMEOUT = std::chrono::hours(4);
    LocalClock::time_point _expireTime{};
    bool CanShowAppOpen = false;
    bool CanShowAppOpenAtStartup = false;
    std::vector<std::shared_ptr<adsdk::AppOpenAd>> _appOpenAd;
    std::vector<std::string> _AppOpenAdId;
    bool isShowingAppopen = false;
    std::vector<bool> isLoadingAppopenAd;
    std::vector<_appOpen> _AppOpenAdUnit;
    bool startStuffLoaded = false;
    LocalClock::time_point _lastAppOpenAdShownTime{};
    std::chrono::milliseconds _appOpenDebounceTime = std::chrono::seconds(2);

    void onFirstRun() override;
    void onApplicationQuit() override;

    // Writes "###ADMOB### " + text + " ###ADMOB###" when the facade exists and its DebugMode
    // is set; errorLog changes nothing.
    void PrintStatus(const std::string& _string, bool errorLog = false) const;

    // ---- start-up ----
    // Events on the main thread, the per-format set-up, then the SDK start.
    void StartFunctions();
    // The per-format set-up (banner, interstitial, rewarded, rewarded interstitial, app
    // open), once.
    void StartStuff();
    // Starts the SDK; its completion starts the first loading.
    void InitializeAdsSdk();
    // First loading: one request per interstitial, rewarded and rewarded-interstitial slot,
    // 2 real seconds apart.
    Routine InitiliazeAdUnits();

    // ---- banners ----
    void Show_BannerAd(int index);
    void Hide_BannerAd(int index);
    void Destroy_BannerAd(int index);
    void LoadAndShow_BannerAd(int index);
    void LoadAndShow_BannerAd_UPDATED(int index);
    void HideActiveBanners();
    void HideActiveBannersForAppOpen();
    void ShowActiveBanners();

    // ---- full-screen formats ----
    void RequestAndLoadInterstitialAd(int index);
    void ShowInterstitialAd(int index);
    void DestroyInterstitialAd(int index);
    void RequestAndLoadRewardedAd(int index);
    void ShowRewardedAd(int index, Callback _reward, Callback _failed);
    void DestroyRewardedAd(int index);
    void RequestAndLoadRewarded_InterstitalAd(int index);
    void ShowRewardedInterstitalAd(int index, Callback _reward, Callback _failed);
    void DestroyRewarded_InterstitalAd(int index);

    // ---- app open ----
    void LoadAppOpenAd(int index);
    void ShowAppOpenAdIfAvailable(int index);
    void DestroyAppOpenAd(int index);

    // ---- paid events ----
    // Every paid event of every format and slot comes through here.
    void ReportAdPaid(adsdk::AdFormat format, int index, const std::optional<adsdk::AdValue>& value);

    // ---- read by the facade ----
    // Slots set up for the format (0 before the set-up has run).
    int slotCount(adsdk::AdFormat format) const;
    // The full-screen slot holds an advert object (whether it can still show is asked at
    // show time). False for banners and for slots that do not exist.
    bool holdsAd(adsdk::AdFormat format, int index) const;

private:
    adsdk::AdSdk& sdk();
    // False, with a warning naming the operation, when `index` is not a slot of the format.
    bool checkSlot(const char* operation, adsdk::AdFormat format, int index) const;
    void logLoadErrorDetails(const adsdk::LoadAdError& error) const;
    // Per-format set-up steps.
    void setUpBanners();
    void setUpInterstitials();
    void setUpRewarded();
    void setUpRewardedInterstitials();
    void setUpAppOpen();
    // The ids in use for a format's units: the sample id in test mode, else the trimmed
    // Android id of each unit.
    template <typename Unit>
    std::vector<std::string> buildIds(adsdk::AdFormat format, const std::vector<Unit>& units) const;

    void onBannerLoaded(int index);
    void onBannerLoadFailed(int index, const adsdk::LoadAdError& error);
    void subscribeInterstitial(int index, adsdk::InterstitialAd& ad);
    void subscribeRewarded(int index, adsdk::RewardedAd& ad);
    void subscribeRewardedInterstitial(int index, adsdk::RewardedInterstitialAd& ad);
    // What closing or failing to show does to a rewarded or rewarded-interstitial slot.
    void rewardedSlotDone(adsdk::AdFormat format, int index);
};

// Trims leading and trailing white space.
std::string trimmedId(const std::string& id);

}  // namespace hw
