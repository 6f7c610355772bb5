// The four full-screen formats of AdmobManager (interstitial, rewarded, rewarded
// interstitial, app open) as one slot type. A format is a table: where its slots live in the
// manager, how the SDK loads it, its log texts, and the few steps that only one format takes
// (the app-open gates and expiry, the app-open advert after an interstitial). The app-open
// show gates stay their own function: they share only the last step with the others.

#include <algorithm>
#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

using adsdk::AdFormat;

constexpr const char* kLowRam = "LowRAM so returning without destroy banner";
constexpr const char* kGuardA = "Ads Removed Through RemoveAds Function";
constexpr const char* kGuardB = "Ads Removed Through RemoveAds_All Function";

size_t slotAt(int index) { return static_cast<size_t>(index); }

// Fills a format's text: {index}, and for errors {error} (the whole error) and {message}.
std::string text(const char* pattern, int index, const std::string& error = {},
                 const std::string& message = {}) {
    return fmt::format(fmt::runtime(pattern), fmt::arg("index", index), fmt::arg("error", error),
                       fmt::arg("message", message));
}

}  // namespace

// A format's table. Texts take {index}; load and show errors also {error} (the whole error)
// and {message}. Hooks and texts left null are steps the format does not take.
template <typename Ad> struct AdmobManager::FullScreenFormat {
    using Load = void (adsdk::AdSdk::*)(const std::string&, const adsdk::AdRequest&, adsdk::LoadCallback<Ad>);

    AdFormat format;
    std::vector<std::shared_ptr<Ad>> AdmobManager::*ads;
    std::vector<std::string> AdmobManager::*ids;
    std::vector<bool> AdmobManager::*loading;
    Load load;
    // Operation names of the slot warnings.
    const char* showName = nullptr;
    const char* destroyName = nullptr;

    // Loading: the gates in this format's order (each logs its own line; false refuses),
    // then the busy flag, the advert on screen, the held advert destroyed, the request.
    bool (*mayLoad)(AdmobManager&, int index) = nullptr;
    const char* alreadyLoading = nullptr;
    const char* onScreenName = nullptr;  // "<name><index> is on screen; ..."
    const char* destroyedForReload = nullptr;
    const char* loadFailed = nullptr;
    void (*loaded)(AdmobManager&) = nullptr;  // before the new advert's events are heard
    const char* loadedText = nullptr;
    const char* emptyLoad = nullptr;

    // Showing. A rewarded format calls the failure callback on a refused slot and when no
    // advert is ready.
    bool (*mayShow)(AdmobManager&) = nullptr;  // after the memory test; false refuses
    const char* notReady = nullptr;
    const char* showingText = nullptr;
    bool rewarded = false;
    Event AdsController::*announce = nullptr;  // the facade's event of this format
    bool announceBeforeShow = false;
    // The app-open bookkeeping: isShowingAppopen, and the busy flag dropped at show.
    bool appOpen = false;

    // The advert's events.
    const char* opened = nullptr;
    const char* closed = nullptr;
    const char* failed = nullptr;
    bool reloadAfterFailure = true;
    // Runs after FullScreenAd_Closed, for a close (true) or a failure to show (false).
    void (*afterDone)(AdmobManager&, int index, bool closed) = nullptr;

    // Destroying.
    const char* destroyCalled = nullptr;
    const char* destroyEmptyId = nullptr;  // when set, a slot without id is left alone
    const char* destroyedText = nullptr;
};

struct AdmobManager::RewardedAnswer {
    Callback reward;
    Callback failed;
    bool answered = false;

    void rewarded() {
        if (answered) return;
        answered = true;
        if (reward) reward();
    }
    void refused() {
        if (answered) return;
        answered = true;
        if (failed) failed();
    }
};

template <typename Ad> class AdmobManager::FullScreenSlot {
public:
    FullScreenSlot(AdmobManager& manager, const FullScreenFormat<Ad>& format, int index)
        : m_(manager), f_(format), index_(index) {}

    std::shared_ptr<Ad>& ad() { return (m_.*f_.ads)[slotAt(index_)]; }
    const std::string& id() { return (m_.*f_.ids)[slotAt(index_)]; }
    std::vector<bool>::reference loading() { return (m_.*f_.loading)[slotAt(index_)]; }

    static void setUp(AdmobManager& m, const FullScreenFormat<Ad>& f, std::vector<std::string> ids) {
        const size_t n = ids.size();
        m.*f.ids = std::move(ids);
        (m.*f.ads).assign(n, nullptr);
        (m.*f.loading).assign(n, false);
    }

    void request() {
        if (!f_.mayLoad(m_, index_)) return;
        if (loading()) {
            m_.PrintStatus(f_.alreadyLoading);
            return;
        }
        if (m_.refuseWhileOnScreen(ad().get(), f_.onScreenName, index_)) return;
        loading() = true;
        if (ad()) {
            destroy();
            if (f_.destroyedForReload) m_.PrintStatus(f_.destroyedForReload);
        }
        Ref<AdmobManager> self(&m_);
        const FullScreenFormat<Ad>* f = &f_;
        const int index = index_;
        (m_.sdk().*f_.load)(
            id(), adsdk::AdRequest{},
            [self, f, index](std::shared_ptr<Ad> loaded, const std::optional<adsdk::LoadAdError>& error) {
                AdmobManager* m = self.get();
                if (!m || index >= m->slotCount(f->format)) {
                    if (loaded) loaded->destroy();
                    return;
                }
                FullScreenSlot(*m, *f, index).answer(std::move(loaded), error);
            });
    }

    // A rewarded format answers every request with exactly one of its two callbacks.
    void show(Callback reward, Callback failed) {
        std::shared_ptr<RewardedAnswer> answer;
        if (f_.rewarded)
            answer = std::make_shared<RewardedAnswer>(RewardedAnswer{std::move(reward), std::move(failed)});
        const auto refuse = [&answer] {
            if (answer) answer->refused();
        };
        if (m_.lowRam) {
            m_.PrintStatus(kLowRam);
            refuse();
            return;
        }
        if (f_.mayShow && !f_.mayShow(m_)) {
            refuse();
            return;
        }
        if (!m_.checkSlot(f_.showName, f_.format, index_)) {
            refuse();
            return;
        }
        const std::shared_ptr<Ad> held = ad();
        if (!held || !held->canShowAd()) {
            refuse();
            if (held && !m_.isOnScreen(held.get())) loading() = false;
            request();
            m_.PrintStatus(text(f_.notReady, index_));
            return;
        }
        present(std::move(answer));
    }

    // Puts the held advert on screen once the format's gates have passed; refused while
    // another advert is up (the network would refuse it too, and its failure would bring the
    // banners back over the advert on screen).
    void present(std::shared_ptr<RewardedAnswer> answer) {
        if (m_.showingFullScreen()) {
            Log::info("AdmobManager: {} slot {} not shown: another full-screen ad is on screen",
                      adsdk::toString(f_.format), index_);
            if (answer) answer->refused();
            return;
        }
        const std::shared_ptr<Ad> held = ad();
        if (f_.appOpen) {
            loading() = false;
            m_.isShowingAppopen = true;
        }
        m_.CanShowAppOpen = false;
        m_.FullScreenAd_Shown.invoke();
        if (f_.announceBeforeShow) announce();
        m_.onScreen_.push_back({held, answer});
        if constexpr (requires { held->show(); }) {
            held->show();
        } else {
            held->show([answer](const adsdk::Reward&) {
                if (answer) answer->rewarded();
            });
        }
        if (!f_.announceBeforeShow) announce();
        m_.PrintStatus(text(f_.showingText, index_));
    }

    void destroy() {
        if (f_.destroyCalled) m_.PrintStatus(f_.destroyCalled);
        if (!m_.checkSlot(f_.destroyName, f_.format, index_)) return;
        if (f_.destroyEmptyId && id().empty()) {
            m_.PrintStatus(f_.destroyEmptyId);
            return;
        }
        if (std::shared_ptr<Ad>& held = ad()) {
            held->destroy();
            held.reset();
            if (f_.destroyedText) m_.PrintStatus(text(f_.destroyedText, index_));
        }
    }

private:
    void answer(std::shared_ptr<Ad> loaded, const std::optional<adsdk::LoadAdError>& error) {
        if (error) {
            loading() = false;
            m_.PrintStatus(text(f_.loadFailed, index_, error->toString(), error->message));
            m_.logLoadErrorDetails(*error);
        } else if (loaded) {
            ad() = loaded;
            if (f_.loaded) f_.loaded(m_);
            subscribe(*loaded);
            if (f_.loadedText) m_.PrintStatus(f_.loadedText);
        } else {
            loading() = false;
            m_.PrintStatus(text(f_.emptyLoad, index_));
        }
    }

    void subscribe(Ad& held) {
        Ref<AdmobManager> self(&m_);
        const FullScreenFormat<Ad>* f = &f_;
        const int index = index_;
        const adsdk::FullScreenAd* shown = &held;
        held.onAdFullScreenContentOpened.add([self, f, index] {
            if (AdmobManager* m = self.get()) m->PrintStatus(text(f->opened, index));
        });
        held.onAdFullScreenContentClosed.add([self, f, index, shown] {
            if (AdmobManager* m = self.get()) FullScreenSlot(*m, *f, index).done(shown, true, {});
        });
        held.onAdFullScreenContentFailed.add([self, f, index, shown](const adsdk::AdError& error) {
            if (AdmobManager* m = self.get())
                FullScreenSlot(*m, *f, index).done(shown, false, error.toString());
        });
        held.onAdPaid.add([self, f, index](const std::optional<adsdk::AdValue>& value) {
            if (AdmobManager* m = self.get()) m->ReportAdPaid(f->format, index, value);
        });
    }

    // The advert closed (or failed to show): the slot is free again and loads the next one.
    void done(const adsdk::FullScreenAd* shown, bool closed, const std::string& error) {
        const std::shared_ptr<RewardedAnswer> answer = m_.offScreen(shown);
        loading() = false;
        if (f_.appOpen) m_.isShowingAppopen = false;
        m_.CanShowAppOpen = true;
        if (closed || f_.reloadAfterFailure) request();
        m_.FullScreenAd_Closed.invoke();
        if (f_.afterDone) f_.afterDone(m_, index_, closed);
        m_.PrintStatus(closed ? text(f_.closed, index_) : text(f_.failed, index_, error));
        // Closed before the reward was earned, or failed to show: the request still gets its
        // answer.
        if (answer) answer->refused();
    }

    void announce() {
        if (AdsController* facade = AdsController::Instance) (facade->*f_.announce).invoke();
    }

    AdmobManager& m_;
    const FullScreenFormat<Ad>& f_;
    int index_;
};

// ---- the four formats ----

// The load gates of the formats the game asks for: memory, removed adverts, the slot.
bool AdmobManager::loadGate(AdmobManager& m, bool removed, const char* removedText, const char* operation,
                            AdFormat format, int index) {
    if (m.lowRam) {
        m.PrintStatus(kLowRam);
        return false;
    }
    if (removed) {
        m.PrintStatus(removedText);
        return false;
    }
    return m.checkSlot(operation, format, index);
}

const AdmobManager::FullScreenFormat<adsdk::InterstitialAd> AdmobManager::kInterstitial{
    .format = AdFormat::Interstitial,
    .ads = &AdmobManager::_interstitialAd,
    .ids = &AdmobManager::InterstitialAdId,
    .loading = &AdmobManager::isLoadingInterstitialAd,
    .load = &adsdk::AdSdk::loadInterstitialAd,
    .showName = "ShowInterstitialAd",
    .destroyName = "DestroyInterstitialAd",
    .mayLoad =
        [](AdmobManager& m, int index) {
            return loadGate(m, m._adsRemoved, kGuardA, "RequestAndLoadInterstitialAd", AdFormat::Interstitial,
                            index);
        },
    .alreadyLoading = "_Already Loading Interstitial",
    .onScreenName = "Interstitial ad ",
    .loadFailed = "Interstitial ad {index} failed to load an ad with error : {error}",
    .emptyLoad = "Unexpected error: Interstitial ad  {index} load event fired with null ad and null error.",
    .notReady = "Interstitial ad at index {index} is not ready yet so Loading it",
    .showingText = "Showing Interstitial Ad index {index}",
    .announce = &AdsController::OnShowInterstitialAd,
    .opened = "Interstitial ad {index} full screen content Opened. ",
    .closed = "Interstitial ad {index} full screen content Closed. ",
    .failed = "Interstitial ad {index} failed to open full screen content with error : {error}",
    // The app-open advert gets its turn once an interstitial has been watched.
    .afterDone =
        [](AdmobManager& m, int, bool closed) {
            if (!closed) return;
            m.LoadAppOpenAd(0);
            m.ShowAppOpenAdIfAvailable(0);
        },
};

const AdmobManager::FullScreenFormat<adsdk::RewardedAd> AdmobManager::kRewarded{
    .format = AdFormat::Rewarded,
    .ads = &AdmobManager::_rewardedAd,
    .ids = &AdmobManager::RewardedAdId,
    .loading = &AdmobManager::isLoadingRewardedAd,
    .load = &adsdk::AdSdk::loadRewardedAd,
    .showName = "ShowRewardedAd",
    .destroyName = "DestroyRewardedAd",
    .mayLoad =
        [](AdmobManager& m, int index) {
            return loadGate(m, m._adsRemovedAll, kGuardB, "RequestAndLoadRewardedAd", AdFormat::Rewarded,
                            index);
        },
    .alreadyLoading = "_RewardedAdUnit Already Loading",
    .onScreenName = "Rewarded ad ",
    .loadFailed = "Rewarded ad failed to load an ad with error : {error}",
    .emptyLoad = "Unexpected error: Rewarded load event fired with null ad and null error.",
    .notReady = "Rewarded ad at index {index} is not ready yet so Loading it",
    .showingText = "Showing Rewarded Ad index {index}",
    .rewarded = true,
    .announce = &AdsController::OnShowRewardedAd,
    .opened = "Rewarded ad full screen content Opened.",
    .closed = "Rewarded ad full screen content Closed.",
    .failed = "Rewarded ad failed to open full screen content with error : {error}",
};

const AdmobManager::FullScreenFormat<adsdk::RewardedInterstitialAd> AdmobManager::kRewardedInterstitial{
    .format = AdFormat::RewardedInterstitial,
    .ads = &AdmobManager::_rewardedInterstitialAd,
    .ids = &AdmobManager::RewardedInterstitialAdId,
    .loading = &AdmobManager::isLoadingRewardedInterstitialAd,
    .load = &adsdk::AdSdk::loadRewardedInterstitialAd,
    .showName = "ShowRewardedInterstitalAd",
    .destroyName = "DestroyRewarded_InterstitalAd",
    .mayLoad =
        [](AdmobManager& m, int index) {
            return loadGate(m, m._adsRemovedAll, kGuardB, "RequestAndLoadRewarded_InterstitalAd",
                            AdFormat::RewardedInterstitial, index);
        },
    .alreadyLoading = "_RewardedInterstitalAdUnit is loading",
    .onScreenName = "Rewarded interstitial ad ",
    .loadFailed = "RewardedInterstital ad failed to load with error: {message}",
    .emptyLoad = "RewardedInterstital ad failed to load.",
    .mayShow =
        [](AdmobManager& m) {
            if (!m._RewardedInterstitalAdUnit.empty()) return true;
            m.PrintStatus("_RewardedInterstitalAdUnit is Null");
            return false;
        },
    .notReady = "Rewarded Interstitial ad at index{index} is not ready yet so Loading it",
    .showingText = "Showing Rewarded Interstitial Ad index {index}",
    .rewarded = true,
    .announce = &AdsController::OnShowRewardedInterstitialAd,
    .announceBeforeShow = true,
    .opened = "Rewarded interstitial ad full screen content Opened.",
    .closed = "Rewarded interstitial ad full screen content closed.",
    .failed = "Rewarded interstitial ad failed to open full screen content with error : {error}",
    .destroyedText = "Destroying rewardedInterstitial Ad at {index}",
};

const AdmobManager::FullScreenFormat<adsdk::AppOpenAd> AdmobManager::kAppOpen{
    .format = AdFormat::AppOpen,
    .ads = &AdmobManager::_appOpenAd,
    .ids = &AdmobManager::_AppOpenAdId,
    .loading = &AdmobManager::isLoadingAppopenAd,
    .load = &adsdk::AdSdk::loadAppOpenAd,
    .showName = "ShowAppOpenAdIfAvailable",
    .destroyName = "DestroyAppOpenAd",
    .mayLoad =
        [](AdmobManager& m, int index) {
            m.PrintStatus("LoadAppOpenAd Called");
            // No app-open units is ordinary configuration (an interstitial's close still asks
            // for slot 0): the slot simply has no id.
            if (m.slotCount(AdFormat::AppOpen) == 0 ||
                !m.checkSlot("LoadAppOpenAd", AdFormat::AppOpen, index) ||
                m._AppOpenAdId[slotAt(index)].empty()) {
                m.PrintStatus(fmt::format("ADMOB _AppOpenAdId {} is Empty, Returning", index));
                return false;
            }
            if (m.lowRam) {
                m.PrintStatus(kLowRam);
                return false;
            }
            if (!m.CanShowAppOpen) {
                m.PrintStatus("CanShowAppOpen =false");
                return false;
            }
            return true;
        },
    .alreadyLoading = "isLoadingAppopenAd = true",
    .onScreenName = "App open ad ",
    .destroyedForReload = "_appOpenAd is Not Null and you are Loading again, Destroying",
    .loadFailed = "App open ad failed to load an ad with error : {error}",
    .loaded = [](AdmobManager& m) { m._expireTime = m.now() + m.TIMEOUT; },
    .loadedText = "App open ad loaded ",
    .emptyLoad = "Unexpected error: App open ad load event fired with  null ad and null error.",
    .showingText = "Showing AppOpen Ad.",
    .announce = &AdsController::OnShowAppOpen,
    .announceBeforeShow = true,
    .appOpen = true,
    .opened = "App open ad full screen content Opened.",
    .closed = "App open ad full screen content Closed.",
    .failed = "App open ad failed to open full screen content with error : {error}",
    // A failed app-open advert waits for the next attempt to load again.
    .reloadAfterFailure = false,
    // A fresh load has already dropped the shown advert; a refused one leaves it here.
    .afterDone = [](AdmobManager& m, int index, bool) { m._appOpenAd[slotAt(index)].reset(); },
    .destroyCalled = "DestroyAppOpenAd CAlled.",
    .destroyEmptyId = "ADMOB _AppOpenAdId is Empty, Returning",
    .destroyedText = "Destroying app open ad.",
};

AdmobManager::FullScreenSlot<adsdk::InterstitialAd> AdmobManager::interstitialSlot(int index) {
    return {*this, kInterstitial, index};
}

AdmobManager::FullScreenSlot<adsdk::RewardedAd> AdmobManager::rewardedSlot(int index) {
    return {*this, kRewarded, index};
}

AdmobManager::FullScreenSlot<adsdk::RewardedInterstitialAd> AdmobManager::rewardedInterstitialSlot(
    int index) {
    return {*this, kRewardedInterstitial, index};
}

AdmobManager::FullScreenSlot<adsdk::AppOpenAd> AdmobManager::appOpenSlot(int index) {
    return {*this, kAppOpen, index};
}

void AdmobManager::setUpFullScreen() {
    FullScreenSlot<adsdk::InterstitialAd>::setUp(*this, kInterstitial,
                                                 buildIds(AdFormat::Interstitial, _InterstitialAdUnit));
    FullScreenSlot<adsdk::RewardedAd>::setUp(*this, kRewarded, buildIds(AdFormat::Rewarded, _RewardedAdUnit));
    FullScreenSlot<adsdk::RewardedInterstitialAd>::setUp(
        *this, kRewardedInterstitial, buildIds(AdFormat::RewardedInterstitial, _RewardedInterstitalAdUnit));
}

void AdmobManager::setUpAppOpen() {
    if (!appStateSdk_) {
        appStateSdk_ = &sdk();
        Ref<AdmobManager> self(this);
        appStateListener_ = appStateSdk_->onAppStateChanged.add([self](adsdk::AppState state) {
            if (AdmobManager* m = self.get()) m->OnAppStateChanged(state);
        });
    }
    FullScreenSlot<adsdk::AppOpenAd>::setUp(*this, kAppOpen, buildIds(AdFormat::AppOpen, _AppOpenAdUnit));
    // Before the memory test and the SDK start: CanShowAppOpen set in the scene lets these go out.
    for (int i = 0; i < static_cast<int>(_AppOpenAdUnit.size()); ++i) {
        isLoadingAppopenAd[slotAt(i)] = false;
        LoadAppOpenAd(i);
    }
}

// ---- the operations of each format ----

void AdmobManager::RequestAndLoadInterstitialAd(int index) { interstitialSlot(index).request(); }

void AdmobManager::ShowInterstitialAd(int index) { interstitialSlot(index).show(nullptr, nullptr); }

void AdmobManager::DestroyInterstitialAd(int index) { interstitialSlot(index).destroy(); }

void AdmobManager::RequestAndLoadRewardedAd(int index) { rewardedSlot(index).request(); }

void AdmobManager::ShowRewardedAd(int index, Callback _reward, Callback _failed) {
    rewardedSlot(index).show(std::move(_reward), std::move(_failed));
}

void AdmobManager::DestroyRewardedAd(int index) { rewardedSlot(index).destroy(); }

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
    rewardedInterstitialSlot(index).request();
}

void AdmobManager::ShowRewardedInterstitalAd(int index, Callback _reward, Callback _failed) {
    rewardedInterstitialSlot(index).show(std::move(_reward), std::move(_failed));
}

void AdmobManager::DestroyRewarded_InterstitalAd(int index) { rewardedInterstitialSlot(index).destroy(); }

void AdmobManager::LoadAppOpenAd(int index) { appOpenSlot(index).request(); }

void AdmobManager::DestroyAppOpenAd(int index) { appOpenSlot(index).destroy(); }

// ---- app open ----

AdmobManager::LocalClock::time_point AdmobManager::now() const {
    return LocalClock::time_point(LocalClock::duration(engine().time().realTime()));
}

void AdmobManager::ShowAppOpenAdIfAvailable(int index) {
    if (_AppOpenAdUnit.empty() || slotCount(AdFormat::AppOpen) == 0) {
        PrintStatus("ADMOB _AppOpenAdUnit is Empty, Returning");
        return;
    }
    if (!checkSlot("ShowAppOpenAdIfAvailable", AdFormat::AppOpen, index)) return;
    if (_AppOpenAdId[slotAt(index)].empty()) {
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
    FullScreenSlot<adsdk::AppOpenAd> slot = appOpenSlot(index);
    const std::shared_ptr<adsdk::AppOpenAd> ad = slot.ad();
    // Another advert's close may have set CanShowAppOpen while this one is still up.
    if (refuseWhileOnScreen(ad.get(), "App open ad ", index)) return;
    if (t > _expireTime) {
        if (ad) {
            slot.destroy();
            slot.loading() = false;
        }
        slot.request();
        PrintStatus("DateTime.Now > _expireTime ");
        return;
    }
    if (ad && ad->canShowAd()) {
        slot.present(nullptr);
        return;
    }
    if (ad) {
        slot.destroy();
        slot.loading() = false;
    }
    slot.request();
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

}  // namespace hw
