// AdmobManager: lifecycle, logging, slot queries, banners and paid events. The full-screen
// formats are in AdmobFullScreen.cpp, the start-up and consent in AdmobStartUp.cpp.

#include "ads/AdmobManager.h"

#include <algorithm>
#include <string>

#include "ads/AdsController.h"
#include "platform/ads/AdSdk.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

bool AdmobManager::DictUpdated = false;

namespace {

using adsdk::AdFormat;

// AdmobFullScreen.cpp has the same text in its own unnamed namespace; change both to keep the log
// lines alike.
constexpr const char* kGuardA = "Ads Removed Through RemoveAds Function";

// A slot number as log lines write it.
std::string slotText(int index) { return std::to_string(index); }

// A slot number as a position in the per-slot lists.
size_t slotIndex(int index) { return static_cast<size_t>(index); }

}  // namespace

// Cuts from the first to the last character that is not whitespace and keeps spaces in between.
// For "  ab c\n" these sit at 2 and 5, so substr(2, 4) gives "ab c".
std::string trimmedId(const std::string& id) {
    constexpr const char* kSpace = " \t\n\r\f\v";
    const size_t first = id.find_first_not_of(kSpace);
    // An empty or all-whitespace id ends here, which keeps npos out of the length sum below.
    if (first == std::string::npos) return {};
    const size_t last = id.find_last_not_of(kSpace);
    return id.substr(first, last - first + 1);
}

// ---- lifecycle and logging ----

void AdmobManager::onEnabled() {
    // Held whatever _UseRemoteConfig says: a fetch failure always runs the memory test and
    // consent step (again); an update is ignored unless remote unit ids are on.
    Ref<AdmobManager> self(this);
    // Each listener holds a Ref and tests it when called, so an event that arrives after the
    // manager is gone does nothing.
    remoteFailedListener_ = AdsRemoteConfig::RemoteConfigureFailed.addListener([self] {
        AdmobManager* m = self.get();
        if (!m) return;
        // On the remote path this is the one continuation of the start-up.
        if (m->remotePath_) m->remoteContinued_ = true;
        m->InitiliazeStuff();
    });
    remoteUpdatedListener_ = AdsRemoteConfig::RemoteConfigUpdated.addListener([self] {
        if (AdmobManager* m = self.get()) m->RemoteConfigUpdate();
    });
    remoteEndedListener_ = AdsRemoteConfig::RemoteConfigStartUpEnded.addListener([self] {
        if (AdmobManager* m = self.get())
            m->ContinueAfterRemoteConfig("the remote-config start-up ended without an update");
    });
}

// Zero marks a handle as not held. That makes a second call harmless, such as the one from
// onDestroyed after an ordinary disable.
void AdmobManager::onDisabled() {
    if (remoteFailedListener_) AdsRemoteConfig::RemoteConfigureFailed.removeListener(remoteFailedListener_);
    if (remoteUpdatedListener_) AdsRemoteConfig::RemoteConfigUpdated.removeListener(remoteUpdatedListener_);
    if (remoteEndedListener_) AdsRemoteConfig::RemoteConfigStartUpEnded.removeListener(remoteEndedListener_);
    remoteFailedListener_ = remoteUpdatedListener_ = remoteEndedListener_ = 0;
}

void AdmobManager::onFirstRun() {
    StartFunctions();
    // The routine looks once a second until app-open slot 0 holds an advert; with no app-open
    // units it ends at once.
    startRoutine(ShowAppOpenAtStart());
}

void AdmobManager::onDestroyed() {
    onDisabled();
    // Unlike the remote-config listeners, this one stays registered while the manager is disabled.
    // It is removed from the same SDK object that setUpAppOpen added it to.
    if (appStateSdk_) appStateSdk_->onAppStateChanged.remove(appStateListener_);
    appStateSdk_ = nullptr;
}

void AdmobManager::onApplicationQuit() {
    // Banner views are left to the SDK.
    for (int i = 0; i < static_cast<int>(_interstitialAd.size()); ++i) DestroyInterstitialAd(i);
    // Each loop runs over the advert list itself, and the destroy call checks the slot again and
    // passes over an empty one.
    for (int i = 0; i < static_cast<int>(_rewardedAd.size()); ++i) DestroyRewardedAd(i);
    for (int i = 0; i < static_cast<int>(_rewardedInterstitialAd.size()); ++i)
        DestroyRewarded_InterstitalAd(i);
    for (int i = 0; i < static_cast<int>(_appOpenAd.size()); ++i) DestroyAppOpenAd(i);
}

// Writes only while a controller exists with DebugMode on, so a silent log does not prove that a
// step was not reached. Callers build the message either way.
void AdmobManager::PrintStatus(const std::string& _string, bool /*errorLog*/) const {
    const AdsController* facade = AdsController::Instance;
    if (facade && facade->DebugMode) Log::debug("###ADMOB### {} ###ADMOB###", _string);
}

adsdk::AdSdk& AdmobManager::sdk() { return adsdk::adSdk(engine()); }

// A slot counts only when every per-slot list of its format has an entry for it. With 3 adverts
// but 2 ids the count is 2, so index 2 is refused before it can read past the shorter list.
int AdmobManager::slotCount(AdFormat format) const {
    auto smallest = [](std::initializer_list<size_t> sizes) { return static_cast<int>(std::min(sizes)); };
    switch (format) {
        case AdFormat::Banner:
            // The unit records count here too, because a banner load reads its size and position
            // from them, not just its id.
            return smallest({_bannerViews.size(), _bannerLoaded.size(), _bannerShowing.size(),
                             _bannerShowingForAllADs.size(), _BannerAdId.size(), _BannerAdUnit.size()});
        case AdFormat::Interstitial:
            return smallest(
                {_interstitialAd.size(), InterstitialAdId.size(), isLoadingInterstitialAd.size()});
        case AdFormat::Rewarded:
            return smallest({_rewardedAd.size(), RewardedAdId.size(), isLoadingRewardedAd.size()});
        case AdFormat::RewardedInterstitial:
            return smallest({_rewardedInterstitialAd.size(), RewardedInterstitialAdId.size(),
                             isLoadingRewardedInterstitialAd.size()});
        case AdFormat::AppOpen:
            return smallest({_appOpenAd.size(), _AppOpenAdId.size(), isLoadingAppopenAd.size()});
    }
    // Reached only by a value outside the enum: with no slots, checkSlot refuses whatever index
    // comes with it.
    return 0;
}

// Unlike checkSlot, a bad index gives false without a warning, which suits the repeated polling in
// ShowAppOpenAtStart. True means that an advert object is held, not that it can still be shown.
bool AdmobManager::holdsAd(AdFormat format, int index) const {
    if (index < 0 || index >= slotCount(format)) return false;
    switch (format) {
        case AdFormat::Banner: return false;
        case AdFormat::Interstitial: return _interstitialAd[slotIndex(index)] != nullptr;
        case AdFormat::Rewarded: return _rewardedAd[slotIndex(index)] != nullptr;
        case AdFormat::RewardedInterstitial: return _rewardedInterstitialAd[slotIndex(index)] != nullptr;
        case AdFormat::AppOpen: return _appOpenAd[slotIndex(index)] != nullptr;
    }
    return false;
}

// Callers must pass this before they index a per-slot list and must stop on false. Negative
// numbers matter as much as large ones: slotIndex would turn -1 into a huge position.
bool AdmobManager::checkSlot(const char* operation, AdFormat format, int index) const {
    const int count = slotCount(format);
    if (index >= 0 && index < count) return true;
    Log::warning("AdmobManager.{}: {} slot {} is outside the {} slots set up; refused", operation,
                 adsdk::toString(format), index, count);
    return false;
}

void AdmobManager::logLoadErrorDetails(const adsdk::LoadAdError& error) const {
    // These details depend on _ExtraErrorLogs alone and are written as warnings, whatever
    // DebugMode says.
    if (!_ExtraErrorLogs) return;
    Log::warning("Load error string: {}", error.toString());
    Log::warning("Response info: {}", error.responseInfo.toString());
}

// Compares addresses with the entries that present() adds. An entry shares ownership of its
// advert, so the address cannot be reused while it is listed. A null advert counts as not on
// screen.
bool AdmobManager::isOnScreen(const adsdk::FullScreenAd* ad) const {
    return ad &&
           std::any_of(onScreen_.begin(), onScreen_.end(), [ad](const Shown& s) { return s.ad.get() == ad; });
}

// Takes the advert off the on-screen list and hands its pending reward answer to the caller, who
// must settle it. The result is null for formats without a reward and for an advert that is not
// listed, so a repeated close event finds nothing to answer.
std::shared_ptr<AdmobManager::RewardedAnswer> AdmobManager::offScreen(const adsdk::FullScreenAd* ad) {
    std::shared_ptr<RewardedAnswer> answer;
    std::erase_if(onScreen_, [ad, &answer](Shown& s) {
        if (s.ad.get() != ad) return false;
        answer = std::move(s.answer);
        return true;
    });
    return answer;
}

bool AdmobManager::refuseWhileOnScreen(const adsdk::FullScreenAd* held, const char* what, int index) const {
    // An empty slot, or an advert that is loaded but not shown, passes; the caller may then
    // destroy or replace it.
    if (!isOnScreen(held)) return false;
    // Destroying it would close it without a closed event: no reload, banners left hidden.
    PrintStatus(what + slotText(index) + " is on screen; it is replaced when it closes");
    return true;
}

// ---- banners ----

void AdmobManager::setUpBanners() {
    // The view and flag lists get one entry per unit. The flags record that a banner has loaded,
    // that it is wanted on screen, and that a full-screen advert hid it and it is due back.
    const size_t n = _BannerAdUnit.size();
    _BannerAdId = buildIds(AdFormat::Banner, _BannerAdUnit);
    _bannerViews.assign(n, nullptr);
    _bannerLoaded.assign(n, false);
    _bannerShowing.assign(n, false);
    _bannerShowingForAllADs.assign(n, false);
}

void AdmobManager::Show_BannerAd(int index) {
    PrintStatus(fmt::format("Show_BannerAd [{}] Called", index));
    if (lowRam) return;
    if (!checkSlot("Show_BannerAd", AdFormat::Banner, index)) return;
    if (_bannerShowing[slotIndex(index)]) {
        PrintStatus(
            fmt::format("Already bannerShowing [{0}] because _bannerShowing[{1}]==true", index, index));
        return;
    }
    // Records the wish before any load has finished; onBannerLoaded reads it to decide whether the
    // new banner may stay visible.
    _bannerShowing[slotIndex(index)] = true;
    PrintStatus(fmt::format("_bannerLoaded[index] at index {} is {}", index,
                            _bannerLoaded[slotIndex(index)] ? "True" : "False"));
    // A view sits in its slot from the start of a load, so a request made while it is still
    // loading reuses it and starts no second load.
    if (const auto& view = _bannerViews[slotIndex(index)]) {
        view->show();
        PrintStatus("Banner showb at index " + slotText(index));
    } else if (!_bannerLoaded[slotIndex(index)]) {
        // The slot has no view here, so the load skips Destroy_BannerAd, which would clear the
        // _bannerShowing flag just set.
        LoadAndShow_BannerAd(index);
        PrintStatus("Banner Not Loaded at index " + slotText(index) + " so loading to Show");
    }
    // Asked for while a full-screen advert is up: it waits for the close, as the banners the
    // advert hid do.
    if (Advanced.HideAllBannersWhenFullScreenAdShown && showingFullScreen() &&
        _bannerViews[slotIndex(index)]) {
        // Leaves the flags as HideActiveBanners does, not showing but due back, so
        // ShowActiveBanners restores this banner with the rest.
        _bannerViews[slotIndex(index)]->hide();
        _bannerShowing[slotIndex(index)] = false;
        _bannerShowingForAllADs[slotIndex(index)] = true;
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
    // Overwriting the pointer alone would drop the old view without its destroy() call.
    if (_bannerViews[slotIndex(index)]) Destroy_BannerAd(index);

    // Taken by reference because _AdSize() writes the size it derives back into the unit record.
    _bannerAd& unit = _BannerAdUnit[slotIndex(index)];
    std::shared_ptr<adsdk::BannerView> view =
        sdk().createBannerView(_BannerAdId[slotIndex(index)], unit._AdSize(), unit._AdPosition);
    // Stored before the request, so a callback finds the view in its slot even if it comes during
    // loadAd.
    _bannerViews[slotIndex(index)] = view;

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
    // Requested last, once the listeners are attached, so that no result is missed.
    view->loadAd(adsdk::AdRequest{});
}

void AdmobManager::LoadAndShow_BannerAd_UPDATED(int index) { LoadAndShow_BannerAd(index); }

void AdmobManager::onBannerLoaded(int index) {
    // The lists may have become shorter since the request went out; an answer for a slot that is
    // gone is dropped.
    if (index >= slotCount(AdFormat::Banner)) return;
    _bannerLoaded[slotIndex(index)] = true;
    // The banner was hidden while it loaded, by the game or by a full-screen advert, so the hide
    // is repeated. The due-back mark is untouched, and ShowActiveBanners can still restore it.
    if (!_bannerShowing[slotIndex(index)]) {
        Hide_BannerAd(index);
        PrintStatus("OnBannerAdLoaded Called Hide Because _bannerShowing[index] == false");
    }
    PrintStatus("OnBannerAdLoaded");
}

void AdmobManager::onBannerLoadFailed(int index, const adsdk::LoadAdError& error) {
    if (index >= slotCount(AdFormat::Banner)) return;
    // No reload: the failed view stays in the slot until Destroy_BannerAd empties it.
    _bannerLoaded[slotIndex(index)] = false;
    PrintStatus("_bannerViews " + slotText(index) +
                " Banner ad failed to load with error: " + error.toString());
    logLoadErrorDetails(error);
}

void AdmobManager::Hide_BannerAd(int index) {
    PrintStatus(fmt::format("Hide_BannerAd [{}] Called", index));
    if (!checkSlot("Hide_BannerAd", AdFormat::Banner, index)) return;
    // Cleared even when the slot has no view, so that a later Show_BannerAd is not turned away as
    // a repeat.
    _bannerShowing[slotIndex(index)] = false;
    if (const auto& view = _bannerViews[slotIndex(index)]) {
        view->hide();
        PrintStatus("Banner Hidden at index " + slotText(index));
    }
}

void AdmobManager::Destroy_BannerAd(int index) {
    PrintStatus(fmt::format("Destroy_BannerAd [{}] Called", index));
    if (!checkSlot("Destroy_BannerAd", AdFormat::Banner, index)) return;
    // A reference to the list entry, so the reset below empties the slot itself and not a copy.
    if (auto& view = _bannerViews[slotIndex(index)]) {
        view->destroy();
        view.reset();
        PrintStatus(fmt::format("Destroying Banner at {}", index));
    }
    // The flags must go with the view: with _bannerLoaded left true and no view, Show_BannerAd
    // would neither show nor load anything.
    _bannerLoaded[slotIndex(index)] = false;
    _bannerShowing[slotIndex(index)] = false;
    _bannerShowingForAllADs[slotIndex(index)] = false;
}

void AdmobManager::HideActiveBanners() {
    PrintStatus("HideActiveBanners Called");
    // Hiding all banners takes precedence over hiding only the top ones; with neither setting on,
    // the banners stay as they are.
    if (Advanced.HideAllBannersWhenFullScreenAdShown) {
        const int n = slotCount(AdFormat::Banner);
        for (int i = 0; i < n; ++i) {
            // Only banners showing now are marked as due back. One that the game had already
            // hidden stays hidden after the advert closes, and a second call leaves earlier marks
            // alone.
            if (!_bannerViews[slotIndex(i)] || !_bannerShowing[slotIndex(i)]) continue;
            _bannerViews[slotIndex(i)]->hide();
            _bannerShowing[slotIndex(i)] = false;
            _bannerShowingForAllADs[slotIndex(i)] = true;
        }
    } else if (Advanced.OnlyHideTopBannersWhenAppOpenShown && isShowingAppopen) {
        // present() sets isShowingAppopen before it raises FullScreenAd_Shown, so a listener of
        // that event already sees the flag.
        HideActiveBannersForAppOpen();
    }
}

void AdmobManager::HideActiveBannersForAppOpen() {
    // Needed for direct calls, since HideActiveBanners already covers every banner under this
    // setting.
    if (Advanced.HideAllBannersWhenFullScreenAdShown) return;
    const int n = slotCount(AdFormat::Banner);
    for (int i = 0; i < n; ++i) {
        if (!_bannerViews[slotIndex(i)] || !_bannerShowing[slotIndex(i)] ||
            !Advanced.OnlyHideTopBannersWhenAppOpenShown)
            continue;
        const adsdk::AdPosition p = _BannerAdUnit[slotIndex(i)]._AdPosition;
        // With slot 0 at TopLeft and slot 1 away from the top, only slot 0 is hidden and marked.
        if (p != adsdk::AdPosition::Top && p != adsdk::AdPosition::TopLeft &&
            p != adsdk::AdPosition::TopRight)
            continue;
        _bannerViews[slotIndex(i)]->hide();
        _bannerShowing[slotIndex(i)] = false;
        _bannerShowingForAllADs[slotIndex(i)] = true;
    }
}

// Undoes both hide methods by their marks alone. It does not read the Advanced settings, so
// changing them while an advert is up leaves no marked banner behind.
void AdmobManager::ShowActiveBanners() {
    PrintStatus("ShowActiveBanners Called");
    const int n = slotCount(AdFormat::Banner);
    for (int i = 0; i < n; ++i) {
        if (!_bannerViews[slotIndex(i)] || !_bannerShowingForAllADs[slotIndex(i)]) continue;
        _bannerViews[slotIndex(i)]->show();
        _bannerShowing[slotIndex(i)] = true;
        // The mark is used up here, so a second call does not show a banner that the game has
        // hidden since.
        _bannerShowingForAllADs[slotIndex(i)] = false;
    }
}

// ---- paid events ----

const std::vector<std::string>& AdmobManager::idsOf(AdFormat format) const {
    // Returns the live list by reference, so callers see ids replaced after the advert was loaded.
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
    // The SDK passes an optional value; without one there is no amount to report and no event is
    // sent.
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
    // If the id list no longer reaches this slot, the unit name is left empty and the payment is
    // still reported.
    const std::string unit =
        index >= 0 && slotIndex(index) < ids.size() ? ids[slotIndex(index)] : std::string();
    // The amount arrives in millionths of the currency unit: a valueMicros of 12500 is logged as
    // 0.0125. The cast comes before the division, which keeps the fraction.
    analytics::analyticsSink(engine()).logEvent(
        "ad_impression", {{"ad_platform", "AdMob"},
                          {"ad_source", "AdMob"},
                          {"ad_unit_name", unit},
                          {"ad_format", formatName},
                          {"value", static_cast<double>(value->valueMicros) / 1000000.0},
                          {"currency", value->currencyCode}});
}

}  // namespace hw
