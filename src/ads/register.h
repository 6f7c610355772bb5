#pragma once

namespace hw {

// Registers the ad components (facade, AdMob manager, stand-ins), their unit records and
// enumerations. Safe to call more than once.
void registerAdsTypes();

}  // namespace hw
