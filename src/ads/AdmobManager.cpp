#include "ads/AdmobManager.h"

#include <algorithm>
#include <string>

#include "ads/AdsController.h"
#include "ads/DeviceMemory.h"
#include "platform/ads/AdSdk.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

bool AdmobManager::DictUpdated = false;

namespace {

using adsdk::AdFormat;

constexpr const char* kLowRam = "LowRAM so returning without destroy banner";
constexpr const char* kGuardA = "Ads Removed Through RemoveAds Function";
constexpr const char* kGuardB = "Ads Removed Through RemoveAds_All Function";

std::string num(int index) { return std::to_string(index); }

size_t at(int index) { return static_cast<size_t>(index); }

}  // namespace

std::string trimmedId(const std::string& id) {
    constexpr const char* kSpace = " \t\n\r\f\v";
    const size_t first = id.find_first_not_of(kSpace);
    if (first == std::string::npos) return {};
    const size_t last = id.find_last_not_of(kSpace);
    return id.substr(first, last - first + 1);
}

// ---- lifecycle and logging ----

void AdmobManager::onEnabled() {
    // Held whatever _UseRemoteConfig says: a fetch failure always runs the memory test and
    // consent step (again).
    Ref<AdmobManager> self(this);
    remoteFailedListener_ = AdsRemoteConfig::RemoteConfigureFailed.addListener([self] {
        if (AdmobManager* m = self.get()) m->InitiliazeStuff();
    });
}

void AdmobManager::onDisabled() {
    if (remoteFailedListener_) AdsRemoteConfig::RemoteConfigureFailed.removeListener(remoteFailedListener_);
    remoteFailedListener_ = 0;
}

void AdmobManager::onFirstRun() {
    StartFunctions();
    startRoutine(ShowAppOpenAtStart());
}

void AdmobManager::onDestroyed() {
    onDisabled();
    if (appStateSdk_) appStateSdk_->onAppStateChanged.remove(appStateListener_);
    appStateSdk_ = nullptr;
}

void AdmobManager::onApplicationQuit() {
    // Banner views are left to the SDK.
    for (int i = 0; i < static_cast<int>(_interstitialAd.size()); ++i) DestroyInterstitialAd(i);
    for (int i = 0; i < static_cast<int>(_rewardedAd.size()); ++i) DestroyRewardedAd(i);
    for (int i = 0; i < static_cast<int>(_rewardedInterstitialAd.size()); ++i) DestroyRewarded_InterstitalAd(i);
    for (int i = 0; i < static_cast<int>(_appOpenAd.size()); ++i) DestroyAppOpenAd(i);
}

void AdmobManager::PrintStatus(const std::string& _string, bool /*errorLog*/) const {
    const AdsController* facade = AdsController::Instance;
    if (facade && facade->DebugMode) Log::debug("###ADMOB### {} ###ADMOB###", _string);
}

adsdk::AdSdk& AdmobManager::sdk() { return adsdk::adSdk(engine()); }

int AdmobManager::slotCount(AdFormat format) const {
    auto smallest = [](std::initializer_list<size_t> sizes) { return static_cast<int>(std::min(sizes)); };
    switch (format) {
        case AdFormat::Banner:
            return smallest({_bannerViews.size(), _bannerLoaded.size(), _bannerShowing.size(),
                             _bannerShowingForAllADs.size(), _BannerAdId.size(), _BannerAdUnit.size()});
        case AdFormat::Interstitial:
            return smallest({_interstitialAd.size(), InterstitialAdId.size(), isLoadingInterstitialAd.size()});
        case AdFormat::Rewarded:
            return smallest({_rewardedAd.size(), RewardedAdId.size(), isLoadingRewardedAd.size()});
        case AdFormat::RewardedInterstitial:
            return smallest({_rewardedInterstitialAd.size(), RewardedInterstitialAdId.size(),
                             isLoadingRewardedInterstitialAd.size()});
        case AdFormat::AppOpen:
            return smallest({_appOpenAd.size(), _AppOpenAdId.size(), isLoadingAppopenAd.size()});
    }
    return 0;
}

bool AdmobManager::holdsAd(AdFormat format, int index) const {
    if (index < 0 || index >= slotCount(format)) return false;
    switch (format) {
        case AdFormat::Banner: return false;
        case AdFormat::Interstitial: return _interstitialAd[at(index)] != nullptr;
        case AdFormat::Rewarded: return _rewardedAd[at(index)] != nullptr;
        case AdFormat::RewardedInterstitial: return _rewardedInterstitialAd[at(index)] != nullptr;
        case AdFormat::AppOpen: return _appOpenAd[at(index)] != nullptr;
    }
    return false;
}

bool AdmobManager::checkSlot(const char* operation, AdFormat format, int index) const {
    const int count = slotCount(format);
    if (index >= 0 && index < count) return true;
    Log::warning("AdmobManager.{}: {} slot {} is outside the {} slots set up; refused", operation,
                 adsdk::toString(format), index, count);
    return false;
}

void AdmobManager::logLoadErrorDetails(const adsdk::LoadAdError& error) const {
    if (!_ExtraErrorLogs) return;
    Log::warning("Load error string: {}", error.toString());
    Log::warning("Response info: {}", error.responseInfo.toString());
}

bool AdmobManager::isOnScreen(const adsdk::FullScreenAd* ad) const {
    return ad && std::any_of(onScreen_.begin(), onScreen_.end(), [ad](const auto& shown) { return shown.get() == ad; });
}

void AdmobManager::offScreen(const adsdk::FullScreenAd* ad) {
    std::erase_if(onScreen_, [ad](const auto& shown) { return shown.get() == ad; });
}

bool AdmobManager::refuseWhileOnScreen(const adsdk::FullScreenAd* held, const char* what, int index) const {
    if (!isOnScreen(held)) return false;
    // Destroying it would close it without a closed event: no reload, banners left hidden.
    PrintStatus(what + num(index) + " is on screen; it is replaced when it closes");
    return true;
}

// ---- start-up ----

void AdmobManager::StartFunctions() {
    sdk().setRaiseAdEventsOnMainThread(true);
    StartStuff();
    if (!_UseRemoteConfig || _TestMode) {
        InitiliazeStuff();
        return;
    }
    AdsRemoteConfig* handler = _firebaseRemoteConfigHandler.get();
    if (!handler) {
        Log::warning("AdmobManager '{}': _UseRemoteConfig is set but _firebaseRemoteConfigHandler is not; "
                     "starting with the built-in unit ids",
                     gameObject().path());
        InitiliazeStuff();
        return;
    }
    // The start-up goes on when the handler reports: a failed fetch runs InitiliazeStuff.
    StartRemoteConfigAdUnits();
    DictUpdated = true;
    handler->CheckInitilization();
}

namespace {

// The remote parameter of a format's slot: "Admob_Banner_0_ANDROID" and its siblings.
std::string remoteKey(AdFormat format, size_t slot, const char* platform) {
    const char* name = "";
    switch (format) {
        case AdFormat::Banner: name = "Banner"; break;
        case AdFormat::Interstitial: name = "Interstitial"; break;
        case AdFormat::Rewarded: name = "Rewarded"; break;
        case AdFormat::RewardedInterstitial: name = "RewardedInterstital"; break;
        case AdFormat::AppOpen: name = "AppOpen"; break;
    }
    return fmt::format("Admob_{}_{}_{}", name, slot, platform);
}

template <typename Unit>
void addRemoteDefaults(AdsRemoteConfig& handler, AdFormat format, const std::vector<Unit>& units) {
    for (size_t i = 0; i < units.size(); ++i) {
        handler.addDefault(remoteKey(format, i, "ANDROID"), trimmedId(units[i].ANDROID));
        handler.addDefault(remoteKey(format, i, "IOS"), trimmedId(units[i].IOS));
    }
}

}  // namespace

void AdmobManager::StartRemoteConfigAdUnits() {
    AdsRemoteConfig* handler = _firebaseRemoteConfigHandler.get();
    if (!handler) return;
    addRemoteDefaults(*handler, AdFormat::Banner, _BannerAdUnit);
    addRemoteDefaults(*handler, AdFormat::Interstitial, _InterstitialAdUnit);
    addRemoteDefaults(*handler, AdFormat::Rewarded, _RewardedAdUnit);
    addRemoteDefaults(*handler, AdFormat::RewardedInterstitial, _RewardedInterstitalAdUnit);
    addRemoteDefaults(*handler, AdFormat::AppOpen, _AppOpenAdUnit);
}

void AdmobManager::InitiliazeStuff() {
    deviceRam = static_cast<float>(engine().system<DeviceMemory>().megabytes());
    // A low-end device ends the start-up here, silently: no consent, no SDK start.
    if (StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize_GB) * 1024.f) {
        lowRam = true;
        return;
    }
    PrintStatus(fmt::format("Memory test passed: {} MB", deviceRam));
    Start_UserConsent();
}

void AdmobManager::Start_UserConsent() {
    adsdk::ConsentInformation& consent = sdk().consentInformation();
    if (consent.canRequestAds())
        InitializeAdsSdk();
    else
        InitializeAdsSdkConsent();
    PrintStatus(fmt::format("Consent CanRequestAds is {}", consent.canRequestAds() ? "True" : "False"));
}

void AdmobManager::InitializeAdsSdkConsent() { GatherConsent(nullptr); }

void AdmobManager::GatherConsent(ConsentDone /*onComplete*/) {
    PrintStatus("Gathering consent.");
    adsdk::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    const AdsController* facade = AdsController::Instance;
    if (facade && facade->TestMode) {
        adsdk::ConsentDebugSettings debug;
        debug.debugGeography = adsdk::DebugGeography::EEA;
        request.debugSettings = debug;
    }
    Ref<AdmobManager> self(this);
    sdk().consentInformation().update(request, [self](const std::optional<adsdk::FormError>& error) {
        if (AdmobManager* m = self.get()) m->OnConsentInfoUpdated(error);
    });
}

void AdmobManager::OnConsentInfoUpdated(const std::optional<adsdk::FormError>& error) {
    if (error) {
        InitializeAdsSdk();
        PrintStatus("Consent information update failed: " + error->message);
        return;
    }
    PrintStatus("Consent information updated successfully.");
    Ref<AdmobManager> self(this);
    sdk().consentForm().loadAndShowConsentFormIfRequired([self](const std::optional<adsdk::FormError>& formError) {
        if (AdmobManager* m = self.get()) m->OnConsentFormHandled(formError);
    });
}

void AdmobManager::OnConsentFormHandled(const std::optional<adsdk::FormError>& error) {
    if (error) {
        InitializeAdsSdk();
        PrintStatus("Consent form handling failed:  " + error->message);
        return;
    }
    PrintStatus("Consent form handled successfully.");
    const bool canRequest = sdk().consentInformation().canRequestAds();
    InitializeAdsSdk();
    PrintStatus(canRequest ? "Consent obtained. Initializing ads..." : "Consent not obtained. Ads cannot be requested.");
}

void AdmobManager::OpenPrivacyOptions() {
    Ref<AdmobManager> self(this);
    sdk().consentForm().showPrivacyOptionsForm([self](const std::optional<adsdk::FormError>& error) {
        AdmobManager* m = self.get();
        if (!m) return;
        if (error)
            m->PrintStatus("Failed to show consent privacy form with error: " + error->message);
        else
            m->PrintStatus("Privacy form opened successfully.");
    });
}

void AdmobManager::ResetConsentInformation() {
    sdk().consentInformation().reset();
    GatherConsent(nullptr);
}

void AdmobManager::StartStuff() {
    if (startStuffLoaded) return;
    setUpBanners();
    setUpInterstitials();
    setUpRewarded();
    setUpRewardedInterstitials();
    setUpAppOpen();
    startStuffLoaded = true;
}

template <typename Unit>
std::vector<std::string> AdmobManager::buildIds(AdFormat format, const std::vector<Unit>& units) const {
    std::vector<std::string> ids;
    ids.reserve(units.size());
    for (const Unit& unit : units)
        ids.push_back(_TestMode ? std::string(adsdk::sampleAdUnitId(format)) : trimmedId(unit.ANDROID));
    return ids;
}

void AdmobManager::setUpBanners() {
    const size_t n = _BannerAdUnit.size();
    _BannerAdId = buildIds(AdFormat::Banner, _BannerAdUnit);
    _bannerViews.assign(n, nullptr);
    _bannerLoaded.assign(n, false);
    _bannerShowing.assign(n, false);
    _bannerShowingForAllADs.assign(n, false);
}

void AdmobManager::setUpInterstitials() {
    InterstitialAdId = buildIds(AdFormat::Interstitial, _InterstitialAdUnit);
    _interstitialAd.assign(_InterstitialAdUnit.size(), nullptr);
    isLoadingInterstitialAd.assign(_InterstitialAdUnit.size(), false);
}

void AdmobManager::setUpRewarded() {
    RewardedAdId = buildIds(AdFormat::Rewarded, _RewardedAdUnit);
    _rewardedAd.assign(_RewardedAdUnit.size(), nullptr);
    isLoadingRewardedAd.assign(_RewardedAdUnit.size(), false);
}

void AdmobManager::setUpRewardedInterstitials() {
    RewardedInterstitialAdId = buildIds(AdFormat::RewardedInterstitial, _RewardedInterstitalAdUnit);
    _rewardedInterstitialAd.assign(_RewardedInterstitalAdUnit.size(), nullptr);
    isLoadingRewardedInterstitialAd.assign(_RewardedInterstitalAdUnit.size(), false);
}

void AdmobManager::setUpAppOpen() {
    if (!appStateSdk_) {
        appStateSdk_ = &sdk();
        Ref<AdmobManager> self(this);
        appStateListener_ = appStateSdk_->onAppStateChanged.add([self](adsdk::AppState state) {
            if (AdmobManager* m = self.get()) m->OnAppStateChanged(state);
        });
    }
    _AppOpenAdId = buildIds(AdFormat::AppOpen, _AppOpenAdUnit);
    _appOpenAd.assign(_AppOpenAdUnit.size(), nullptr);
    isLoadingAppopenAd.assign(_AppOpenAdUnit.size(), false);
    // Before the memory test and the SDK start: CanShowAppOpen set in the scene lets these go out.
    for (int i = 0; i < static_cast<int>(_AppOpenAdUnit.size()); ++i) {
        isLoadingAppopenAd[at(i)] = false;
        LoadAppOpenAd(i);
    }
}

void AdmobManager::InitializeAdsSdk() {
    Ref<AdmobManager> self(this);
    sdk().initialize([self](const std::optional<adsdk::InitializationStatus>& status) {
        AdmobManager* m = self.get();
        if (!m) return;
        if (m->_UseMediation && status) {
            for (const auto& [name, adapter] : status->adapterStatusMap) {
                if (adapter.initializationState == adsdk::AdapterState::NotReady)
                    m->PrintStatus("Adapter: " + name + " not ready.");
                else
                    m->PrintStatus("Adapter: " + name + " is initialized.");
            }
        }
        m->PrintStatus(status ? "Google Mobile Ads initialization complete." : "Google Mobile Ads initialization failed.");
        m->startRoutine(m->InitiliazeAdUnits());
    });
    if (_TestMode) return;
    adsdk::RequestConfiguration configuration = sdk().requestConfiguration();
    configuration.tagForChildDirectedTreatment = adsdk::RequestConfiguration::Tag::False;
    configuration.tagForUnderAgeOfConsent = adsdk::RequestConfiguration::Tag::False;
    configuration.publisherFirstPartyIdEnabled = false;
    sdk().setRequestConfiguration(configuration);
}

Routine AdmobManager::InitiliazeAdUnits() {
    // Real time, so that a paused game does not hold the first loads back.
    for (int i = 0; i < slotCount(AdFormat::Interstitial); ++i) {
        RequestAndLoadInterstitialAd(i);
        co_await wait::realSeconds(2);
    }
    for (int i = 0; i < slotCount(AdFormat::Rewarded); ++i) {
        RequestAndLoadRewardedAd(i);
        co_await wait::realSeconds(2);
    }
    for (int i = 0; i < slotCount(AdFormat::RewardedInterstitial); ++i) {
        RequestAndLoadRewarded_InterstitalAd(i);
        co_await wait::realSeconds(2);
    }
}

// ---- banners ----

void AdmobManager::Show_BannerAd(int index) {
    PrintStatus(fmt::format("Show_BannerAd [{}] Called", index));
    if (lowRam) return;
    if (!checkSlot("Show_BannerAd", AdFormat::Banner, index)) return;
    if (_bannerShowing[at(index)]) {
        PrintStatus(fmt::format("Already bannerShowing [{0}] because _bannerShowing[{1}]==true", index, index));
        return;
    }
    _bannerShowing[at(index)] = true;
    PrintStatus(fmt::format("_bannerLoaded[index] at index {} is {}", index,
                            _bannerLoaded[at(index)] ? "True" : "False"));
    if (const auto& view = _bannerViews[at(index)]) {
        view->show();
        PrintStatus("Banner showb at index " + num(index));
    } else if (!_bannerLoaded[at(index)]) {
        LoadAndShow_BannerAd(index);
        PrintStatus("Banner Not Loaded at index " + num(index) + " so loading to Show");
    }
}

void AdmobManager::LoadAndShow_BannerAd(int index) {
    PrintStatus("_Banner LoadAndShow called ");
    if (lowRam) {
        PrintStatus("LowRAM");
        return;
    }
    if (_adsRemoved) {
        PrintStatus(kGuardA);
        return;
    }
    if (!checkSlot("LoadAndShow_BannerAd", AdFormat::Banner, index)) return;
    if (_bannerViews[at(index)]) Destroy_BannerAd(index);

    _bannerAd& unit = _BannerAdUnit[at(index)];
    std::shared_ptr<adsdk::BannerView> view =
        sdk().createBannerView(_BannerAdId[at(index)], unit._AdSize(), unit._AdPosition);
    _bannerViews[at(index)] = view;

    Ref<AdmobManager> self(this);
    view->onBannerAdLoaded.add([self, index] {
        if (AdmobManager* m = self.get()) m->onBannerLoaded(index);
    });
    view->onBannerAdLoadFailed.add([self, index](const adsdk::LoadAdError& error) {
        if (AdmobManager* m = self.get()) m->onBannerLoadFailed(index, error);
    });
    view->onAdPaid.add([self, index](const std::optional<adsdk::AdValue>& value) {
        if (AdmobManager* m = self.get()) m->ReportAdPaid(AdFormat::Banner, index, value);
    });
    view->loadAd(adsdk::AdRequest{});
}

void AdmobManager::LoadAndShow_BannerAd_UPDATED(int index) { LoadAndShow_BannerAd(index); }

void AdmobManager::onBannerLoaded(int index) {
    if (index >= slotCount(AdFormat::Banner)) return;
    _bannerLoaded[at(index)] = true;
    if (!_bannerShowing[at(index)]) {
        Hide_BannerAd(index);
        PrintStatus("OnBannerAdLoaded Called Hide Because _bannerShowing[index] == false");
    }
    PrintStatus("OnBannerAdLoaded");
}

void AdmobManager::onBannerLoadFailed(int index, const adsdk::LoadAdError& error) {
    if (index >= slotCount(AdFormat::Banner)) return;
    // No reload: the failed view stays in the slot until Destroy_BannerAd empties it.
    _bannerLoaded[at(index)] = false;
    PrintStatus("_bannerViews " + num(index) + " Banner ad failed to load with error: " + error.toString());
    logLoadErrorDetails(error);
}

void AdmobManager::Hide_BannerAd(int index) {
    PrintStatus(fmt::format("Hide_BannerAd [{}] Called", index));
    if (!checkSlot("Hide_BannerAd", AdFormat::Banner, index)) return;
    _bannerShowing[at(index)] = false;
    if (const auto& view = _bannerViews[at(index)]) {
        view->hide();
        PrintStatus("Banner Hidden at index " + num(index));
    }
}

void AdmobManager::Destroy_BannerAd(int index) {
    PrintStatus(fmt::format("Destroy_BannerAd [{}] Called", index));
    if (!checkSlot("Destroy_BannerAd", AdFormat::Banner, index)) return;
    if (auto& view = _bannerViews[at(index)]) {
        view->destroy();
        view.reset();
        PrintStatus(fmt::format("Destroying Banner at {}", index));
    }
    _bannerLoaded[at(index)] = false;
    _bannerShowing[at(index)] = false;
    _bannerShowingForAllADs[at(index)] = false;
}

void AdmobManager::HideActiveBanners() {
    PrintStatus("HideActiveBanners Called");
    if (Advanced.HideAllBannersWhenFullScreenAdShown) {
        const int n = slotCount(AdFormat::Banner);
        for (int i = 0; i < n; ++i) {
            if (!_bannerViews[at(i)] || !_bannerShowing[at(i)]) continue;
            _bannerViews[at(i)]->hide();
            _bannerShowing[at(i)] = false;
            _bannerShowingForAllADs[at(i)] = true;
        }
    } else if (Advanced.OnlyHideTopBannersWhenAppOpenShown && isShowingAppopen) {
        HideActiveBannersForAppOpen();
    }
}

void AdmobManager::HideActiveBannersForAppOpen() {
    if (Advanced.HideAllBannersWhenFullScreenAdShown) return;
    const int n = slotCount(AdFormat::Banner);
    for (int i = 0; i < n; ++i) {
        if (!_bannerViews[at(i)] || !_bannerShowing[at(i)] || !Advanced.OnlyHideTopBannersWhenAppOpenShown)
            continue;
        const adsdk::AdPosition p = _BannerAdUnit[at(i)]._AdPosition;
        if (p != adsdk::AdPosition::Top && p != adsdk::AdPosition::TopLeft && p != adsdk::AdPosition::TopRight)
            continue;
        _bannerViews[at(i)]->hide();
        _bannerShowing[at(i)] = false;
        _bannerShowingForAllADs[at(i)] = true;
    }
}

void AdmobManager::ShowActiveBanners() {
    PrintStatus("ShowActiveBanners Called");
    const int n = slotCount(AdFormat::Banner);
    for (int i = 0; i < n; ++i) {
        if (!_bannerViews[at(i)] || !_bannerShowingForAllADs[at(i)]) continue;
        _bannerViews[at(i)]->show();
        _bannerShowing[at(i)] = true;
        _bannerShowingForAllADs[at(i)] = false;
    }
}

// ---- interstitial ----

void AdmobManager::RequestAndLoadInterstitialAd(int index) {
    if (lowRam) {
        PrintStatus(kLowRam);
        return;
    }
    if (_adsRemoved) {
        PrintStatus(kGuardA);
        return;
    }
    if (!checkSlot("RequestAndLoadInterstitialAd", AdFormat::Interstitial, index)) return;
    if (isLoadingInterstitialAd[at(index)]) {
        PrintStatus("_Already Loading Interstitial");
        return;
    }
    if (refuseWhileOnScreen(_interstitialAd[at(index)].get(), "Interstitial ad ", index)) return;
    isLoadingInterstitialAd[at(index)] = true;
    if (_interstitialAd[at(index)]) DestroyInterstitialAd(index);

    Ref<AdmobManager> self(this);
    sdk().loadInterstitialAd(
        InterstitialAdId[at(index)], adsdk::AdRequest{},
        [self, index](std::shared_ptr<adsdk::InterstitialAd> ad, const std::optional<adsdk::LoadAdError>& error) {
            AdmobManager* m = self.get();
            if (!m || index >= m->slotCount(AdFormat::Interstitial)) {
                if (ad) ad->destroy();
                return;
            }
            if (error) {
                m->isLoadingInterstitialAd[at(index)] = false;
                m->PrintStatus("Interstitial ad " + num(index) + " failed to load an ad with error : " +
                               error->toString());
                m->logLoadErrorDetails(*error);
            } else if (ad) {
                m->_interstitialAd[at(index)] = ad;
                m->subscribeInterstitial(index, *ad);
            } else {
                m->isLoadingInterstitialAd[at(index)] = false;
                m->PrintStatus("Unexpected error: Interstitial ad  " + num(index) +
                               " load event fired with null ad and null error.");
            }
        });
}

void AdmobManager::subscribeInterstitial(int index, adsdk::InterstitialAd& ad) {
    Ref<AdmobManager> self(this);
    const adsdk::FullScreenAd* shown = &ad;
    ad.onAdFullScreenContentOpened.add([self, index] {
        if (AdmobManager* m = self.get()) m->PrintStatus("Interstitial ad " + num(index) + " full screen content Opened. ");
    });
    ad.onAdFullScreenContentClosed.add([self, index, shown] {
        AdmobManager* m = self.get();
        if (!m) return;
        m->offScreen(shown);
        m->isLoadingInterstitialAd[at(index)] = false;
        m->CanShowAppOpen = true;
        m->RequestAndLoadInterstitialAd(index);
        m->FullScreenAd_Closed.invoke();
        m->LoadAppOpenAd(0);
        m->ShowAppOpenAdIfAvailable(0);
        m->PrintStatus("Interstitial ad " + num(index) + " full screen content Closed. ");
    });
    ad.onAdFullScreenContentFailed.add([self, index, shown](const adsdk::AdError& error) {
        AdmobManager* m = self.get();
        if (!m) return;
        m->offScreen(shown);
        m->isLoadingInterstitialAd[at(index)] = false;
        m->CanShowAppOpen = true;
        m->RequestAndLoadInterstitialAd(index);
        m->FullScreenAd_Closed.invoke();
        m->PrintStatus("Interstitial ad " + num(index) + " failed to open full screen content with error : " +
                       error.toString());
    });
    ad.onAdPaid.add([self, index](const std::optional<adsdk::AdValue>& value) {
        if (AdmobManager* m = self.get()) m->ReportAdPaid(AdFormat::Interstitial, index, value);
    });
}

void AdmobManager::ShowInterstitialAd(int index) {
    if (lowRam) {
        PrintStatus(kLowRam);
        return;
    }
    if (!checkSlot("ShowInterstitialAd", AdFormat::Interstitial, index)) return;
    const std::shared_ptr<adsdk::InterstitialAd> ad = _interstitialAd[at(index)];
    if (!ad || !ad->canShowAd()) {
        if (ad && !isOnScreen(ad.get())) isLoadingInterstitialAd[at(index)] = false;
        RequestAndLoadInterstitialAd(index);
        PrintStatus("Interstitial ad at index " + num(index) + " is not ready yet so Loading it");
        return;
    }
    CanShowAppOpen = false;
    FullScreenAd_Shown.invoke();
    onScreen_.push_back(ad);
    ad->show();
    if (AdsController* facade = AdsController::Instance) facade->OnShowInterstitialAd.invoke();
    PrintStatus("Showing Interstitial Ad index " + num(index));
}

void AdmobManager::DestroyInterstitialAd(int index) {
    if (!checkSlot("DestroyInterstitialAd", AdFormat::Interstitial, index)) return;
    if (auto& ad = _interstitialAd[at(index)]) {
        ad->destroy();
        ad.reset();
    }
}

// ---- rewarded ----

void AdmobManager::RequestAndLoadRewardedAd(int index) {
    if (lowRam) {
        PrintStatus(kLowRam);
        return;
    }
    if (_adsRemovedAll) {
        PrintStatus(kGuardB);
        return;
    }
    if (!checkSlot("RequestAndLoadRewardedAd", AdFormat::Rewarded, index)) return;
    if (isLoadingRewardedAd[at(index)]) {
        PrintStatus("_RewardedAdUnit Already Loading");
        return;
    }
    if (refuseWhileOnScreen(_rewardedAd[at(index)].get(), "Rewarded ad ", index)) return;
    isLoadingRewardedAd[at(index)] = true;
    if (_rewardedAd[at(index)]) DestroyRewardedAd(index);

    Ref<AdmobManager> self(this);
    sdk().loadRewardedAd(
        RewardedAdId[at(index)], adsdk::AdRequest{},
        [self, index](std::shared_ptr<adsdk::RewardedAd> ad, const std::optional<adsdk::LoadAdError>& error) {
            AdmobManager* m = self.get();
            if (!m || index >= m->slotCount(AdFormat::Rewarded)) {
                if (ad) ad->destroy();
                return;
            }
            if (error) {
                m->isLoadingRewardedAd[at(index)] = false;
                m->PrintStatus("Rewarded ad failed to load an ad with error : " + error->toString());
                m->logLoadErrorDetails(*error);
            } else if (ad) {
                m->_rewardedAd[at(index)] = ad;
                m->subscribeRewarded(index, *ad);
            } else {
                m->isLoadingRewardedAd[at(index)] = false;
                m->PrintStatus("Unexpected error: Rewarded load event fired with null ad and null error.");
            }
        });
}

void AdmobManager::rewardedSlotDone(AdFormat format, int index) {
    if (format == AdFormat::Rewarded) isLoadingRewardedAd[at(index)] = false;
    else isLoadingRewardedInterstitialAd[at(index)] = false;
    CanShowAppOpen = true;
    if (format == AdFormat::Rewarded) RequestAndLoadRewardedAd(index);
    else RequestAndLoadRewarded_InterstitalAd(index);
    FullScreenAd_Closed.invoke();
}

void AdmobManager::subscribeRewarded(int index, adsdk::RewardedAd& ad) {
    subscribeRewardedFormat(AdFormat::Rewarded, index, ad, "Rewarded ad full screen content Opened.",
                            "Rewarded ad full screen content Closed.",
                            "Rewarded ad failed to open full screen content with error : ");
}

// Both rewarded formats treat their events alike; only their log texts differ.
void AdmobManager::subscribeRewardedFormat(AdFormat format, int index, adsdk::FullScreenAd& ad,
                                           const char* opened, const char* closed, const char* failed) {
    Ref<AdmobManager> self(this);
    const adsdk::FullScreenAd* shown = &ad;
    ad.onAdFullScreenContentOpened.add([self, opened] {
        if (AdmobManager* m = self.get()) m->PrintStatus(opened);
    });
    ad.onAdFullScreenContentClosed.add([self, format, index, shown, closed] {
        AdmobManager* m = self.get();
        if (!m) return;
        m->offScreen(shown);
        m->rewardedSlotDone(format, index);
        m->PrintStatus(closed);
    });
    ad.onAdFullScreenContentFailed.add([self, format, index, shown, failed](const adsdk::AdError& error) {
        AdmobManager* m = self.get();
        if (!m) return;
        m->offScreen(shown);
        m->rewardedSlotDone(format, index);
        m->PrintStatus(failed + error.toString());
    });
    ad.onAdPaid.add([self, format, index](const std::optional<adsdk::AdValue>& value) {
        if (AdmobManager* m = self.get()) m->ReportAdPaid(format, index, value);
    });
}

void AdmobManager::ShowRewardedAd(int index, Callback _reward, Callback _failed) {
    if (lowRam) {
        PrintStatus(kLowRam);
        return;
    }
    if (!checkSlot("ShowRewardedAd", AdFormat::Rewarded, index)) {
        if (_failed) _failed();
        return;
    }
    const std::shared_ptr<adsdk::RewardedAd> ad = _rewardedAd[at(index)];
    if (!ad || !ad->canShowAd()) {
        if (_failed) _failed();
        if (ad && !isOnScreen(ad.get())) isLoadingRewardedAd[at(index)] = false;
        RequestAndLoadRewardedAd(index);
        PrintStatus("Rewarded ad at index " + num(index) + " is not ready yet so Loading it");
        return;
    }
    CanShowAppOpen = false;
    FullScreenAd_Shown.invoke();
    onScreen_.push_back(ad);
    ad->show([_reward](const adsdk::Reward&) {
        if (_reward) _reward();
    });
    if (AdsController* facade = AdsController::Instance) facade->OnShowRewardedAd.invoke();
    PrintStatus("Showing Rewarded Ad index " + num(index));
}

void AdmobManager::DestroyRewardedAd(int index) {
    if (!checkSlot("DestroyRewardedAd", AdFormat::Rewarded, index)) return;
    if (auto& ad = _rewardedAd[at(index)]) {
        ad->destroy();
        ad.reset();
    }
}

// ---- rewarded interstitial ----

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
    if (lowRam) {
        PrintStatus(kLowRam);
        return;
    }
    if (_adsRemovedAll) {
        PrintStatus(kGuardB);
        return;
    }
    if (!checkSlot("RequestAndLoadRewarded_InterstitalAd", AdFormat::RewardedInterstitial, index)) return;
    if (isLoadingRewardedInterstitialAd[at(index)]) {
        PrintStatus("_RewardedInterstitalAdUnit is loading");
        return;
    }
    if (refuseWhileOnScreen(_rewardedInterstitialAd[at(index)].get(), "Rewarded interstitial ad ", index)) return;
    isLoadingRewardedInterstitialAd[at(index)] = true;
    if (_rewardedInterstitialAd[at(index)]) DestroyRewarded_InterstitalAd(index);

    Ref<AdmobManager> self(this);
    sdk().loadRewardedInterstitialAd(
        RewardedInterstitialAdId[at(index)], adsdk::AdRequest{},
        [self, index](std::shared_ptr<adsdk::RewardedInterstitialAd> ad,
                      const std::optional<adsdk::LoadAdError>& error) {
            AdmobManager* m = self.get();
            if (!m || index >= m->slotCount(AdFormat::RewardedInterstitial)) {
                if (ad) ad->destroy();
                return;
            }
            if (error) {
                m->isLoadingRewardedInterstitialAd[at(index)] = false;
                m->PrintStatus("RewardedInterstital ad failed to load with error: " + error->message);
                m->logLoadErrorDetails(*error);
            } else if (ad) {
                m->_rewardedInterstitialAd[at(index)] = ad;
                m->subscribeRewardedInterstitial(index, *ad);
            } else {
                m->isLoadingRewardedInterstitialAd[at(index)] = false;
                m->PrintStatus("RewardedInterstital ad failed to load.");
            }
        });
}

void AdmobManager::subscribeRewardedInterstitial(int index, adsdk::RewardedInterstitialAd& ad) {
    subscribeRewardedFormat(AdFormat::RewardedInterstitial, index, ad,
                            "Rewarded interstitial ad full screen content Opened.",
                            "Rewarded interstitial ad full screen content closed.",
                            "Rewarded interstitial ad failed to open full screen content with error : ");
}

void AdmobManager::ShowRewardedInterstitalAd(int index, Callback _reward, Callback _failed) {
    if (lowRam) {
        PrintStatus(kLowRam);
        return;
    }
    if (_RewardedInterstitalAdUnit.empty()) {
        PrintStatus("_RewardedInterstitalAdUnit is Null");
        return;
    }
    if (!checkSlot("ShowRewardedInterstitalAd", AdFormat::RewardedInterstitial, index)) {
        if (_failed) _failed();
        return;
    }
    const std::shared_ptr<adsdk::RewardedInterstitialAd> ad = _rewardedInterstitialAd[at(index)];
    if (!ad || !ad->canShowAd()) {
        if (_failed) _failed();
        if (ad && !isOnScreen(ad.get())) isLoadingRewardedInterstitialAd[at(index)] = false;
        RequestAndLoadRewarded_InterstitalAd(index);
        PrintStatus("Rewarded Interstitial ad at index" + num(index) + " is not ready yet so Loading it");
        return;
    }
    CanShowAppOpen = false;
    FullScreenAd_Shown.invoke();
    if (AdsController* facade = AdsController::Instance) facade->OnShowRewardedInterstitialAd.invoke();
    onScreen_.push_back(ad);
    ad->show([_reward](const adsdk::Reward&) {
        if (_reward) _reward();
    });
    PrintStatus("Showing Rewarded Interstitial Ad index " + num(index));
}

void AdmobManager::DestroyRewarded_InterstitalAd(int index) {
    if (!checkSlot("DestroyRewarded_InterstitalAd", AdFormat::RewardedInterstitial, index)) return;
    if (auto& ad = _rewardedInterstitialAd[at(index)]) {
        ad->destroy();
        ad.reset();
        PrintStatus(fmt::format("Destroying rewardedInterstitial Ad at {}", index));
    }
}

// ---- app open ----

AdmobManager::LocalClock::time_point AdmobManager::now() const {
    return LocalClock::time_point(LocalClock::duration(engine().time().realTime()));
}

void AdmobManager::LoadAppOpenAd(int index) {
    PrintStatus("LoadAppOpenAd Called");
    // No app-open units is ordinary configuration (an interstitial's close still asks for
    // slot 0): the slot simply has no id.
    if (slotCount(AdFormat::AppOpen) == 0 || !checkSlot("LoadAppOpenAd", AdFormat::AppOpen, index) ||
        _AppOpenAdId[at(index)].empty()) {
        PrintStatus(fmt::format("ADMOB _AppOpenAdId {} is Empty, Returning", index));
        return;
    }
    if (lowRam) {
        PrintStatus(kLowRam);
        return;
    }
    if (!CanShowAppOpen) {
        PrintStatus("CanShowAppOpen =false");
        return;
    }
    if (isLoadingAppopenAd[at(index)]) {
        PrintStatus("isLoadingAppopenAd = true");
        return;
    }
    if (refuseWhileOnScreen(_appOpenAd[at(index)].get(), "App open ad ", index)) return;
    isLoadingAppopenAd[at(index)] = true;
    if (_appOpenAd[at(index)]) {
        DestroyAppOpenAd(index);
        PrintStatus("_appOpenAd is Not Null and you are Loading again, Destroying");
    }

    Ref<AdmobManager> self(this);
    sdk().loadAppOpenAd(
        _AppOpenAdId[at(index)], adsdk::AdRequest{},
        [self, index](std::shared_ptr<adsdk::AppOpenAd> ad, const std::optional<adsdk::LoadAdError>& error) {
            AdmobManager* m = self.get();
            if (!m || index >= m->slotCount(AdFormat::AppOpen)) {
                if (ad) ad->destroy();
                return;
            }
            if (error) {
                m->isLoadingAppopenAd[at(index)] = false;
                m->PrintStatus("App open ad failed to load an ad with error : " + error->toString());
                m->logLoadErrorDetails(*error);
            } else if (ad) {
                m->_appOpenAd[at(index)] = ad;
                m->_expireTime = m->now() + m->TIMEOUT;
                m->subscribeAppOpen(index, *ad);
                m->PrintStatus("App open ad loaded ");
            } else {
                m->isLoadingAppopenAd[at(index)] = false;
                m->PrintStatus("Unexpected error: App open ad load event fired with  null ad and null error.");
            }
        });
}

void AdmobManager::subscribeAppOpen(int index, adsdk::AppOpenAd& ad) {
    Ref<AdmobManager> self(this);
    const adsdk::FullScreenAd* shown = &ad;
    ad.onAdFullScreenContentOpened.add([self] {
        if (AdmobManager* m = self.get()) m->PrintStatus("App open ad full screen content Opened.");
    });
    ad.onAdFullScreenContentClosed.add([self, index, shown] {
        AdmobManager* m = self.get();
        if (!m) return;
        m->offScreen(shown);
        m->isLoadingAppopenAd[at(index)] = false;
        m->isShowingAppopen = false;
        m->CanShowAppOpen = true;
        m->LoadAppOpenAd(index);
        m->FullScreenAd_Closed.invoke();
        // A fresh load has already dropped the shown advert; a refused one leaves it here.
        m->_appOpenAd[at(index)].reset();
        m->PrintStatus("App open ad full screen content Closed.");
    });
    ad.onAdFullScreenContentFailed.add([self, index, shown](const adsdk::AdError& error) {
        AdmobManager* m = self.get();
        if (!m) return;
        m->offScreen(shown);
        m->isLoadingAppopenAd[at(index)] = false;
        m->isShowingAppopen = false;
        m->CanShowAppOpen = true;
        m->FullScreenAd_Closed.invoke();
        m->_appOpenAd[at(index)].reset();
        m->PrintStatus("App open ad failed to open full screen content with error : " + error.toString());
    });
    ad.onAdPaid.add([self, index](const std::optional<adsdk::AdValue>& value) {
        if (AdmobManager* m = self.get()) m->ReportAdPaid(AdFormat::AppOpen, index, value);
    });
}

void AdmobManager::ShowAppOpenAdIfAvailable(int index) {
    if (_AppOpenAdUnit.empty() || slotCount(AdFormat::AppOpen) == 0) {
        PrintStatus("ADMOB _AppOpenAdUnit is Empty, Returning");
        return;
    }
    if (!checkSlot("ShowAppOpenAdIfAvailable", AdFormat::AppOpen, index)) return;
    if (_AppOpenAdId[at(index)].empty()) {
        PrintStatus(fmt::format("ADMOB _AppOpenAdId at index {} is Empty, Returning", index));
        return;
    }
    const LocalClock::time_point t = now();
    if (t - _lastAppOpenAdShownTime < _appOpenDebounceTime) {
        PrintStatus("AppOpenAd call debounced");
        return;
    }
    // Every attempt past the debounce counts, whether or not an advert follows.
    _lastAppOpenAdShownTime = t;
    if (const AdsController* facade = AdsController::Instance; facade && facade->_adsRemoved) {
        PrintStatus(kGuardA);
        return;
    }
    if (lowRam) {
        PrintStatus(kLowRam);
        return;
    }
    if (!CanShowAppOpen) {
        PrintStatus("CanShowAppOpen = false so returning");
        return;
    }
    const std::shared_ptr<adsdk::AppOpenAd> ad = _appOpenAd[at(index)];
    // Another advert's close may have set CanShowAppOpen while this one is still up.
    if (refuseWhileOnScreen(ad.get(), "App open ad ", index)) return;
    if (t > _expireTime) {
        if (ad) {
            DestroyAppOpenAd(index);
            isLoadingAppopenAd[at(index)] = false;
        }
        LoadAppOpenAd(index);
        PrintStatus("DateTime.Now > _expireTime ");
        return;
    }
    if (ad && ad->canShowAd()) {
        isLoadingAppopenAd[at(index)] = false;
        isShowingAppopen = true;
        CanShowAppOpen = false;
        FullScreenAd_Shown.invoke();
        if (AdsController* facade = AdsController::Instance) facade->OnShowAppOpen.invoke();
        onScreen_.push_back(ad);
        ad->show();
        PrintStatus("Showing AppOpen Ad.");
        return;
    }
    if (ad) {
        DestroyAppOpenAd(index);
        isLoadingAppopenAd[at(index)] = false;
    }
    LoadAppOpenAd(index);
    PrintStatus("Cant Showing AppOpen Ad.");
}

void AdmobManager::OnAppStateChanged(adsdk::AppState state) {
    if (lowRam) {
        PrintStatus(kLowRam);
        return;
    }
    if (state == adsdk::AppState::Foreground && !isShowingAppopen) ShowAppOpenAdIfAvailable(0);
    PrintStatus("App State changed to : " + std::string(adsdk::toString(state)));
}

Routine AdmobManager::ShowAppOpenAtStart() {
    if (_AppOpenAdUnit.empty()) {
        PrintStatus("ADMOB _AppOpenAdUnit is Empty, Returning");
        co_return;
    }
    do {
        co_await wait::seconds(1);
    } while (!holdsAd(AdFormat::AppOpen, 0));
    if (CanShowAppOpenAtStartup && engine().scenes().active().buildIndex() == 0) ShowAppOpenAdIfAvailable(0);
    CanShowAppOpenAtStartup = false;
}

void AdmobManager::DestroyAppOpenAd(int index) {
    PrintStatus("DestroyAppOpenAd CAlled.");
    if (!checkSlot("DestroyAppOpenAd", AdFormat::AppOpen, index)) return;
    if (_AppOpenAdId[at(index)].empty()) {
        PrintStatus("ADMOB _AppOpenAdId is Empty, Returning");
        return;
    }
    if (auto& ad = _appOpenAd[at(index)]) {
        ad->destroy();
        ad.reset();
        PrintStatus("Destroying app open ad.");
    }
}

// ---- paid events ----

const std::vector<std::string>& AdmobManager::idsOf(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner: return _BannerAdId;
        case AdFormat::Interstitial: return InterstitialAdId;
        case AdFormat::Rewarded: return RewardedAdId;
        case AdFormat::RewardedInterstitial: return RewardedInterstitialAdId;
        case AdFormat::AppOpen: return _AppOpenAdId;
    }
    return _BannerAdId;
}

void AdmobManager::ReportAdPaid(AdFormat format, int index, const std::optional<adsdk::AdValue>& value) {
    if (!value) {
        PrintStatus("AdValue is null in OnAdPaid callback.");
        return;
    }
    const char* formatName = "";
    switch (format) {
        case AdFormat::Banner: formatName = "Banner"; break;
        case AdFormat::Interstitial: formatName = "Interstitial Ad"; break;
        case AdFormat::Rewarded: formatName = "Rewarded Ad"; break;
        case AdFormat::RewardedInterstitial: formatName = "RewardedInterstitial Ad"; break;
        case AdFormat::AppOpen: formatName = "Appopen Ad"; break;
    }
    // The id in use now: a remote update may have replaced the one the advert was loaded with.
    const std::vector<std::string>& ids = idsOf(format);
    const std::string unit = index >= 0 && at(index) < ids.size() ? ids[at(index)] : std::string();
    analytics::analyticsSink(engine()).logEvent(
        "ad_impression", {{"ad_platform", "AdMob"},
                          {"ad_source", "AdMob"},
                          {"ad_unit_name", unit},
                          {"ad_format", formatName},
                          {"value", static_cast<double>(value->valueMicros) / 1000000.0},
                          {"currency", value->currencyCode}});
}

}  // namespace hw
