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
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ratio>
#include <string>
#include <vector>

#include "ads/AdUnits.h"
#include "ads/AdmobRemoteIds.h"
#include "ads/AdsRemoteConfig.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/Advert.h"
#include "platform/ads/Consent.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hw {

namespace adsdk {
class AdSdk;
}

// The clock of the app-open debounce and expiry: the engine's real time, in seconds since
// the engine started. Real time keeps running while the game is paused, like the device
// clock, and headless runs with the same seed repeat exactly.
struct AdsRealClock {
    using rep = double;
    using period = std::ratio<1>;
    using duration = std::chrono::duration<double>;
    using time_point = std::chrono::time_point<AdsRealClock>;
    static constexpr bool is_steady = true;
};

// Trims leading and trailing white space.
std::string trimmedId(const std::string& id);

class AdmobManager : public Component {
public:
    using Callback = std::function<void()>;
    using LocalClock = AdsRealClock;
    // The consent gathering's completion; accepted and not called.
    using ConsentDone = std::function<void(const std::string& error)>;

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

    // The full-screen formats keep one entry per slot in each of their lists. The unit id in
    // use (InterstitialAdId and its siblings) is read at every request, so replacing an
    // entry takes effect with the slot's next load.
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

    // App-open state. min() is "long ago": with a floating-point count, now - min() does not
    // overflow.
    LocalClock::duration TIMEOUT = std::chrono::hours(4);
    LocalClock::time_point _expireTime = LocalClock::time_point::min();
    bool CanShowAppOpen = false;
    bool CanShowAppOpenAtStartup = false;
    std::vector<std::shared_ptr<adsdk::AppOpenAd>> _appOpenAd;
    std::vector<std::string> _AppOpenAdId;
    bool isShowingAppopen = false;
    std::vector<bool> isLoadingAppopenAd;
    std::vector<_appOpen> _AppOpenAdUnit;
    bool startStuffLoaded = false;
    LocalClock::time_point _lastAppOpenAdShownTime = LocalClock::time_point::min();
    LocalClock::duration _appOpenDebounceTime = std::chrono::seconds(2);

    void onEnabled() override;
    void onDisabled() override;
    void onFirstRun() override;
    void onApplicationQuit() override;
    void onDestroyed() override;

    // Writes "###ADMOB### " + text + " ###ADMOB###", a debug-level line, when the facade
    // exists and its DebugMode is set; errorLog changes nothing.
    void PrintStatus(const std::string& _string, bool errorLog = false) const;

    // ---- start-up ----
    // Events on the main thread, the per-format set-up, then either the memory test and
    // consent at once or, with remote unit ids, the remote-config handler first.
    void StartFunctions();
    // The per-format set-up (banner, interstitial, rewarded, rewarded interstitial, app
    // open), once.
    void StartStuff();
    // ---- remote unit ids (AdmobRemoteIds.cpp) ----
    // Enters every unit id as an in-app default of the remote-config handler.
    void StartRemoteConfigAdUnits();
    // Listener of the handler's update: with remote unit ids on and test mode off, replaces
    // the Android ids in use; on the remote path the memory test and consent step follow.
    void RemoteConfigUpdate();
    void AssignRemoteConfigValues();
    // Makes tempdict anew: every remote parameter with its built-in id.
    void JsonDataUpdate();
    void UpdateJsonData();
    // The ids configured in the scene, trimmed, kept from the set-up on.
    const BuiltInAdIds& builtInIds();
    // The remote path goes on to the memory test and consent step; once, whichever of the
    // handler's outcomes (an update, a failure, a start-up that ended without either) comes.
    void ContinueAfterRemoteConfig(const char* why);
    // The memory test, then consent. Also heard on a remote-config fetch failure.
    void InitiliazeStuff();
    // Starts the SDK at once when the stored consent allows adverts, else gathers consent.
    void Start_UserConsent();
    void InitializeAdsSdkConsent();
    void GatherConsent(ConsentDone onComplete);
    void OnConsentInfoUpdated(const std::optional<adsdk::FormError>& error);
    void OnConsentFormHandled(const std::optional<adsdk::FormError>& error);
    // Starts the SDK; its completion starts the first loading.
    void InitializeAdsSdk();
    void OpenPrivacyOptions();
    // Forgets the stored consent and gathers it again.
    void ResetConsentInformation();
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
    // One full-screen advert at a time: while one is up, a show of another is refused with
    // a log line. A rewarded show ends in exactly one of its callbacks: the reward when the
    // advert was watched to its end, else the failure (refused, not ready, failed to show,
    // closed early).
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
    // Shows the slot's advert when every gate allows it, else refreshes the slot.
    void ShowAppOpenAdIfAvailable(int index);
    void DestroyAppOpenAd(int index);
    // Listener of the SDK's foreground/background notification.
    void OnAppStateChanged(adsdk::AppState state);
    // The launch advert: waits (game time) for app-open slot 0 and shows it once, when the
    // start-up scene is still the active one.
    Routine ShowAppOpenAtStart();

    // ---- paid events ----
    // Every paid event of every format and slot comes through here.
    void ReportAdPaid(adsdk::AdFormat format, int index, const std::optional<adsdk::AdValue>& value);

    // ---- read by the facade ----
    // Slots set up for the format (0 before the set-up has run).
    int slotCount(adsdk::AdFormat format) const;
    // The full-screen slot holds an advert object (whether it can still show is asked at
    // show time). False for banners and for slots that do not exist.
    bool holdsAd(adsdk::AdFormat format, int index) const;
    // A full-screen advert this manager showed is up (or its show has not been answered yet).
    bool showingFullScreen() const { return !onScreen_.empty(); }

private:
    // What tells the four full-screen formats apart (where their slots live, how the SDK
    // loads them, their log texts and the few steps only one of them takes), and the one
    // slot type that requests, shows and destroys an advert of any of them.
    template <typename Ad> struct FullScreenFormat;
    template <typename Ad> class FullScreenSlot;
    static const FullScreenFormat<adsdk::InterstitialAd> kInterstitial;
    static const FullScreenFormat<adsdk::RewardedAd> kRewarded;
    static const FullScreenFormat<adsdk::RewardedInterstitialAd> kRewardedInterstitial;
    static const FullScreenFormat<adsdk::AppOpenAd> kAppOpen;
    FullScreenSlot<adsdk::InterstitialAd> interstitialSlot(int index);
    FullScreenSlot<adsdk::RewardedAd> rewardedSlot(int index);
    FullScreenSlot<adsdk::RewardedInterstitialAd> rewardedInterstitialSlot(int index);
    FullScreenSlot<adsdk::AppOpenAd> appOpenSlot(int index);
    static bool loadGate(AdmobManager& m, bool removed, const char* removedText, const char* operation,
                         adsdk::AdFormat format, int index);

    adsdk::AdSdk& sdk();
    // False, with a warning naming the operation, when `index` is not a slot of the format.
    bool checkSlot(const char* operation, adsdk::AdFormat format, int index) const;
    void logLoadErrorDetails(const adsdk::LoadAdError& error) const;
    // Per-format set-up steps.
    void setUpBanners();
    void setUpFullScreen();
    void setUpAppOpen();
    // The ids in use for a format's units: the sample id in test mode, else the trimmed
    // Android id of each unit.
    template <typename Unit>
    std::vector<std::string> buildIds(adsdk::AdFormat format, const std::vector<Unit>& units) const;

    void onBannerLoaded(int index);
    void onBannerLoadFailed(int index, const adsdk::LoadAdError& error);
    LocalClock::time_point now() const;
    // The unit ids in use for a format.
    const std::vector<std::string>& idsOf(adsdk::AdFormat format) const;

    // A rewarded request's two callbacks, of which exactly one runs.
    struct RewardedAnswer;
    // Adverts shown and not yet closed or failed: never destroyed or replaced meanwhile, and
    // while one is up no other is shown. A rewarded show keeps its request until it closes.
    struct Shown {
        std::shared_ptr<adsdk::FullScreenAd> ad;
        std::shared_ptr<RewardedAnswer> answer;  // null for the formats without a reward
    };
    bool isOnScreen(const adsdk::FullScreenAd* ad) const;
    // Takes the advert off the list; its rewarded request, if any.
    std::shared_ptr<RewardedAnswer> offScreen(const adsdk::FullScreenAd* ad);
    bool refuseWhileOnScreen(const adsdk::FullScreenAd* held, const char* what, int index) const;
    std::vector<Shown> onScreen_;

    // The SDK whose foreground notification this manager hears, and the listener's id.
    adsdk::AdSdk* appStateSdk_ = nullptr;
    uint64_t appStateListener_ = 0;
    Event::ListenerId remoteFailedListener_ = 0;
    Event::ListenerId remoteUpdatedListener_ = 0;
    Event::ListenerId remoteEndedListener_ = 0;
    std::optional<BuiltInAdIds> builtInIds_;
    // This manager took the remote path at start-up, and whether it has gone on from there.
    bool remotePath_ = false;
    bool remoteContinued_ = false;
};

template <typename Unit>
std::vector<std::string> AdmobManager::buildIds(adsdk::AdFormat format,
                                                const std::vector<Unit>& units) const {
    std::vector<std::string> ids;
    ids.reserve(units.size());
    for (const Unit& unit : units)
        ids.push_back(_TestMode ? std::string(adsdk::sampleAdUnitId(format)) : trimmedId(unit.ANDROID));
    return ids;
}

}  // namespace hw
