#pragma once
// What the simulated ad network does: fill, latency, show failures, how the simulated user
// behaves, paid values, consent and the SDK start. Defaults give a network that fills every
// request within a fraction of a second and a user who watches every advert to its end.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace hw::adsdk {

enum class ConsentFormOutcome { Given, Refused, Error };
// What the device remembers from earlier runs (a refusal is not remembered: the form asks again).
enum class StoredConsent { Unknown, Obtained, NotRequired };

struct AdapterSetting {
    std::string name;
    AdapterState state = AdapterState::Ready;
    std::string description;
    int latencyMillis = 0;
};

// Faults for tests. Unlike the fill rates, these apply to the sample unit ids as well.
struct AdNetworkFaults {
    double loadErrorRate = 0;  // loads that fail with loadErrorCode
    LoadErrorCode loadErrorCode = LoadErrorCode::NetworkError;
    double emptyLoadRate = 0;         // load callbacks with neither advert nor error
    double paidWithoutValueRate = 0;  // paid events that carry no value
    bool consentUpdateFails = false;
};

struct ConsentSettings {
    bool required = false;  // the user's situation requires consent (a debug geography overrides it)
    ConsentFormOutcome formOutcome = ConsentFormOutcome::Given;
    StoredConsent stored = StoredConsent::Unknown;
    double updateSeconds = 0.3;  // real seconds of a consent-information update
    double formSeconds = 1.0;    // real seconds the simulated user spends on a form
};

struct SdkStartSettings {
    bool deliversStatus = true;  // false: the start completes without a status
    double seconds = 0.3;        // real seconds until the start completes
    std::vector<AdapterSetting> adapters = {
        {"com.google.android.gms.ads.MobileAds", AdapterState::Ready, "", 0}};
};

struct AdNetworkSettings {
    // The seed of the network's own random sequence; absent, the engine's seed (the run's
    // --seed), so that one seed repeats the whole run.
    std::optional<uint64_t> seed;
    // Fill rate of well-formed unit ids other than the sample ids, by AdFormat.
    std::array<double, kAdFormatCount> fillRate{1.0, 1.0, 1.0, 1.0, 1.0};
    // Each load takes a real time drawn evenly from this range.
    double latencyMinSeconds = 0.2;
    double latencyMaxSeconds = 0.6;
    double showFailureRate = 0;
    // Real seconds a full-screen advert stays up; rewarded adverts end (and reward) then.
    double fullScreenSeconds = 3;
    // The simulated user closes full-screen adverts by themselves. A window turns this off and
    // closes through its close button instead.
    bool autoClose = true;
    bool rewardedWatchedToEnd = true;
    std::string rewardType = "coins";
    double rewardAmount = 1;
    // Real seconds a loaded full-screen advert stays showable.
    double expirySeconds = 3600;
    // Each impression pays a value drawn evenly from this range (micro-units).
    int64_t paidMicrosMin = 1000;
    int64_t paidMicrosMax = 20000;
    std::string currencyCode = "USD";
    AdValue::Precision precision = AdValue::Precision::Estimated;
    // Displayed banners load a fresh advert this often; 0 turns refreshing off.
    double bannerRefreshSeconds = 0;
    // The screen that adaptive banner sizes are resolved for, in density-independent pixels.
    int screenWidthDp = 800;
    int screenHeightDp = 360;
    ConsentSettings consent;
    SdkStartSettings sdkStart;
    AdNetworkFaults faults;

    double& fill(AdFormat format) { return fillRate[size_t(format)]; }
    double fill(AdFormat format) const { return fillRate[size_t(format)]; }

    // The first value out of range, or empty when all are usable.
    std::string problem() const;

    // A JSON object whose keys name the fields above (see AdNetworkSettings.cpp for the
    // shape); absent keys keep their defaults. Unknown keys, wrong types and values out of
    // range are errors: nothing is returned and `error` says what and where.
    static std::optional<AdNetworkSettings> fromJsonText(std::string_view text, std::string& error);
    static std::optional<AdNetworkSettings> fromFile(const std::filesystem::path& file, std::string& error);
};

}  // namespace hw::adsdk
