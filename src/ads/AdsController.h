#pragma once
// The ad facade: the one component through which game code asks for adverts. It owns the
// remove-ads state, shows a loading overlay with a countdown before a full-screen advert,
// routes each request to a network and hands the caller's reward and failure callbacks on.
// The AdMob work itself is done by AdmobManager. Lives on a start-up service object and
// survives scene loads; a second facade destroys its own object.
//
// Every slot argument is a 0-based index into the manager's unit list of that format.
// Callbacks may be empty; an empty one is simply not called. Every rewarded request ends in
// exactly one of its two callbacks, whichever network or refusal it meets.

#include <functional>
#include <string>
#include <vector>

#include "ads/LoadingAdStuff.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hw {

class AdmobManager;

class AdsController : public Component {
public:
    using Callback = std::function<void()>;

    // The live facade; null until the first one has been created.
    static AdsController* Instance;

    bool TestMode = true;
    bool DebugMode = false;
    Ref<AdmobManager> _admobManager;
    bool _adsRemoved = false;
    bool _adsRemovedAll = false;
    // Raised by the manager when it shows an advert of that format; listeners are scene wiring.
    Event OnShowInterstitialAd;
    Event OnShowRewardedAd;
    Event OnShowRewardedInterstitialAd;
    Event OnShowAppOpen;

    std::vector<AdNetwork> adPriority;
    _loadingAdStuff _LoadingAdStuff;
    // Taken from _LoadingAdStuff at creation; copied back before every request that does not
    // bring its own overlay settings.
    bool ShowLoadingBar_Defualt = false;
    bool ShowWhenLoaded_Defualt = false;
    bool ShowBackground_Defualt = true;
    bool PauseTimeScale_Defualt = true;

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFirstRun() override;
    void onDestroyed() override;

    // Writes "###AdsController### " + text, a debug-level line, when DebugMode is set;
    // errorLog changes nothing.
    void PrintStatus(const std::string& _string, bool errorLog = false) const;

    // ---- AdMob family ----
    void ShowBannerAd_Admob(int index);
    void HideBannerAd_Admob(int index);
    void HideAllBanners_Admob();
    void DestroyBannerAd_Admob(int index);
    void ShowInterstitialAd_Admob(int index);
    void ShowInterstitialAd_Loading_Admob(int index);
    void ShowInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                 bool showbackground, bool pausetimescale);
    void ShowRewardedAd_Admob(int index, Callback _reward);
    void ShowRewardedAd_Admob(int index, Callback _reward, Callback _failed);
    void ShowRewardedAd_Loading_Admob(int index, Callback _reward);
    void ShowRewardedAd_Loading_Admob(int index, Callback _reward, Callback _failed);
    void ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                             bool showbackground, bool pausetimescale, Callback _reward);
    void ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                             bool showbackground, bool pausetimescale, Callback _reward,
                                             Callback _failed);
    void ShowRewardedInterstitialAd_Admob(int index, Callback _reward);
    void ShowRewardedInterstitialAd_Admob(int index, Callback _reward, Callback _failed);
    void ShowRewardedInterstitialAd_Loading_Admob(int index, Callback _reward);
    void ShowRewardedInterstitialAd_Loading_Admob(int index, Callback _reward, Callback _failed);
    void ShowRewardedInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                         bool showbackground, bool pausetimescale,
                                                         Callback _reward);
    void ShowRewardedInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                         bool showbackground, bool pausetimescale,
                                                         Callback _reward, Callback _failed);

    // The combined rewarded show: the rewarded slot, else the rewarded-interstitial slot,
    // else failure and loads of both.
    void ShowRewarded_Admob(int index, Callback _reward, Callback _failed);

    // ---- remove ads ----
    void RemoveAds_ExceptRewarded();
    void RemoveAds_All();
    void RevokeAds();

    // ---- across networks, by adPriority ----
    void HideAllBanners_ALL();
    void ShowInterstitialAd_All(int index);
    void ShowInterstitialAd_Loading_All(int index);
    void ShowInterstitialAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                               bool showbackground, bool pausetimescale);
    void ShowRewardedAd_All(int index, Callback reward);
    void ShowRewardedAd_All(int index, Callback reward, Callback failed);
    void ShowRewardedAd_Loading_All(int index, Callback _reward);
    void ShowRewardedAd_Loading_All(int index, Callback _reward, Callback _failed);
    void ShowRewardedAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                           bool showbackground, bool pausetimescale, Callback _reward);
    void ShowRewardedAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                           bool showbackground, bool pausetimescale, Callback _reward,
                                           Callback _failed);

    // ---- Max (not in this build: each logs that the SDK is missing) ----
    void ShowBannerAd_Max(int index);
    void HideBannerAd_Max(int index);
    void HideAllBanners_Max();
    void ShowInterstitialAd_Max(int index);
    void ShowInterstitialAd_Loading_Max(int index);
    void ShowRewardedAd_Max(int index, Callback _reward);
    void ShowRewardedAd_Max(int index, Callback _reward, Callback _failed);
    void ShowRewardedAd_Loading_Max(int index, Callback _reward);
    void ShowRewardedAd_Loading_Max(int index, Callback _reward, Callback _failed);
    void ShowRewardedAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                           bool showbackground, bool pausetimescale, Callback _reward);
    void ShowRewardedAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                           bool showbackground, bool pausetimescale, Callback _reward,
                                           Callback _failed);
    void ShowDebugger_Max();

    // ---- a third network with nothing behind it: guards and overlay settings only ----
    void ShowBannerAd_AltNet(int index);
    void HideBannerAd_AltNet(int index);
    void DestroyBannerAd_AltNet(int index);
    void HideAllBanners_AltNet();
    void ShowInterstitialAd_AltNet(int index);
    void ShowInterstitialAd_Loading_AltNet(int index);
    void ShowInterstitialAd_Loading_AltNet_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                  bool showbackground, bool pausetimescale);
    void ShowRewardedAd_AltNet(int index, Callback _reward);
    void ShowRewardedAd_AltNet(int index, Callback _reward, Callback _failed);
    void ShowRewardedAd_Loading_AltNet(Callback _reward, Callback _failed);
    void ShowRewardedAd_Loading_AltNet_Custom(bool showloadingbar, bool showwhenloaded, bool showbackground,
                                              bool pausetimescale, Callback _reward, Callback _failed);

    // ---- test and utility operations ----
    void Test_ShowReward_Admob();
    void Test_ShowRewardLoading_Admob();
    void Test_ShowRewardInter_Admob();
    void Test_ShowRewardInterLoading_Admob();
    void Test_ShowReward_Max();
    void Test_ShowRewardedAd_Loading_Max();
    void Test_ShowReward_All(int index);
    void Test_ShowRewardedAd_Loading_All(int index);
    void Test_ShowReward_AltNet();
    void Test_ShowRewardedAd_Loading_AltNet();
    void scenechange();

    // Copies the four default settings into _LoadingAdStuff.
    void SetDefaultLoadingValues();

    // Listeners of the manager's full-screen events.
    void HideActiveBanners_All();
    void ShowActiveBanners_All();

    // ---- countdown routines (started by the operations above) ----
    Routine Countdown_Admob(int index);
    Routine Countdown_Admob(int index, Callback _reward, Callback _failed);
    Routine Countdown_Admob_RewardedInterstitial(int index, Callback _reward, Callback _failed);
    Routine CountdownInterstitial_All(int index);
    Routine CountdownRewarded_All(int index, Callback _reward, Callback _failed);
    Routine UpdateLoadingBar();

private:
    // What a countdown waits for and how it ends; the five countdowns differ only in these.
    struct CountdownPlan;

    void storeLoadingValues(bool showloadingbar, bool showwhenloaded, bool showbackground,
                            bool pausetimescale);
    bool guardA() const;  // true when refused
    bool guardB() const;
    // guardB for a rewarded request: a refusal answers it with its failure callback.
    bool guardB(const Callback& failed) const;
    // The black image behind the banners belongs to a full-screen advert that is up.
    bool bannerBackdropMayShow() const;
    void maxRemoved() const;
    // The manager, or null with a log line naming the refused operation.
    AdmobManager* manager(const char* operation) const;
    bool holdsInterstitial(int index) const;
    bool holdsRewarded(int index) const;
    bool holdsRewardedInterstitial(int index) const;
    int rewardedUnitCount() const;
    int rewardedInterstitialUnitCount() const;

    Routine runCountdown(CountdownPlan plan);
    // Overlay steps shared by all countdowns: open (choose view, show panel, pause) and close.
    void openOverlay();
    void closeOverlay(bool dropBannerBackdrop);
    void setDisplay(const std::string& text);

    Ref<AdmobManager> subscribedManager_;
    int shownListener_ = 0;
    int closedListener_ = 0;
};

}  // namespace hw
