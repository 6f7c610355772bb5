#pragma once
// The remote parameters of the AdMob unit ids: one per configured slot, format and platform
// ("Admob_Banner_0_ANDROID", "Admob_Interstitial_0_IOS", ...), whose in-app defaults are the
// ids configured in the scene, trimmed.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace hw {

// A slot's configured ids, trimmed, as they were before any remote update.
struct BuiltInAdId {
    std::string android;
    std::string ios;
};
using BuiltInAdIds = std::array<std::vector<BuiltInAdId>, adsdk::kAdFormatCount>;

// The formats in the order their parameters are declared, assigned and exported.
inline constexpr adsdk::AdFormat kRemoteAdFormats[] = {
    adsdk::AdFormat::Banner, adsdk::AdFormat::Interstitial, adsdk::AdFormat::Rewarded,
    adsdk::AdFormat::RewardedInterstitial, adsdk::AdFormat::AppOpen};

// "Admob_{format}_{slot}_{platform}" with platform "ANDROID" or "IOS".
std::string remoteAdKey(adsdk::AdFormat format, size_t slot, const char* platform);

// The remote value to use for a slot: trimmed; the built-in id, and `problem` set, when the
// value is empty or not a well-formed unit id.
std::string acceptedRemoteId(const std::string& remote, const std::string& builtIn, std::string& problem);

}  // namespace hw
