#include "ads/AdsRemoteConfig.h"

namespace hw {

Event AdsRemoteConfig::RemoteConfigUpdated;
Event AdsRemoteConfig::RemoteConfigureFailed;

}  // namespace hw
