// Registers the ad components, their records and enumerations for scene files.

#include "ads/register.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/AdsRemoteConfig.h"
#include "ads/AltNetManager.h"
#include "ads/MaxMediation.h"
#include "ads/MintegralRoas.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {

// Describes the enumerations and plain structs that the ad components hold as settings. Each chain
// lists its members by hand, so a member added to a struct stays unknown to the registry until it
// gets a line here.
void registerRecords(TypeRegistry& r) {
    // The facade's adPriority is a list of these values. A network added to the enumeration also
    // needs its own pair here, or it has no name in the registry.
    r.enumeration<AdNetwork>("AdNetwork", {{"AdMob", AdNetwork::AdMob}});
    // Each pair ties a spelled name to an enumerator, not to a number. If an enumerator is renamed
    // in C++, the quoted text can stay as it is, and names already written elsewhere then still
    // match.
    r.enumeration<BannerAdSize>("BannerAdSize",
                                {{"Banner", BannerAdSize::Banner},
                                 {"MediumRectangle", BannerAdSize::MediumRectangle},
                                 {"IABBanner", BannerAdSize::IABBanner},
                                 {"Leaderboard", BannerAdSize::Leaderboard},
                                 {"adaptiveSize", BannerAdSize::adaptiveSize},
                                 {"adaptiveCustomSize_500", BannerAdSize::adaptiveCustomSize_500},
                                 {"collapsible", BannerAdSize::collapsible}});
    using adsdk::AdPosition;
    // The enumeration comes from the adsdk namespace but is registered under its bare name. The
    // using declaration sits inside the function, so the short name does not leak into the rest of
    // the file.
    r.enumeration<AdPosition>("AdPosition", {{"Top", AdPosition::Top},
                                             {"Bottom", AdPosition::Bottom},
                                             {"TopLeft", AdPosition::TopLeft},
                                             {"TopRight", AdPosition::TopRight},
                                             {"BottomLeft", AdPosition::BottomLeft},
                                             {"BottomRight", AdPosition::BottomRight},
                                             {"Center", AdPosition::Center}});

    // The first five fields are settings and the other seven refer to scene objects. The struct's
    // header only forward-declares Text and Slider, which is why the two ui headers are included
    // in this file.
    r.record<_loadingAdStuff>("_loadingAdStuff")
        .field(HW_MEMBER(_loadingAdStuff::ShowLoadingBar))
        .field(HW_MEMBER(_loadingAdStuff::ShowWhenLoaded))
        .field(HW_MEMBER(_loadingAdStuff::ShowBackground))
        .field(HW_MEMBER(_loadingAdStuff::PauseTimeScale))
        .field(HW_MEMBER(_loadingAdStuff::_CountdownTime))
        .field(HW_MEMBER(_loadingAdStuff::_Timer_Panel))
        .field(HW_MEMBER(_loadingAdStuff::_FullScreenBackGround))
        .field(HW_MEMBER(_loadingAdStuff::_CountdownDisplay))
        .field(HW_MEMBER(_loadingAdStuff::LoadingType_Integer))
        .field(HW_MEMBER(_loadingAdStuff::LoadingType_Bar))
        .field(HW_MEMBER(_loadingAdStuff::Loading_Bar))
        .field(HW_MEMBER(_loadingAdStuff::BlackBackgroundImageForBanners));

    // The banner record is the only unit record with more than the two platform fields, as it also
    // carries a position and a size.
    r.record<_bannerAd>("_bannerAd")
        .field(HW_MEMBER(_bannerAd::ANDROID))
        .field(HW_MEMBER(_bannerAd::IOS))
        .field(HW_MEMBER(_bannerAd::_AdPosition))
        .field(HW_MEMBER(_bannerAd::adSize));
    // This record and the next two have the same pair of fields but are distinct C++ types, so
    // each needs its own registration.
    r.record<_InterstitialAd>("_InterstitialAd")
        .field(HW_MEMBER(_InterstitialAd::ANDROID))
        .field(HW_MEMBER(_InterstitialAd::IOS));
    r.record<_RewardedAd>("_RewardedAd")
        .field(HW_MEMBER(_RewardedAd::ANDROID))
        .field(HW_MEMBER(_RewardedAd::IOS));
    // The quoted name repeats the struct's spelling, "Interstital", letter for letter. Text that
    // uses this name would no longer match if only the string were changed.
    r.record<_RewardedInterstitalAd>("_RewardedInterstitalAd")
        .field(HW_MEMBER(_RewardedInterstitalAd::ANDROID))
        .field(HW_MEMBER(_RewardedInterstitalAd::IOS));
    r.record<_appOpen>("_appOpen").field(HW_MEMBER(_appOpen::ANDROID)).field(HW_MEMBER(_appOpen::IOS));
    r.record<advanced>("advanced")
        .field(HW_MEMBER(advanced::HideAllBannersWhenFullScreenAdShown))
        .field(HW_MEMBER(advanced::OnlyHideTopBannersWhenAppOpenShown));
}

// The operations listed here take either no argument or a single int. Requests that take callbacks
// or the four overlay switches are left out, so the rewarded formats appear only through the Test_
// operations. The private subscription bookkeeping, such as subscribedManager_ and the two
// listener numbers, is not listed either.
void registerFacade(TypeRegistry& r) {
    using C = AdsController;
    // The lambda reads the static pointer when it is called, not when it is registered.
    // Registration can therefore run before a facade exists: the answer is null until one is
    // created, and it follows later changes of Instance.
    r.component<C>("AdsController")
        .liveInstance([]() -> Component* { return AdsController::Instance; })
        .field(HW_MEMBER(C::TestMode))
        .field(HW_MEMBER(C::DebugMode))
        .field(HW_MEMBER(C::_admobManager))
        .field(HW_MEMBER(C::_adsRemoved))
        .field(HW_MEMBER(C::_adsRemovedAll))
        .field(HW_MEMBER(C::OnShowInterstitialAd))
        .field(HW_MEMBER(C::OnShowRewardedAd))
        .field(HW_MEMBER(C::OnShowRewardedInterstitialAd))
        .field(HW_MEMBER(C::OnShowAppOpen))
        .field(HW_MEMBER(C::adPriority))
        .field(HW_MEMBER(C::_LoadingAdStuff))
        .field(HW_MEMBER(C::ShowLoadingBar_Defualt))
        .field(HW_MEMBER(C::ShowWhenLoaded_Defualt))
        .field(HW_MEMBER(C::ShowBackground_Defualt))
        .field(HW_MEMBER(C::PauseTimeScale_Defualt))
        .op(HW_MEMBER(C::ShowBannerAd_Admob))
        .op(HW_MEMBER(C::HideBannerAd_Admob))
        .op(HW_MEMBER(C::HideAllBanners_Admob))
        .op(HW_MEMBER(C::DestroyBannerAd_Admob))
        .op(HW_MEMBER(C::ShowInterstitialAd_Admob))
        .op(HW_MEMBER(C::ShowInterstitialAd_Loading_Admob))
        .op(HW_MEMBER(C::RemoveAds_ExceptRewarded))
        .op(HW_MEMBER(C::RemoveAds_All))
        .op(HW_MEMBER(C::RevokeAds))
        .op(HW_MEMBER(C::HideAllBanners_ALL))
        .op(HW_MEMBER(C::ShowInterstitialAd_All))
        .op(HW_MEMBER(C::ShowInterstitialAd_Loading_All))
        .op(HW_MEMBER(C::ShowBannerAd_Max))
        .op(HW_MEMBER(C::HideBannerAd_Max))
        .op(HW_MEMBER(C::HideAllBanners_Max))
        .op(HW_MEMBER(C::ShowInterstitialAd_Max))
        .op(HW_MEMBER(C::ShowInterstitialAd_Loading_Max))
        .op(HW_MEMBER(C::ShowDebugger_Max))
        .op(HW_MEMBER(C::ShowBannerAd_AltNet))
        .op(HW_MEMBER(C::HideBannerAd_AltNet))
        .op(HW_MEMBER(C::DestroyBannerAd_AltNet))
        .op(HW_MEMBER(C::HideAllBanners_AltNet))
        .op(HW_MEMBER(C::ShowInterstitialAd_AltNet))
        .op(HW_MEMBER(C::ShowInterstitialAd_Loading_AltNet))
        .op(HW_MEMBER(C::Test_ShowReward_Admob))
        .op(HW_MEMBER(C::Test_ShowRewardLoading_Admob))
        .op(HW_MEMBER(C::Test_ShowRewardInter_Admob))
        .op(HW_MEMBER(C::Test_ShowRewardInterLoading_Admob))
        .op(HW_MEMBER(C::Test_ShowReward_Max))
        .op(HW_MEMBER(C::Test_ShowRewardedAd_Loading_Max))
        .op(HW_MEMBER(C::Test_ShowReward_All))
        .op(HW_MEMBER(C::Test_ShowRewardedAd_Loading_All))
        .op(HW_MEMBER(C::Test_ShowReward_AltNet))
        .op(HW_MEMBER(C::Test_ShowRewardedAd_Loading_AltNet))
        .op(HW_MEMBER(C::scenechange))
        .op(HW_MEMBER(C::SetDefaultLoadingValues))
        .op(HW_MEMBER(C::HideActiveBanners_All))
        .op(HW_MEMBER(C::ShowActiveBanners_All));
}

// The manager has its own _adsRemoved and _adsRemovedAll beside the facade's fields of the same
// names. They are registered as separate values on separate objects, so a change of name or type
// on one side does not carry over to the other.
void registerManager(TypeRegistry& r) {
    using M = AdmobManager;
    // The manager that counts is the live facade's.
    r.component<M>("AdmobManager")
        .liveInstance([]() -> Component* {
            // Instance must be tested first, because _admobManager can only be read through a live
            // facade. With managers A and B in the scenes and the facade's reference set to A, the
            // answer is A; B is never found this way. Without a facade the answer is null, even if
            // a manager exists.
            return AdsController::Instance ? AdsController::Instance->_admobManager.get() : nullptr;
        })
        .field(HW_MEMBER(M::_firebaseRemoteConfigHandler))
        .field(HW_MEMBER(M::FullScreenAd_Shown))
        .field(HW_MEMBER(M::FullScreenAd_Closed))
        .field(HW_MEMBER(M::_UseMediation))
        .field(HW_MEMBER(M::_ExtraErrorLogs))
        .field(HW_MEMBER(M::_UseRemoteConfig))
        .field(HW_MEMBER(M::Android_AppId))
        .field(HW_MEMBER(M::IOS_AppId))
        .field(HW_MEMBER(M::_TestMode))
        .field(HW_MEMBER(M::_adsRemoved))
        .field(HW_MEMBER(M::_adsRemovedAll))
        .field(HW_MEMBER(M::StopShowingAdsOnLowEndDevices))
        .field(HW_MEMBER(M::minRamSize_GB))
        .field(HW_MEMBER(M::deviceRam))
        .field(HW_MEMBER(M::lowRam))
        .field(HW_MEMBER(M::Advanced))
        .field(HW_MEMBER(M::_BannerAdId))
        .field(HW_MEMBER(M::_BannerAdUnit))
        .field(HW_MEMBER(M::InterstitialAdId))
        .field(HW_MEMBER(M::_InterstitialAdUnit))
        .field(HW_MEMBER(M::RewardedAdId))
        .field(HW_MEMBER(M::_RewardedAdUnit))
        .field(HW_MEMBER(M::RewardedInterstitialAdId))
        .field(HW_MEMBER(M::_RewardedInterstitalAdUnit))
        .field(HW_MEMBER(M::CanShowAppOpen))
        .field(HW_MEMBER(M::CanShowAppOpenAtStartup))
        .field(HW_MEMBER(M::_AppOpenAdId))
        .field(HW_MEMBER(M::isShowingAppopen))
        .field(HW_MEMBER(M::_AppOpenAdUnit))
        .field(HW_MEMBER(M::startStuffLoaded))
        .op(HW_MEMBER(M::Show_BannerAd))
        .op(HW_MEMBER(M::Hide_BannerAd))
        .op(HW_MEMBER(M::Destroy_BannerAd))
        .op(HW_MEMBER(M::LoadAndShow_BannerAd))
        .op(HW_MEMBER(M::LoadAndShow_BannerAd_UPDATED))
        .op(HW_MEMBER(M::HideActiveBanners))
        .op(HW_MEMBER(M::HideActiveBannersForAppOpen))
        .op(HW_MEMBER(M::ShowActiveBanners))
        .op(HW_MEMBER(M::RequestAndLoadInterstitialAd))
        .op(HW_MEMBER(M::ShowInterstitialAd))
        .op(HW_MEMBER(M::DestroyInterstitialAd))
        .op(HW_MEMBER(M::RequestAndLoadRewardedAd))
        .op(HW_MEMBER(M::DestroyRewardedAd))
        .op(HW_MEMBER(M::RequestAndLoadRewarded_InterstitalAd))
        .op(HW_MEMBER(M::DestroyRewarded_InterstitalAd))
        .op(HW_MEMBER(M::LoadAppOpenAd))
        .op(HW_MEMBER(M::ShowAppOpenAdIfAvailable))
        .op(HW_MEMBER(M::DestroyAppOpenAd))
        .op(HW_MEMBER(M::RemoteConfigUpdate))
        .op(HW_MEMBER(M::JsonDataUpdate))
        .op(HW_MEMBER(M::OpenPrivacyOptions))
        .op(HW_MEMBER(M::ResetConsentInformation));
}

}  // namespace

// Repeated calls are harmless: the first one registers everything and later ones return at once.
// The flag is set before the work starts, so a nested call also returns, and a registration broken
// off by an exception is not tried again. The flag has no lock, so first calls must not overlap on
// two threads.
void registerAdsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The reference matters: the entries have to go into the shared registry, not into a copy of
    // it.
    auto& r = TypeRegistry::instance();
    // Records go in first, so AdNetwork and _loadingAdStuff are already described when the facade
    // lists fields that use them.
    registerRecords(r);
    registerFacade(r);
    registerManager(r);
    // This class has pure virtual functions, so no object of exactly this type can exist; a live
    // one is always of a derived class. It lists no fields because its three events are static and
    // belong to no single object.
    r.component<AdsRemoteConfig>("AdsRemoteConfig");
    // This class and the two after it are empty, so a name is all there is to register. A member
    // added to one of them would need a field or op call here.
    r.component<MaxMediation>("MaxMediation");
    r.component<MintegralRoas>("MintegralRoas");
    r.component<AltNetManager>("AltNetManager");
}

}  // namespace hw
