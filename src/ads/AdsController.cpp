/*
 * Takes the game's advert requests, refuses them when the stored remove-ads flags say so, and
 * passes the rest to AdmobManager, either directly or after a countdown behind a loading overlay.
 * Each countdown method fills in a CountdownPlan, and runCountdown carries it out: overlay, time
 * scale, loads, wait, close, show. Requests share one set of overlay options, which a custom call
 * overwrites and the default calls restore, so onCreated has to save the defaults and load the
 * flags first. The manager's full-screen events hide and restore the banners. The Max and AltNet
 * families show no advert.
 */
#include "ads/AdsController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdKeys.h"
#include "ads/AdmobManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hw {

// The facade that was created first. It is null until onCreated has run and again once that facade
// is destroyed, so users such as GatherConsent test it before reading TestMode.
AdsController* AdsController::Instance = nullptr;

namespace {

constexpr const char* kGuardA = "Ads Removed Through RemoveAds Function";
constexpr const char* kGuardB = "Ads Removed Through RemoveAds_All Function";
constexpr const char* kMaxRemoved = "Max SDK is removed from project, Please Add";

// An overlay part that is not set, or is already destroyed, gives a null pointer and is passed
// over, so callers need no test of their own.
void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

// Callbacks are optional: the overloads without a failure callback pass nullptr, which makes an
// empty std::function, and calling that would throw std::bad_function_call.
void call(const AdsController::Callback& callback) {
    if (callback) callback();
}

// Reads a remove-ads flag; a first run writes the key as 0. Only the value 1 sets the flag.
bool loadFlag(SavedState& state, std::string_view key) {
    if (!state.hasKey(key)) {
        state.setInt(key, 0);
        state.save();
        return false;
    }
    return state.getInt(key) == 1;
}

}  // namespace

// What differs between the five countdowns. All three functions have to be set: runCountdown calls
// requestLoads and show without a test, and held whenever ShowWhenLoaded is on. The switches start
// with the values that suit the rewarded AdMob countdown, which changes none of them.
struct AdsController::CountdownPlan {
    std::function<void()> requestLoads;  // step 4: loads for empty slots
    std::function<bool()> held;          // the advert the countdown waits for is held
    bool earlyEndAtStart = true;         // false: always starts from _CountdownTime
    bool dropBannerBackdrop = false;     // hide BlackBackgroundImageForBanners at the end
    bool keepPausedGame = true;          // false: the time scale is always 1 afterwards
    std::function<void()> show;          // step 9
};

// ---- lifecycle ----

void AdsController::onCreated() {
    // A facade in a scene loaded later finds Instance taken and removes its own game object, so
    // callers keep talking to the first. Only a root object is handed to keepAcrossScenes; a
    // nested one shares the fate of its parent.
    if (!Instance) {
        Instance = this;
        if (!gameObject().parent()) engine().keepAcrossScenes(gameObject());
    } else {
        engine().destroy(gameObject());
    }

    SavedState& state = engine().savedState();
    _adsRemoved = loadFlag(state, keys::AdsRemoved);
    _adsRemovedAll = loadFlag(state, keys::AdsRemovedAll);

    // The two flags must have been loaded by now, because the manager is given their values
    // together with the test mode.
    if (AdmobManager* m = _admobManager.get()) {
        m->_TestMode = TestMode;
        m->_adsRemovedAll = _adsRemovedAll;
        m->_adsRemoved = _adsRemoved;
    } else {
        Log::warning("AdsController '{}': _admobManager is not set; every advert will be refused",
                     gameObject().path());
    }

    // The options as configured in the scene are remembered before a request can change them;
    // SetDefaultLoadingValues puts them back after a _Custom call has stored its own.
    ShowLoadingBar_Defualt = _LoadingAdStuff.ShowLoadingBar;
    ShowWhenLoaded_Defualt = _LoadingAdStuff.ShowWhenLoaded;
    ShowBackground_Defualt = _LoadingAdStuff.ShowBackground;
    PauseTimeScale_Defualt = _LoadingAdStuff.PauseTimeScale;
}

void AdsController::onEnabled() {
    AdmobManager* m = _admobManager.get();
    if (!m) return;
    Ref<AdsController> self(this);
    // The manager listened to is remembered, so that onDisabled removes the listeners from that
    // same one even if _admobManager has been pointed elsewhere in the meantime.
    subscribedManager_ = m;
    shownListener_ = m->FullScreenAd_Shown.addListener([self] {
        if (AdsController* c = self.get()) c->HideActiveBanners_All();
    });
    closedListener_ = m->FullScreenAd_Closed.addListener([self] {
        if (AdsController* c = self.get()) c->ShowActiveBanners_All();
    });
}

// Runs on disabling and again from onDestroyed. Resetting subscribedManager_ makes the second run
// find no manager, so the listeners are removed once.
void AdsController::onDisabled() {
    if (AdmobManager* m = subscribedManager_.get()) {
        m->FullScreenAd_Shown.removeListener(shownListener_);
        m->FullScreenAd_Closed.removeListener(closedListener_);
    }
    subscribedManager_.reset();
    shownListener_ = closedListener_ = 0;
}

void AdsController::onFirstRun() {
    // The overlay is up only during a countdown.
    setActive(_LoadingAdStuff._Timer_Panel, false);
    setActive(_LoadingAdStuff._FullScreenBackGround, false);
    if (!_LoadingAdStuff._Timer_Panel)
        Log::warning("AdsController '{}': the loading overlay has no _Timer_Panel; countdowns run unseen",
                     gameObject().path());
}

void AdsController::onDestroyed() {
    onDisabled();
    // A surplus facade that is being destroyed must not clear the pointer to the one still in use.
    if (Instance == this) Instance = nullptr;
}

void AdsController::PrintStatus(const std::string& _string, bool /*errorLog*/) const {
    if (DebugMode) Log::debug("###AdsController### {}", _string);
}

// ---- helpers ----

void AdsController::SetDefaultLoadingValues() {
    _LoadingAdStuff.ShowLoadingBar = ShowLoadingBar_Defualt;
    _LoadingAdStuff.ShowWhenLoaded = ShowWhenLoaded_Defualt;
    _LoadingAdStuff.ShowBackground = ShowBackground_Defualt;
    _LoadingAdStuff.PauseTimeScale = PauseTimeScale_Defualt;
}

// The values stay in force until the next call of this method or of SetDefaultLoadingValues. A
// countdown that is already running sees them too, since it shares the same settings.
void AdsController::storeLoadingValues(bool showloadingbar, bool showwhenloaded, bool showbackground,
                                       bool pausetimescale) {
    _LoadingAdStuff.ShowLoadingBar = showloadingbar;
    _LoadingAdStuff.ShowWhenLoaded = showwhenloaded;
    _LoadingAdStuff.ShowBackground = showbackground;
    _LoadingAdStuff.PauseTimeScale = pausetimescale;
}

// Returns true when the request has to be refused, after logging why. The answer comes from the
// flag in memory, not from the saved state, so code that changes the saved key has to change the
// flag as well, as the remove-ads methods do.
bool AdsController::guardA() const {
    if (!_adsRemoved) return false;
    PrintStatus(kGuardA);
    return true;
}

bool AdsController::guardB() const {
    if (!_adsRemovedAll) return false;
    PrintStatus(kGuardB);
    return true;
}

// The form for requests with a failure callback: it runs the callback itself when it refuses, so
// the caller just returns and must not run it a second time.
bool AdsController::guardB(const Callback& failed) const {
    if (!guardB()) return false;
    call(failed);
    return true;
}

// True while the manager reports a full-screen advert up. Asked right after a show request, it
// tells whether the advert really appeared; asked in closeOverlay, it tells whether another advert
// still needs the black image.
bool AdsController::bannerBackdropMayShow() const {
    const AdmobManager* m = _admobManager.get();
    return m && m->showingFullScreen();
}

void AdsController::maxRemoved() const { PrintStatus(kMaxRemoved); }

// Looks the manager up for a request and logs the operation's name when there is none; the result
// can be null and has to be tested. The holds queries below read _admobManager directly instead,
// so that a countdown asking them every second does not repeat the warning.
AdmobManager* AdsController::manager(const char* operation) const {
    AdmobManager* m = _admobManager.get();
    if (!m) Log::warning("AdsController.{}: _admobManager is not set; refused", operation);
    return m;
}

bool AdsController::holdsInterstitial(int index) const {
    const AdmobManager* m = _admobManager.get();
    return m && m->holdsAd(adsdk::AdFormat::Interstitial, index);
}

bool AdsController::holdsRewarded(int index) const {
    const AdmobManager* m = _admobManager.get();
    return m && m->holdsAd(adsdk::AdFormat::Rewarded, index);
}

bool AdsController::holdsRewardedInterstitial(int index) const {
    const AdmobManager* m = _admobManager.get();
    return m && m->holdsAd(adsdk::AdFormat::RewardedInterstitial, index);
}

// Without a manager the count is 0, so a test such as index < rewardedUnitCount() fails for every
// index from 0 up and nothing is requested.
int AdsController::rewardedUnitCount() const {
    const AdmobManager* m = _admobManager.get();
    return m ? m->slotCount(adsdk::AdFormat::Rewarded) : 0;
}

int AdsController::rewardedInterstitialUnitCount() const {
    const AdmobManager* m = _admobManager.get();
    return m ? m->slotCount(adsdk::AdFormat::RewardedInterstitial) : 0;
}

// ---- AdMob family ----

void AdsController::ShowBannerAd_Admob(int index) {
    if (guardA()) return;
    if (AdmobManager* m = manager("ShowBannerAd_Admob")) m->Show_BannerAd(index);
}

void AdsController::HideBannerAd_Admob(int index) {
    if (AdmobManager* m = manager("HideBannerAd_Admob")) m->Hide_BannerAd(index);
}

// There is no guardA here, unlike in ShowBannerAd_Admob: the remove-ads methods raise their flags
// before they get here, and a guard would leave the banners on the screen.
void AdsController::HideAllBanners_Admob() {
    AdmobManager* m = manager("HideAllBanners_Admob");
    if (!m) return;
    const int count = m->slotCount(adsdk::AdFormat::Banner);
    for (int i = 0; i < count; ++i) m->Hide_BannerAd(i);
}

void AdsController::DestroyBannerAd_Admob(int index) {
    if (AdmobManager* m = manager("DestroyBannerAd_Admob")) m->Destroy_BannerAd(index);
}

void AdsController::ShowInterstitialAd_Admob(int index) {
    if (guardA()) return;
    SetDefaultLoadingValues();
    if (AdmobManager* m = manager("ShowInterstitialAd_Admob")) m->ShowInterstitialAd(index);
}

void AdsController::ShowInterstitialAd_Loading_Admob(int index) {
    if (guardA()) return;
    SetDefaultLoadingValues();
    startRoutine(Countdown_Admob(index));
}

void AdsController::ShowInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar,
                                                            bool showwhenloaded, bool showbackground,
                                                            bool pausetimescale) {
    // The guard comes before the options are stored, so a refused request leaves them as they
    // were.
    if (guardA()) return;
    storeLoadingValues(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    startRoutine(Countdown_Admob(index));
}

void AdsController::ShowRewardedAd_Admob(int index, Callback _reward) {
    ShowRewardedAd_Admob(index, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Admob(int index, Callback _reward, Callback _failed) {
    if (guardB(_failed)) return;
    ShowRewarded_Admob(index, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedAd_Loading_Admob(int index, Callback _reward) {
    ShowRewardedAd_Loading_Admob(index, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Loading_Admob(int index, Callback _reward, Callback _failed) {
    if (guardB(_failed)) return;
    SetDefaultLoadingValues();
    startRoutine(Countdown_Admob(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                        bool showbackground, bool pausetimescale,
                                                        Callback _reward) {
    ShowRewardedAd_Loading_Admob_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                        std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                        bool showbackground, bool pausetimescale,
                                                        Callback _reward, Callback _failed) {
    if (guardB(_failed)) return;
    storeLoadingValues(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    startRoutine(Countdown_Admob(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedInterstitialAd_Admob(int index, Callback _reward) {
    ShowRewardedInterstitialAd_Admob(index, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedInterstitialAd_Admob(int index, Callback _reward, Callback _failed) {
    if (guardB(_failed)) return;
    AdmobManager* m = manager("ShowRewardedInterstitialAd_Admob");
    if (!m) {
        call(_failed);
        return;
    }
    // The slot is tested first because the two branches use the callbacks differently. A held
    // advert takes both along to the manager; an empty slot runs _failed at once, and the load
    // requested after it serves a later try.
    if (holdsRewardedInterstitial(index)) {
        m->ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
        if (_LoadingAdStuff.ShowBackground && bannerBackdropMayShow())
            setActive(_LoadingAdStuff.BlackBackgroundImageForBanners, true);
    } else {
        PrintStatus(fmt::format("_rewardedInterstitialAd[{}] is Null ", index));
        call(_failed);
        m->RequestAndLoadRewarded_InterstitalAd(index);
    }
}

void AdsController::ShowRewardedInterstitialAd_Loading_Admob(int index, Callback _reward) {
    ShowRewardedInterstitialAd_Loading_Admob(index, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedInterstitialAd_Loading_Admob(int index, Callback _reward, Callback _failed) {
    if (guardB(_failed)) return;
    SetDefaultLoadingValues();
    startRoutine(Countdown_Admob_RewardedInterstitial(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar,
                                                                    bool showwhenloaded, bool showbackground,
                                                                    bool pausetimescale, Callback _reward) {
    ShowRewardedInterstitialAd_Loading_Admob_Custom(index, showloadingbar, showwhenloaded, showbackground,
                                                    pausetimescale, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar,
                                                                    bool showwhenloaded, bool showbackground,
                                                                    bool pausetimescale, Callback _reward,
                                                                    Callback _failed) {
    if (guardB(_failed)) return;
    storeLoadingValues(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    startRoutine(Countdown_Admob_RewardedInterstitial(index, std::move(_reward), std::move(_failed)));
}

// Shows the slot as a rewarded advert or, when none is held, as a rewarded interstitial with the
// same index. Each refusal before the show runs _failed once; after the hand-over both callbacks
// are the manager's to run. The remove-ads flags are not tested here, so callers go through guardB
// first.
void AdsController::ShowRewarded_Admob(int index, Callback _reward, Callback _failed) {
    SetDefaultLoadingValues();
    AdmobManager* m = manager("ShowRewarded_Admob");
    if (!m) {
        call(_failed);
        return;
    }
    if (m->_RewardedAdUnit.empty()) {
        PrintStatus("_RewardedAdUnit is Null");
        call(_failed);
        return;
    }
    // With three slots set up, 0 to 2 pass, while -1 and 3 are refused before they can reach the
    // manager.
    if (index < 0 || index >= rewardedUnitCount()) {
        // A slot the manager does not have: refuse like any rewarded advert that cannot show.
        Log::warning(
            "AdsController.ShowRewarded_Admob: rewarded slot {} is outside the {} slots set up; refused",
            index, rewardedUnitCount());
        call(_failed);
        return;
    }
    if (holdsRewarded(index)) {
        m->ShowRewardedAd(index, std::move(_reward), std::move(_failed));
    } else if (rewardedInterstitialUnitCount() > 0 && holdsRewardedInterstitial(index)) {
        // The substitute is used because the rewarded slot is empty, so that slot is asked to load
        // before the substitute goes up, ready for a later request.
        m->RequestAndLoadRewardedAd(index);
        m->ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
    } else {
        // Neither kind is held. With three rewarded slots and one rewarded interstitial slot,
        // index 2 loads just the rewarded one, as 2 < 1 is false. The return skips the black
        // image, since no advert was started.
        call(_failed);
        m->RequestAndLoadRewardedAd(index);
        if (index < rewardedInterstitialUnitCount()) m->RequestAndLoadRewarded_InterstitalAd(index);
        return;
    }
    // Only behind an advert that really went up: a refused or expired one leaves nothing to
    // switch the image off again.
    if (_LoadingAdStuff.ShowBackground && bannerBackdropMayShow())
        setActive(_LoadingAdStuff.BlackBackgroundImageForBanners, true);
}

// ---- remove ads ----

void AdsController::RemoveAds_ExceptRewarded() {
    // The choice is written to the saved state as well as to the flag, so it outlasts this run:
    // onCreated reads the key back through loadFlag.
    SavedState& state = engine().savedState();
    state.setInt(keys::AdsRemoved, 1);
    state.save();
    _adsRemoved = true;
    HideAllBanners_ALL();
}

// Both flags are raised, since guardA looks at _adsRemoved alone and guardB at _adsRemovedAll
// alone.
void AdsController::RemoveAds_All() {
    SavedState& state = engine().savedState();
    state.setInt(keys::AdsRemoved, 1);
    state.setInt(keys::AdsRemovedAll, 1);
    state.save();
    _adsRemoved = true;
    _adsRemovedAll = true;
    HideAllBanners_ALL();
}

// Writes 0 instead of deleting the keys; loadFlag takes either as not removed. No banner is
// brought back here: that needs a new show request.
void AdsController::RevokeAds() {
    SavedState& state = engine().savedState();
    state.setInt(keys::AdsRemoved, 0);
    state.setInt(keys::AdsRemovedAll, 0);
    state.save();
    _adsRemoved = false;
    _adsRemovedAll = false;
}

// ---- across networks ----

void AdsController::HideAllBanners_ALL() {
    // Tested here so that a missing manager is passed over without the warning that
    // HideAllBanners_Admob would log.
    if (_admobManager) HideAllBanners_Admob();
}

void AdsController::ShowInterstitialAd_All(int index) {
    SetDefaultLoadingValues();
    if (guardA()) return;
    // Networks are tried in the order of adPriority. AdMob is the one network tested for, so other
    // entries are passed over, and a list without it ends in the status text even when an advert
    // is held.
    for (AdNetwork network : adPriority) {
        if (network == AdNetwork::AdMob && holdsInterstitial(index)) {
            ShowInterstitialAd_Admob(index);
            return;
        }
    }
    PrintStatus("No Ad Network is available");
}

void AdsController::ShowInterstitialAd_Loading_All(int index) {
    SetDefaultLoadingValues();
    if (guardA()) return;
    startRoutine(CountdownInterstitial_All(index));
}

void AdsController::ShowInterstitialAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                          bool showbackground, bool pausetimescale) {
    storeLoadingValues(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    if (guardA()) return;
    startRoutine(CountdownInterstitial_All(index));
}

void AdsController::ShowRewardedAd_All(int index, Callback reward) {
    ShowRewardedAd_All(index, std::move(reward), nullptr);
}

void AdsController::ShowRewardedAd_All(int index, Callback reward, Callback failed) {
    SetDefaultLoadingValues();
    if (guardA()) {
        call(failed);
        return;
    }
    // The return inside the loop matters: reward and failed have been moved from by then and must
    // not be used in another round. If no round succeeds they are untouched, and failed is run
    // below.
    for (AdNetwork network : adPriority) {
        if (network == AdNetwork::AdMob && holdsRewarded(index)) {
            ShowRewardedAd_Admob(index, std::move(reward), std::move(failed));
            return;
        }
    }
    PrintStatus("No Rewarded Ad Available");
    call(failed);
}

void AdsController::ShowRewardedAd_Loading_All(int index, Callback _reward) {
    ShowRewardedAd_Loading_All(index, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Loading_All(int index, Callback _reward, Callback _failed) {
    SetDefaultLoadingValues();
    startRoutine(CountdownRewarded_All(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale,
                                                      Callback _reward) {
    ShowRewardedAd_Loading_All_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                      std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale,
                                                      Callback _reward, Callback _failed) {
    storeLoadingValues(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    startRoutine(CountdownRewarded_All(index, std::move(_reward), std::move(_failed)));
}

// ---- Max ----

void AdsController::ShowBannerAd_Max(int /*index*/) {
    if (guardA()) return;
    maxRemoved();
}

void AdsController::HideBannerAd_Max(int /*index*/) { maxRemoved(); }

void AdsController::HideAllBanners_Max() { maxRemoved(); }

void AdsController::ShowInterstitialAd_Max(int /*index*/) {
    if (guardA()) return;
    SetDefaultLoadingValues();
    maxRemoved();
}

void AdsController::ShowInterstitialAd_Loading_Max(int /*index*/) {
    if (guardA()) return;
    SetDefaultLoadingValues();
    maxRemoved();
}

void AdsController::ShowRewardedAd_Max(int index, Callback _reward) {
    ShowRewardedAd_Max(index, std::move(_reward), nullptr);
}

// Answers like a network that never has an advert: guardB may refuse first, otherwise the status
// text is logged, and in both cases _failed runs exactly once. The reward callback is dropped, so
// a caller can rely on _failed alone here.
void AdsController::ShowRewardedAd_Max(int /*index*/, Callback /*_reward*/, Callback _failed) {
    if (guardB(_failed)) return;
    SetDefaultLoadingValues();
    maxRemoved();
    call(_failed);
}

void AdsController::ShowRewardedAd_Loading_Max(int index, Callback _reward) {
    ShowRewardedAd_Loading_Max(index, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Loading_Max(int /*index*/, Callback /*_reward*/, Callback _failed) {
    if (guardB(_failed)) return;
    SetDefaultLoadingValues();
    maxRemoved();
    call(_failed);
}

void AdsController::ShowRewardedAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale,
                                                      Callback _reward) {
    ShowRewardedAd_Loading_Max_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                      std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Loading_Max_Custom(int /*index*/, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale,
                                                      Callback /*_reward*/, Callback _failed) {
    if (guardB(_failed)) return;
    storeLoadingValues(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    maxRemoved();
    call(_failed);
}

void AdsController::ShowDebugger_Max() {}

// ---- AltNet ----

void AdsController::ShowBannerAd_AltNet(int /*index*/) { guardA(); }

void AdsController::HideBannerAd_AltNet(int /*index*/) {}

void AdsController::DestroyBannerAd_AltNet(int /*index*/) {}

void AdsController::HideAllBanners_AltNet() {}

// Tests the guard and resets the options like an AdMob request, then ends without an advert. An
// interstitial request has no callback, so the caller is not told.
void AdsController::ShowInterstitialAd_AltNet(int /*index*/) {
    if (guardA()) return;
    SetDefaultLoadingValues();
}

void AdsController::ShowInterstitialAd_Loading_AltNet(int /*index*/) {
    if (guardA()) return;
    SetDefaultLoadingValues();
}

void AdsController::ShowInterstitialAd_Loading_AltNet_Custom(int /*index*/, bool showloadingbar,
                                                             bool showwhenloaded, bool showbackground,
                                                             bool pausetimescale) {
    if (guardA()) return;
    storeLoadingValues(showloadingbar, showwhenloaded, showbackground, pausetimescale);
}

void AdsController::ShowRewardedAd_AltNet(int index, Callback _reward) {
    ShowRewardedAd_AltNet(index, std::move(_reward), nullptr);
}

// The third network has no adverts to serve: a rewarded request fails at once.
void AdsController::ShowRewardedAd_AltNet(int /*index*/, Callback /*_reward*/, Callback _failed) {
    if (guardB(_failed)) return;
    SetDefaultLoadingValues();
    call(_failed);
}

// Both ways out run _failed once: guardB does it when it refuses, the last line when it does not.
void AdsController::ShowRewardedAd_Loading_AltNet(Callback /*_reward*/, Callback _failed) {
    if (guardB(_failed)) return;
    SetDefaultLoadingValues();
    call(_failed);
}

void AdsController::ShowRewardedAd_Loading_AltNet_Custom(bool showloadingbar, bool showwhenloaded,
                                                         bool showbackground, bool pausetimescale,
                                                         Callback /*_reward*/, Callback _failed) {
    if (guardB(_failed)) return;
    storeLoadingValues(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    call(_failed);
}

// ---- test and utility ----

namespace {

// The facade may be gone by the time a network pays out.
AdsController::Callback testReward(AdsController& facade, const char* text) {
    // The text is kept as a bare pointer, so it has to outlive the callback; the test methods pass
    // string literals, which last as long as the program.
    return [self = Ref<AdsController>(&facade), text] {
        if (AdsController* c = self.get()) c->PrintStatus(text);
    };
}

}  // namespace

void AdsController::Test_ShowReward_Admob() { ShowRewardedAd_Admob(0, testReward(*this, "Reward Given")); }

void AdsController::Test_ShowRewardLoading_Admob() {
    ShowRewardedAd_Loading_Admob(0, testReward(*this, "Reward Given"));
}

void AdsController::Test_ShowRewardInter_Admob() {
    ShowRewardedInterstitialAd_Admob(0, testReward(*this, "Reward Given"));
}

void AdsController::Test_ShowRewardInterLoading_Admob() {
    ShowRewardedInterstitialAd_Loading_Admob(0, testReward(*this, "Reward Given"));
}

void AdsController::Test_ShowReward_Max() { ShowRewardedAd_Max(0, testReward(*this, "Reward Given Max")); }

void AdsController::Test_ShowRewardedAd_Loading_Max() {
    ShowRewardedAd_Loading_Max(0, testReward(*this, "Reward Given Max"));
}

void AdsController::Test_ShowReward_All(int index) {
    ShowRewardedAd_All(index, testReward(*this, "Reward Given All"), nullptr);
}

void AdsController::Test_ShowRewardedAd_Loading_All(int index) {
    ShowRewardedAd_Loading_All(index, testReward(*this, "Reward Given All"), nullptr);
}

void AdsController::Test_ShowReward_AltNet() { SetDefaultLoadingValues(); }

void AdsController::Test_ShowRewardedAd_Loading_AltNet() {
    ShowRewardedAd_Loading_AltNet(testReward(*this, "Reward Given"), nullptr);
}

void AdsController::scenechange() { engine().scenes().load(1); }

// ---- banners around full-screen adverts ----

void AdsController::HideActiveBanners_All() {
    PrintStatus("HideActiveBanners_All CALLED");
    setActive(_LoadingAdStuff.BlackBackgroundImageForBanners, true);
    if (AdmobManager* m = _admobManager.get()) m->HideActiveBanners();
}

// The counterpart for FullScreenAd_Closed: the image has to go before the banners return. Since
// closeOverlay leaves the image alone while an advert is up, this call is what takes it down in
// that case.
void AdsController::ShowActiveBanners_All() {
    PrintStatus("ShowActiveBanners_All CALLED");
    setActive(_LoadingAdStuff.BlackBackgroundImageForBanners, false);
    if (AdmobManager* m = _admobManager.get()) m->ShowActiveBanners();
}

// ---- countdowns ----

Routine AdsController::Countdown_Admob(int index) {
    // This method is no coroutine itself: it fills in the plan and returns the routine of
    // runCountdown. The lambdas therefore capture index by value, as the parameter is gone once
    // the method has returned.
    CountdownPlan plan;
    plan.requestLoads = [this, index] {
        if (holdsInterstitial(index)) return;
        if (AdmobManager* m = manager("Countdown_Admob")) m->RequestAndLoadInterstitialAd(index);
        PrintStatus("RequestAndLoadInterstitialAd in loading");
    };
    plan.held = [this, index] { return holdsInterstitial(index); };
    plan.dropBannerBackdrop = true;
    plan.show = [this, index] {
        if (AdmobManager* m = manager("Countdown_Admob")) m->ShowInterstitialAd(index);
    };
    return runCountdown(std::move(plan));
}

Routine AdsController::Countdown_Admob(int index, Callback _reward, Callback _failed) {
    CountdownPlan plan;
    plan.requestLoads = [this, index] {
        AdmobManager* m = _admobManager.get();
        if (!m) return;
        if (index < rewardedUnitCount()) {
            if (!holdsRewarded(index)) m->RequestAndLoadRewardedAd(index);
        } else if (index < rewardedInterstitialUnitCount()) {
            if (!holdsRewardedInterstitial(index)) m->RequestAndLoadRewarded_InterstitalAd(index);
        }
    };
    // Either kind ends the wait, because ShowRewarded_Admob can put up the rewarded interstitial
    // of a slot when its rewarded advert is not held.
    plan.held = [this, index] { return holdsRewarded(index) || holdsRewardedInterstitial(index); };
    // The callbacks move into the lambda and live as long as the plan. They are passed on as
    // copies, since the captures of a lambda that is not mutable are const.
    plan.show = [this, index, _reward = std::move(_reward), _failed = std::move(_failed)] {
        ShowRewarded_Admob(index, _reward, _failed);
    };
    return runCountdown(std::move(plan));
}

Routine AdsController::Countdown_Admob_RewardedInterstitial(int index, Callback _reward, Callback _failed) {
    CountdownPlan plan;
    plan.requestLoads = [this, index] {
        if (holdsRewardedInterstitial(index)) return;
        if (AdmobManager* m = manager("Countdown_Admob_RewardedInterstitial"))
            m->RequestAndLoadRewarded_InterstitalAd(index);
    };
    plan.held = [this, index] { return holdsRewardedInterstitial(index); };
    // Even an advert that is held from the start does not skip the countdown. With a
    // _CountdownTime of 5 and ShowWhenLoaded on, the display shows 5, one second passes, and only
    // then does the held advert end the wait.
    plan.earlyEndAtStart = false;
    plan.dropBannerBackdrop = true;
    plan.show = [this, index, _reward = std::move(_reward), _failed = std::move(_failed)] {
        ShowRewarded_Admob(index, _reward, _failed);
    };
    return runCountdown(std::move(plan));
}

Routine AdsController::CountdownInterstitial_All(int index) {
    CountdownPlan plan;
    plan.requestLoads = [this, index] {
        if (holdsInterstitial(index)) return;
        if (AdmobManager* m = manager("CountdownInterstitial_All")) m->RequestAndLoadInterstitialAd(index);
    };
    plan.held = [this, index] { return holdsInterstitial(index); };
    plan.dropBannerBackdrop = true;
    plan.keepPausedGame = false;
    // Goes through ShowInterstitialAd_All, which tests guardA again when the countdown ends, so an
    // interstitial is refused if adverts were removed in the meantime.
    plan.show = [this, index] { ShowInterstitialAd_All(index); };
    return runCountdown(std::move(plan));
}

Routine AdsController::CountdownRewarded_All(int index, Callback _reward, Callback _failed) {
    CountdownPlan plan;
    plan.requestLoads = [this, index] {
        AdmobManager* m = _admobManager.get();
        if (!m) return;
        // Only slots that exist: a format without units is normal configuration.
        if (index < rewardedUnitCount() && !holdsRewarded(index)) m->RequestAndLoadRewardedAd(index);
        // The two formats are tested separately, so one call can request both. With two rewarded
        // slots and one rewarded interstitial slot, index 0 may load both kinds and index 1 just
        // the rewarded one.
        if (index < rewardedInterstitialUnitCount() && !holdsRewardedInterstitial(index))
            m->RequestAndLoadRewarded_InterstitalAd(index);
    };
    plan.held = [this, index] { return holdsRewarded(index) || holdsRewardedInterstitial(index); };
    plan.keepPausedGame = false;
    plan.show = [this, index, _reward = std::move(_reward), _failed = std::move(_failed)] {
        ShowRewardedAd_All(index, _reward, _failed);
    };
    return runCountdown(std::move(plan));
}

// Shows either the bar or the number and switches the other off, because an earlier countdown may
// have left it on: closeOverlay hides the panel around them, not these two. The bar is moved by a
// routine of its own, while runCountdown writes the number in both cases.
void AdsController::openOverlay() {
    _loadingAdStuff& s = _LoadingAdStuff;
    if (s.ShowLoadingBar) {
        setActive(s.LoadingType_Integer, false);
        setActive(s.LoadingType_Bar, true);
        startRoutine(UpdateLoadingBar());
    } else {
        setActive(s.LoadingType_Integer, true);
        setActive(s.LoadingType_Bar, false);
    }
    setActive(s._Timer_Panel, true);
    setActive(s._FullScreenBackGround, s.ShowBackground);
}

void AdsController::closeOverlay(bool dropBannerBackdrop) {
    _loadingAdStuff& s = _LoadingAdStuff;
    setDisplay("0");
    setActive(s._Timer_Panel, false);
    setActive(s._FullScreenBackGround, false);
    // A countdown that ends while another advert is up leaves that advert's black image on:
    // the advert's close switches it off.
    if (dropBannerBackdrop && s.ShowBackground && !bannerBackdropMayShow())
        setActive(s.BlackBackgroundImageForBanners, false);
}

void AdsController::setDisplay(const std::string& text) {
    if (Text* t = _LoadingAdStuff._CountdownDisplay.get()) t->text = text;
}

// The loop behind all the Countdown methods. The plan is taken by value so that it moves into the
// coroutine's frame; a reference would point at the local plan of the method that built it, which
// is gone when the routine resumes after a wait.
Routine AdsController::runCountdown(CountdownPlan plan) {
    openOverlay();

    Time& clock = engine().time();
    // Read before the scale is changed, since the end of the countdown has to know whether the
    // game was paused already.
    const float scaleBefore = clock.timeScale();
    clock.setTimeScale(_LoadingAdStuff.PauseTimeScale ? 0.f : 1.f);

    // The loads are requested before held() is asked for the first time, so the whole wait is
    // available for them to arrive.
    plan.requestLoads();

    // The settings are read afresh at every step: a later request may have replaced them.
    // (No lambda capturing the parameter here: GCC lets such a capture dangle after the
    // first suspension.)
    float remaining = plan.earlyEndAtStart && _LoadingAdStuff.ShowWhenLoaded && plan.held()
                          ? 0.f
                          : static_cast<float>(_LoadingAdStuff._CountdownTime);
    // With a _CountdownTime of 3 and no early end, the display reads 3, 2, 1 and the advert is due
    // after three seconds. If it arrives during the first second and ShowWhenLoaded is on,
    // remaining goes from 3 straight to 0 and the loop ends after one round. A time of 0 skips the
    // loop.
    while (remaining > 0) {
        setDisplay(std::to_string(std::lround(remaining)));
        // Real seconds, because the time scale may be 0 by now and a wait in game time would then
        // never end.
        co_await wait::realSeconds(1);
        remaining = _LoadingAdStuff.ShowWhenLoaded && plan.held() ? 0.f : remaining - 1;
    }

    // Closed before the show step, so that the test in closeOverlay sees an advert that was
    // already up, not the one this countdown is about to start.
    closeOverlay(plan.dropBannerBackdrop);
    // Example with PauseTimeScale on: a running game goes from 1 to 0 and back to 1. A game that
    // was already at 0 stays there when keepPausedGame is true and is set to 1 when it is false.
    if (!plan.keepPausedGame || scaleBefore != 0.f) clock.setTimeScale(1.f);
    // Runs whether or not an advert arrived in time. An empty slot is dealt with by the show step,
    // which for the rewarded countdowns ends in the failure callback.
    plan.show();
}

Routine AdsController::UpdateLoadingBar() {
    // Its own clock: it runs the full countdown length even when the countdown ends early.
    const float total = static_cast<float>(_LoadingAdStuff._CountdownTime);
    float elapsed = 0;
    // With a _CountdownTime of 0 the loop is not entered, so the division below never meets a zero
    // total, and the bar goes straight to full.
    while (elapsed < total) {
        // Unscaled time, since a paused time scale would make the scaled delta 0 and the loop
        // would never finish. With a total of 4, one second gives 0.25; a last frame at 4.02 would
        // give 1.005, which the clamp brings back to 1.
        elapsed += engine().time().unscaledDeltaTime();
        if (Slider* bar = _LoadingAdStuff.Loading_Bar.get())
            bar->setValue(std::clamp(elapsed / total, 0.f, 1.f));
        co_await wait::nextFrame();
    }
    // Fetched from the Ref again, like in each round above, because the bar may have been
    // destroyed during a wait. A missing bar does not stop the routine.
    if (Slider* bar = _LoadingAdStuff.Loading_Bar.get()) bar->setValue(1.f);
    setActive(_LoadingAdStuff._FullScreenBackGround, false);
    if (_LoadingAdStuff.ShowBackground) setActive(_LoadingAdStuff.BlackBackgroundImageForBanners, false);
}

}  // namespace hw
