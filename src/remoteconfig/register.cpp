// Registers the remote-config components and their records for scene files.

#include "remoteconfig/register.h"

#include "ads/register.h"
#include "platform/core/Reflection.h"
#include "remoteconfig/FirebaseBoolManager.h"
#include "remoteconfig/FirebaseMessagingHandler.h"
#include "remoteconfig/FirebaseRemoteConfigHandler.h"
#include "remoteconfig/GameAnalyticsInitializer.h"
#include "remoteconfig/InAppUpdate.h"
#include "remoteconfig/OnEnableShowAd.h"
#include "remoteconfig/PluginManager.h"
#include "remoteconfig/ShowAdInGP.h"
#include "remoteconfig/SolarEngineAnalytics.h"

namespace hw {

// The static flag lives for the whole process, so a second call leaves the registry untouched.
void registerRemoteConfigTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call that comes back here during the registrations below
    // returns at once instead of registering twice.
    done = true;
    // Keep this ahead of the handler's entry below, which names AdsRemoteConfig as its base.
    registerAdsTypes();
    auto& r = TypeRegistry::instance();

    using T = remoteData::Type;
    // The names are paired with the enumerators by hand, so a new enumerator of remoteData::Type
    // needs its own pair here.
    r.enumeration<T>("remoteData.Type", {{"String", T::String}, {"Number", T::Number}, {"Bool", T::Bool}});
    r.record<remoteData>("remoteData")
        .field(HW_MEMBER(remoteData::key))
        .field(HW_MEMBER(remoteData::value))
        .field(HW_MEMBER(remoteData::defaultvalue))
        .field(HW_MEMBER(remoteData::valueType));

    using H = FirebaseRemoteConfigHandler;
    // Data members go in through field and methods through op; a renamed member must be changed
    // here as well, or this stops compiling.
    r.component<H>("FirebaseRemoteConfigHandler")
        .inherits<AdsRemoteConfig>()
        .field(HW_MEMBER(H::RemoteData))
        .field(HW_MEMBER(H::initialized))
        .op(HW_MEMBER(H::CheckInitilization))
        .op(HW_MEMBER(H::LoadManual_RemoteData));

    using B = FirebaseBoolManager;
    r.component<B>("FirebaseBoolManager")
        .field(HW_MEMBER(B::RetryDelay))
        .field(HW_MEMBER(B::MaxRetryAttempts))
        .field(HW_MEMBER(B::BoolKeys))
        .field(HW_MEMBER(B::CurrentRetry))
        .op(HW_MEMBER(B::FetchFirebaseBooleans));

    r.component<ShowAdInGP>("ShowAdInGP")
        .field(HW_MEMBER(ShowAdInGP::gameOver))
        .op(HW_MEMBER(ShowAdInGP::ShowAdNow))
        .op(HW_MEMBER(ShowAdInGP::StopAds));
    r.component<OnEnableShowAd>("OnEnableShowAd")
        .op(HW_MEMBER(OnEnableShowAd::ShowRectAd))
        .op(HW_MEMBER(OnEnableShowAd::HideRectAd));
    r.component<PluginManager>("PluginManager").op(HW_MEMBER(PluginManager::OnValidate));

    r.component<SolarEngineAnalytics>("SolarEngineAnalytics").field(HW_MEMBER(SolarEngineAnalytics::AppKey));
    // This component and the two after it are entered by name alone, with no fields or operations.
    r.component<GameAnalyticsInitializer>("GameAnalyticsInitializer");
    r.component<FirebaseMessagingHandler>("FirebaseMessagingHandler");
    r.component<InAppUpdate>("InAppUpdate");
}

}  // namespace hw
