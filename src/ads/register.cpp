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

void registerRecords(TypeRegistry& r) {
    r.enumeration<AdNetwork>("AdNetwork", {{"AdMob", AdNetwork::AdMob}});
    r.enumeration<BannerAdSize>("BannerAdSize", {{"Banner", BannerAdSize::Banner},
                                                 {"MediumRectangle", BannerAdSize::MediumRectangle},
                                                 {"IABBanner", BannerAdSize::IABBanner},
                                                 {"Leaderboard", BannerAdSize::Leaderboard},
                                                 {"adaptiveSize", BannerAdSize::adaptiveSize},
                                                 {"adaptiveCustomSize_500", BannerAdSize::adaptiveCustomSize_500},
                                                 {"collapsible", BannerAdSize::collapsible}});
    using adsdk::AdPosition;
    r.enumeration<AdPosition>("AdPosition", {{"Top", AdPosition::Top},
                                             {"Bottom", AdPosition::Bottom},
                                             {"TopLeft", AdPosition::TopLeft},
                                             {"TopRight", AdPosition::TopRight},
                                             {"BottomLeft", AdPosition::BottomLeft},
                                             {"BottomRight", AdPosition::BottomRight},
                                             {"Center", AdPosition::Center}});

    r.record<_loadingAdStuff>("_loadingAdStuff")
        .field("ShowLoadingBar", &_loadingAdStuff::ShowLoadingBar)
        .field("ShowWhenLoaded", &_loadingAdStuff::ShowWhenLoaded)
        .field("ShowBackground", &_loadingAdStuff::ShowBackground)
        .field("PauseTimeScale", &_loadingAdStuff::PauseTimeScale)
        .field("_CountdownTime", &_loadingAdStuff::_CountdownTime)
        .field("_Timer_Panel", &_loadingAdStuff::_Timer_Panel)
        .field("_FullScreenBackGround", &_loadingAdStuff::_FullScreenBackGround)
        .field("_CountdownDisplay", &_loadingAdStuff::_CountdownDisplay)
        .field("LoadingType_Integer", &_loadingAdStuff::LoadingType_Integer)
        .field("LoadingType_Bar", &_loadingAdStuff::LoadingType_Bar)
        .field("Loading_Bar", &_loadingAdStuff::Loading_Bar)
        .field("BlackBackgroundImageForBanners", &_loadingAdStuff::BlackBackgroundImageForBanners);

    r.record<_bannerAd>("_bannerAd")
        .field("ANDROID", &_bannerAd::ANDROID)
        .field("IOS", &_bannerAd::IOS)
        .field("_AdPosition", &_bannerAd::_AdPosition)
        .field("adSize", &_bannerAd::adSize);
    r.record<_InterstitialAd>("_InterstitialAd")
        .field("ANDROID", &_InterstitialAd::ANDROID)
        .field("IOS", &_InterstitialAd::IOS);
    r.record<_RewardedAd>("_RewardedAd").field("ANDROID", &_RewardedAd::ANDROID).field("IOS", &_RewardedAd::IOS);
    r.record<_RewardedInterstitalAd>("_RewardedInterstitalAd")
        .field("ANDROID", &_RewardedInterstitalAd::ANDROID)
        .field("IOS", &_RewardedInterstitalAd::IOS);
    r.record<_appOpen>("_appOpen").field("ANDROID", &_appOpen::ANDROID).field("IOS", &_appOpen::IOS);
    r.record<advanced>("advanced")
        .field("HideAllBannersWhenFullScreenAdShown", &advanced::HideAllBannersWhenFullScreenAdShown)
        .field("OnlyHideTopBannersWhenAppOpenShown", &advanced::OnlyHideTopBannersWhenAppOpenShown);
}

void registerFacade(TypeRegistry& r) {
    using C = AdsController;
    r.component<C>("AdsController")
        .liveInstance([]() -> Component* { return AdsController::Instance; })
        .field("TestMode", &C::TestMode)
        .field("DebugMode", &C::DebugMode)
        .field("_admobManager", &C::_admobManager)
        .field("_adsRemoved", &C::_adsRemoved)
        .field("_adsRemovedAll", &C::_adsRemovedAll)
        .field("OnShowInterstitialAd", &C::OnShowInterstitialAd)
        .field("OnShowRewardedAd", &C::OnShowRewardedAd)
        .field("OnShowRewardedInterstitialAd", &C::OnShowRewardedInterstitialAd)
        .field("OnShowAppOpen", &C::OnShowAppOpen)
        .field("adPriority", &C::adPriority)
        .field("_LoadingAdStuff", &C::_LoadingAdStuff)
        .field("ShowLoadingBar_Defualt", &C::ShowLoadingBar_Defualt)
        .field("ShowWhenLoaded_Defualt", &C::ShowWhenLoaded_Defualt)
        .field("ShowBackground_Defualt", &C::ShowBackground_Defualt)
        .field("PauseTimeScale_Defualt", &C::PauseTimeScale_Defualt)
        .op("ShowBannerAd_Admob", &C::ShowBannerAd_Admob)
        .op("HideBannerAd_Admob", &C::HideBannerAd_Admob)
        .op("HideAllBanners_Admob", &C::HideAllBanners_Admob)
        .op("DestroyBannerAd_Admob", &C::DestroyBannerAd_Admob)
        .op("ShowInterstitialAd_Admob", &C::ShowInterstitialAd_Admob)
        .op("ShowInterstitialAd_Loading_Admob", &C::ShowInterstitialAd_Loading_Admob)
        .op("RemoveAds_ExceptRewarded", &C::RemoveAds_ExceptRewarded)
        .op("RemoveAds_All", &C::RemoveAds_All)
        .op("RevokeAds", &C::RevokeAds)
        .op("HideAllBanners_ALL", &C::HideAllBanners_ALL)
        .op("ShowInterstitialAd_All", &C::ShowInterstitialAd_All)
        .op("ShowInterstitialAd_Loading_All", &C::ShowInterstitialAd_Loading_All)
        .op("ShowBannerAd_Max", &C::ShowBannerAd_Max)
        .op("HideBannerAd_Max", &C::HideBannerAd_Max)
        .op("HideAllBanners_Max", &C::HideAllBanners_Max)
        .op("ShowInterstitialAd_Max", &C::ShowInterstitialAd_Max)
        .op("ShowInterstitialAd_Loading_Max", &C::ShowInterstitialAd_Loading_Max)
        .op("ShowDebugger_Max", &C::ShowDebugger_Max)
        .op("ShowBannerAd_AltNet", &C::ShowBannerAd_AltNet)
        .op("HideBannerAd_AltNet", &C::HideBannerAd_AltNet)
        .op("DestroyBannerAd_AltNet", &C::DestroyBannerAd_AltNet)
        .op("HideAllBanners_AltNet", &C::HideAllBanners_AltNet)
        .op("ShowInterstitialAd_AltNet", &C::ShowInterstitialAd_AltNet)
        .op("ShowInterstitialAd_Loading_AltNet", &C::ShowInterstitialAd_Loading_AltNet)
        .op("Test_ShowReward_Admob", &C::Test_ShowReward_Admob)
        .op("Test_ShowRewardLoading_Admob", &C::Test_ShowRewardLoading_Admob)
        .op("Test_ShowRewardInter_Admob", &C::Test_ShowRewardInter_Admob)
        .op("Test_ShowRewardInterLoading_Admob", &C::Test_ShowRewardInterLoading_Admob)
        .op("Test_ShowReward_Max", &C::Test_ShowReward_Max)
        .op("Test_ShowRewardedAd_Loading_Max", &C::Test_ShowRewardedAd_Loading_Max)
        .op("Test_ShowReward_All", &C::Test_ShowReward_All)
        .op("Test_ShowRewardedAd_Loading_All", &C::Test_ShowRewardedAd_Loading_All)
        .op("Test_ShowReward_AltNet", &C::Test_ShowReward_AltNet)
        .op("Test_ShowRewardedAd_Loading_AltNet", &C::Test_ShowRewardedAd_Loading_AltNet)
        .op("scenechange", &C::scenechange)
        .op("SetDefaultLoadingValues", &C::SetDefaultLoadingValues)
        .op("HideActiveBanners_All", &C::HideActiveBanners_All)
        .op("ShowActiveBanners_All", &C::ShowActiveBanners_All);
}

void registerManager(TypeRegistry& r) {
    using M = AdmobManager;
    // The manager that counts is the live facade's.
    r.component<M>("AdmobManager")
        .liveInstance([]() -> Component* {
            return AdsController::Instance ? AdsController::Instance->_admobManager.get() : nullptr;
        })
        .field("_firebaseRemoteConfigHandler", &M::_firebaseRemoteConfigHandler)
        .field("FullScreenAd_Shown", &M::FullScreenAd_Shown)
        .field("FullScreenAd_Closed", &M::FullScreenAd_Closed)
        .field("_UseMediation", &M::_UseMediation)
        .field("_ExtraErrorLogs", &M::_ExtraErrorLogs)
        .field("_UseRemoteConfig", &M::_UseRemoteConfig)
        .field("Android_AppId", &M::Android_AppId)
        .field("IOS_AppId", &M::IOS_AppId)
        .field("_TestMode", &M::_TestMode)
        .field("_adsRemoved", &M::_adsRemoved)
        .field("_adsRemovedAll", &M::_adsRemovedAll)
        .field("StopShowingAdsOnLowEndDevices", &M::StopShowingAdsOnLowEndDevices)
        .field("minRamSize_GB", &M::minRamSize_GB)
        .field("deviceRam", &M::deviceRam)
        .field("lowRam", &M::lowRam)
        .field("Advanced", &M::Advanced)
        .field("_BannerAdId", &M::_BannerAdId)
        .field("_BannerAdUnit", &M::_BannerAdUnit)
        .field("InterstitialAdId", &M::InterstitialAdId)
        .field("_InterstitialAdUnit", &M::_InterstitialAdUnit)
        .field("RewardedAdId", &M::RewardedAdId)
        .field("_RewardedAdUnit", &M::_RewardedAdUnit)
        .field("RewardedInterstitialAdId", &M::RewardedInterstitialAdId)
        .field("_RewardedInterstitalAdUnit", &M::_RewardedInterstitalAdUnit)
        .field("CanShowAppOpen", &M::CanShowAppOpen)
        .field("CanShowAppOpenAtStartup", &M::CanShowAppOpenAtStartup)
        .field("_AppOpenAdId", &M::_AppOpenAdId)
        .field("isShowingAppopen", &M::isShowingAppopen)
        .field("_AppOpenAdUnit", &M::_AppOpenAdUnit)
        .field("startStuffLoaded", &M::startStuffLoaded)
        .op("Show_BannerAd", &M::Show_BannerAd)
        .op("Hide_BannerAd", &M::Hide_BannerAd)
        .op("Destroy_BannerAd", &M::Destroy_BannerAd)
        .op("LoadAndShow_BannerAd", &M::LoadAndShow_BannerAd)
        .op("LoadAndShow_BannerAd_UPDATED", &M::LoadAndShow_BannerAd_UPDATED)
        .op("HideActiveBanners", &M::HideActiveBanners)
        .op("HideActiveBannersForAppOpen", &M::HideActiveBannersForAppOpen)
        .op("ShowActiveBanners", &M::ShowActiveBanners)
        .op("RequestAndLoadInterstitialAd", &M::RequestAndLoadInterstitialAd)
        .op("ShowInterstitialAd", &M::ShowInterstitialAd)
        .op("DestroyInterstitialAd", &M::DestroyInterstitialAd)
        .op("RequestAndLoadRewardedAd", &M::RequestAndLoadRewardedAd)
        .op("DestroyRewardedAd", &M::DestroyRewardedAd)
        .op("RequestAndLoadRewarded_InterstitalAd", &M::RequestAndLoadRewarded_InterstitalAd)
        .op("DestroyRewarded_InterstitalAd", &M::DestroyRewarded_InterstitalAd)
        .op("LoadAppOpenAd", &M::LoadAppOpenAd)
        .op("ShowAppOpenAdIfAvailable", &M::ShowAppOpenAdIfAvailable)
        .op("DestroyAppOpenAd", &M::DestroyAppOpenAd)
        .op("RemoteConfigUpdate", &M::RemoteConfigUpdate)
        .op("JsonDataUpdate", &M::JsonDataUpdate)
        .op("OpenPrivacyOptions", &M::OpenPrivacyOptions)
        .op("ResetConsentInformation", &M::ResetConsentInformation);
}

}  // namespace

void registerAdsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = TypeRegistry::instance();
    registerRecords(r);
    registerFacade(r);
    registerManager(r);
    r.component<AdsRemoteConfig>("AdsRemoteConfig");
    r.component<MaxMediation>("MaxMediation");
    r.component<MintegralRoas>("MintegralRoas");
    r.component<AltNetManager>("AltNetManager");
}

}  // namespace hw
