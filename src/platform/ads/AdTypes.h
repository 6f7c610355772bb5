#pragma once
// Value types of the ad SDK: formats, banner sizes and positions, requests, errors, paid
// values, rewards, the request configuration and the SDK's start status. The game's ad code
// sees only these and the interfaces in Advert.h, Consent.h and AdSdk.h.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hw::adsdk {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr int kAdFormatCount = 5;

// "banner", "interstitial", "rewarded", "rewarded interstitial", "app open".
std::string_view toString(AdFormat format);
// The same names, also accepted as "rewardedInterstitial" and "appOpen".
std::optional<AdFormat> adFormatFromName(std::string_view name);

// The ad network's published sample unit ids (Android), one per format. They always serve
// test adverts of their own format.
std::string_view sampleAdUnitId(AdFormat format);
// The format whose sample id this is, if it is one.
std::optional<AdFormat> sampleAdUnitFormat(std::string_view adUnitId);
// "ca-app-pub-" + 16 digits + "/" + 10 digits, nothing around it.
bool isWellFormedAdUnitId(std::string_view adUnitId);

// Where a banner view sits on the screen. The values are fixed: scenes store them as numbers.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};
std::string_view toString(AdPosition position);

// A banner size in density-independent pixels. Adaptive sizes take their height (and, for
// kFullWidth, their width) from the screen when the view is created.
struct AdSize {
    enum class Type { Standard, AnchoredAdaptive };
    static constexpr int kFullWidth = -1;

    int width = 320;
    int height = 50;
    Type type = Type::Standard;

    static AdSize banner() { return {320, 50, Type::Standard}; }
    static AdSize mediumRectangle() { return {300, 250, Type::Standard}; }
    static AdSize fullBanner() { return {468, 60, Type::Standard}; }
    static AdSize leaderboard() { return {728, 90, Type::Standard}; }
    // Anchored adaptive banner for the current orientation; kFullWidth spans the screen.
    static AdSize anchoredAdaptive(int width) { return {width, 0, Type::AnchoredAdaptive}; }

    bool operator==(const AdSize&) const = default;
};

// A new ad request. The simulated network ignores the contents; they are carried so that
// the game can build requests as it would for the real network.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

// Which network answered a request; part of every advert and of every load error.
struct ResponseInfo {
    std::string responseId;
    std::string mediationAdapterClassName;
    std::string toString() const;
};

// An error of a show, or the cause of a load error.
struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    std::shared_ptr<const AdError> cause;  // null when there is none
    // The error with its fields, as one line of JSON.
    std::string toString() const;
};

// Load error codes of the network.
enum class LoadErrorCode { InternalError = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3 };
// Show error codes of the network.
enum class ShowErrorCode {
    InternalError = 0,
    AdReused = 1,
    AdNotReady = 2,
    AppNotInForeground = 3,
    AnotherAdShowing = 4
};

struct LoadAdError : AdError {
    ResponseInfo responseInfo;
    // The error with its fields and the response information, as one line of JSON.
    std::string toString() const;
};

// What one impression earned. valueMicros is in millionths of the currency unit.
struct AdValue {
    enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    int64_t valueMicros = 0;
    std::string currencyCode;
    Precision precision = Precision::Unknown;
};
std::string_view toString(AdValue::Precision precision);

struct Reward {
    std::string type;
    double amount = 0;
};

// Settings applied to every later request.
struct RequestConfiguration {
    enum class Tag { Unspecified, False, True };
    Tag tagForChildDirectedTreatment = Tag::Unspecified;
    Tag tagForUnderAgeOfConsent = Tag::Unspecified;
    bool publisherFirstPartyIdEnabled = true;
    std::vector<std::string> testDeviceIds;
};

enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;
    int latencyMillis = 0;
};

// What the SDK start reports: the state of each mediation adapter, by adapter name.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapterStatusMap;
};

enum class AppState { Background = 0, Foreground = 1 };
std::string_view toString(AppState state);  // "Background", "Foreground"

// Listeners of one SDK event. A listener added while the event is being raised waits for the
// next raise; one removed meanwhile is not called.
template <typename... Args> class SdkEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = uint64_t;

    Id add(Listener listener) {
        const Id id = ++lastId_;
        listeners_.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
        return id;
    }
    void remove(Id id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void clear() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }
    size_t size() const { return listeners_.size(); }

    // Called by the SDK (on the main thread).
    void raise(const Args&... args) const {
        const auto snapshot = listeners_;
        for (const auto& [id, fn] : snapshot) {
            const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                                [i = id](const auto& entry) { return entry.first == i; });
            if (stillThere && *fn) (*fn)(args...);
        }
    }

private:
    std::vector<std::pair<Id, std::shared_ptr<Listener>>> listeners_;
    Id lastId_ = 0;
};

}  // namespace hw::adsdk
