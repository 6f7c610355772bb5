#include "ads/AdmobManager.h"

#include <algorithm>
#include <string>

#include "ads/AdsController.h"
#include "platform/ads/AdSdk.h"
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

void AdmobManager::onFirstRun() { StartFunctions(); }

void AdmobManager::onApplicationQuit() {
    // Banner views are left to the SDK.
    for (int i = 0; i < static_cast<int>(_interstitialAd.size()); ++i) DestroyInterstitialAd(i);
    for (int i = 0; i < static_cast<int>(_rewardedAd.size()); ++i) DestroyRewardedAd(i);
    for (int i = 0; i < static_cast<int>(_rewardedInterstitialAd.size()); ++i) DestroyRewarded_InterstitalAd(i);
    for (int i = 0; i < static_cast<int>(_appOpenAd.size()); ++i) DestroyAppOpenAd(i);
}

void AdmobManager::PrintStatus(const std::string& _string, bool /*errorLog*/) const {
    const AdsController* facade = AdsController::Instance;
    if (facade && facade->DebugMode) Log::info("###ADMOB### {} ###ADMOB###", _string);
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

// ---- start-up ----

void AdmobManager::StartFunctions() {
    sdk().setRaiseAdEventsOnMainThread(true);
    StartStuff();
    InitializeAdsSdk();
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
    _AppOpenAdId = buildIds(AdFormat::AppOpen, _AppOpenAdUnit);
    _appOpenAd.assign(_AppOpenAdUnit.size(), nullptr);
    isLoadingAppopenAd.assign(_AppOpenAdUnit.size(), false);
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
    ad.onAdFullScreenContentOpened.add([self, index] {
        if (AdmobManager* m = self.get()) m->PrintStatus("Interstitial ad " + num(index) + " full screen content Opened. ");
    });
    ad.onAdFullScreenContentClosed.add([self, index] {
        AdmobManager* m = self.get();
        if (!m) return;
        m->isLoadingInterstitialAd[at(index)] = false;
        m->CanShowAppOpen = true;
        m->RequestAndLoadInterstitialAd(index);
        m->FullScreenAd_Closed.invoke();
        m->LoadAppOpenAd(0);
        m->ShowAppOpenAdIfAvailable(0);
        m->PrintStatus("Interstitial ad " + num(index) + " full screen content Closed. ");
    });
    ad.onAdFullScreenContentFailed.add([self, index](const adsdk::AdError& error) {
        AdmobManager* m = self.get();
        if (!m) return;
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
        if (ad) isLoadingInterstitialAd[at(index)] = false;
        RequestAndLoadInterstitialAd(index);
        PrintStatus("Interstitial ad at index " + num(index) + " is not ready yet so Loading it");
        return;
    }
    CanShowAppOpen = false;
    FullScreenAd_Shown.invoke();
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
    Ref<AdmobManager> self(this);
    ad.onAdFullScreenContentOpened.add([self] {
        if (AdmobManager* m = self.get()) m->PrintStatus("Rewarded ad full screen content Opened.");
    });
    ad.onAdFullScreenContentClosed.add([self, index] {
        AdmobManager* m = self.get();
        if (!m) return;
        m->rewardedSlotDone(AdFormat::Rewarded, index);
        m->PrintStatus("Rewarded ad full screen content Closed.");
    });
    ad.onAdFullScreenContentFailed.add([self, index](const adsdk::AdError& error) {
        AdmobManager* m = self.get();
        if (!m) return;
        m->rewardedSlotDone(AdFormat::Rewarded, index);
        m->PrintStatus("Rewarded ad failed to open full screen content with error : " + error.toString());
    });
    ad.onAdPaid.add([self, index](const std::optional<adsdk::AdValue>& value) {
        if (AdmobManager* m = self.get()) m->ReportAdPaid(AdFormat::Rewarded, index, value);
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
        if (ad) isLoadingRewardedAd[at(index)] = false;
        RequestAndLoadRewardedAd(index);
        PrintStatus("Rewarded ad at index " + num(index) + " is not ready yet so Loading it");
        return;
    }
    CanShowAppOpen = false;
    FullScreenAd_Shown.invoke();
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
    Ref<AdmobManager> self(this);
    ad.onAdFullScreenContentOpened.add([self] {
        if (AdmobManager* m = self.get()) m->PrintStatus("Rewarded interstitial ad full screen content Opened.");
    });
    ad.onAdFullScreenContentClosed.add([self, index] {
        AdmobManager* m = self.get();
        if (!m) return;
        m->rewardedSlotDone(AdFormat::RewardedInterstitial, index);
        m->PrintStatus("Rewarded interstitial ad full screen content closed.");
    });
    ad.onAdFullScreenContentFailed.add([self, index](const adsdk::AdError& error) {
        AdmobManager* m = self.get();
        if (!m) return;
        m->rewardedSlotDone(AdFormat::RewardedInterstitial, index);
        m->PrintStatus("Rewarded interstitial ad failed to open full screen content with error : " +
                       error.toString());
    });
    ad.onAdPaid.add([self, index](const std::optional<adsdk::AdValue>& value) {
        if (AdmobManager* m = self.get()) m->ReportAdPaid(AdFormat::RewardedInterstitial, index, value);
    });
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
        if (ad) isLoadingRewardedInterstitialAd[at(index)] = false;
        RequestAndLoadRewarded_InterstitalAd(index);
        PrintStatus("Rewarded Interstitial ad at index" + num(index) + " is not ready yet so Loading it");
        return;
    }
    CanShowAppOpen = false;
    FullScreenAd_Shown.invoke();
    if (AdsController* facade = AdsController::Instance) facade->OnShowRewardedInterstitialAd.invoke();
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
// The slot lists are built by the set-up; loading, the show gates and the foreground
// notification are still to come, so for now app-open adverts are never requested.

void AdmobManager::LoadAppOpenAd(int /*index*/) {}

void AdmobManager::ShowAppOpenAdIfAvailable(int /*index*/) {}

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
// Not reported anywhere yet.

void AdmobManager::ReportAdPaid(AdFormat /*format*/, int /*index*/, const std::optional<adsdk::AdValue>& /*value*/) {}

}  // namespace hw
