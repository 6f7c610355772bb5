/*
 * Defines the single program-wide copy of each static remote-config event.
 */
#include "ads/AdsRemoteConfig.h"

namespace hw {

Event AdsRemoteConfig::RemoteConfigUpdated;
Event AdsRemoteConfig::RemoteConfigureFailed;
Event AdsRemoteConfig::RemoteConfigStartUpEnded;

}  // namespace hw
