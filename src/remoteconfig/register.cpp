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

void registerRemoteConfigTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAdsTypes();
    auto& r = TypeRegistry::instance();

    using T = remoteData::Type;
    r.enumeration<T>("remoteData.Type",
                     {{"String", T::String}, {"Number", T::Number}, {"Bool", T::Bool}});
    r.record<remoteData>("remoteData")
        .field("key", &remoteData::key)
        .field("value", &remoteData::value)
        .field("defaultvalue", &remoteData::defaultvalue)
        .field("valueType", &remoteData::valueType);

    using H = FirebaseRemoteConfigHandler;
    r.component<H>("FirebaseRemoteConfigHandler")
        .inherits<AdsRemoteConfig>()
        .field("RemoteData", &H::RemoteData)
        .field("initialized", &H::initialized)
        .op("CheckInitilization", &H::CheckInitilization)
        .op("LoadManual_RemoteData", &H::LoadManual_RemoteData);

    using B = FirebaseBoolManager;
    r.component<B>("FirebaseBoolManager")
        .field("RetryDelay", &B::RetryDelay)
        .field("MaxRetryAttempts", &B::MaxRetryAttempts)
        .field("BoolKeys", &B::BoolKeys)
        .field("CurrentRetry", &B::CurrentRetry)
        .op("FetchFirebaseBooleans", &B::FetchFirebaseBooleans);

    r.component<ShowAdInGP>("ShowAdInGP")
        .field("gameOver", &ShowAdInGP::gameOver)
        .op("ShowAdNow", &ShowAdInGP::ShowAdNow)
        .op("StopAds", &ShowAdInGP::StopAds);
    r.component<OnEnableShowAd>("OnEnableShowAd")
        .op("ShowRectAd", &OnEnableShowAd::ShowRectAd)
        .op("HideRectAd", &OnEnableShowAd::HideRectAd);
    r.component<PluginManager>("PluginManager").op("OnValidate", &PluginManager::OnValidate);

    r.component<SolarEngineAnalytics>("SolarEngineAnalytics")
        .field("AppKey", &SolarEngineAnalytics::AppKey);
    r.component<GameAnalyticsInitializer>("GameAnalyticsInitializer");
    r.component<FirebaseMessagingHandler>("FirebaseMessagingHandler");
    r.component<InAppUpdate>("InAppUpdate");
}

}  // namespace hw
