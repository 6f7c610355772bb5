/*
 * Converts the ad types to and from text. Formats map to names and sample unit ids and back, unit
 * ids are checked for shape, and errors and response details become single-line JSON. The toString
 * members share the JSON builders in the unnamed namespace, so a key changed there changes in each
 * text that uses it.
 */
#include "platform/ads/AdTypes.h"

#include <array>

#include <nlohmann/json.hpp>

namespace hw::adsdk {

namespace {

// Indexed by the numeric value of AdFormat, so the entries must stay in the enum's order.
constexpr std::array<std::string_view, kAdFormatCount> kSampleIds = {
    "ca-app-pub-3940256099942544/6300978111",  // banner
    "ca-app-pub-3940256099942544/1033173712",  // interstitial
    "ca-app-pub-3940256099942544/5224354917",  // rewarded
    "ca-app-pub-3940256099942544/5354046379",  // rewarded interstitial
    "ca-app-pub-3940256099942544/9257395921",  // app open
};

// Empty input is rejected explicitly, because all_of returns true for an empty range.
bool digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using Ordered = nlohmann::ordered_json;

// Follows the cause chain recursively, nesting one object per cause and ending with null. The
// ordered JSON type keeps keys in the order they are assigned.
Ordered errorJson(const AdError& e) {
    Ordered j;
    j["Code"] = e.code;
    j["Message"] = e.message;
    j["Domain"] = e.domain;
    j["Cause"] = e.cause ? errorJson(*e.cause) : Ordered(nullptr);
    return j;
}

Ordered responseJson(const ResponseInfo& r) {
    Ordered j;
    j["Response ID"] = r.responseId.empty() ? Ordered(nullptr) : Ordered(r.responseId);
    j["Mediation Adapter Class Name"] = r.mediationAdapterClassName;
    return j;
}

// Indent -1 gives one line. The replace handler substitutes invalid UTF-8, where the default
// handler would throw while an error is being reported.
std::string dump(const Ordered& j) { return j.dump(-1, ' ', false, Ordered::error_handler_t::replace); }

}  // namespace

std::string_view toString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewarded interstitial";
        case AdFormat::AppOpen: return "app open";
    }
    return "?";
}

// Matching is exact and case-sensitive. The two-word formats have a second spelling, so both "app
// open" and "appOpen" give AppOpen.
std::optional<AdFormat> adFormatFromName(std::string_view name) {
    for (int i = 0; i < kAdFormatCount; ++i)
        if (toString(AdFormat(i)) == name) return AdFormat(i);
    if (name == "rewardedInterstitial") return AdFormat::RewardedInterstitial;
    if (name == "appOpen") return AdFormat::AppOpen;
    return std::nullopt;
}

std::string_view sampleAdUnitId(AdFormat format) { return kSampleIds[size_t(format)]; }

std::optional<AdFormat> sampleAdUnitFormat(std::string_view adUnitId) {
    for (int i = 0; i < kAdFormatCount; ++i)
        if (kSampleIds[size_t(i)] == adUnitId) return AdFormat(i);
    return std::nullopt;
}

// Accepts the prefix, 16 digits, a slash and 10 digits: 11 + 16 + 1 + 10 = 38 characters. A second
// slash would land in the unit part and fail the digit test. Only the shape is checked, not
// whether the unit exists.
bool isWellFormedAdUnitId(std::string_view id) {
    constexpr std::string_view prefix = "ca-app-pub-";
    if (!id.starts_with(prefix)) return false;
    id.remove_prefix(prefix.size());
    const size_t slash = id.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view publisher = id.substr(0, slash), unit = id.substr(slash + 1);
    return publisher.size() == 16 && digits(publisher) && unit.size() == 10 && digits(unit);
}

std::string_view toString(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
        case AdPosition::Center: return "Center";
    }
    return "?";
}

std::string ResponseInfo::toString() const { return dump(responseJson(*this)); }

std::string AdError::toString() const { return dump(errorJson(*this)); }

std::string LoadAdError::toString() const {
    // Builds the common error keys first, so the response details come last.
    Ordered j = errorJson(*this);
    j["Response Info"] = responseJson(responseInfo);
    return dump(j);
}

std::string_view toString(AdValue::Precision precision) {
    switch (precision) {
        case AdValue::Precision::Unknown: return "unknown";
        case AdValue::Precision::Estimated: return "estimated";
        case AdValue::Precision::PublisherProvided: return "publisherProvided";
        case AdValue::Precision::Precise: return "precise";
    }
    return "?";
}

std::string_view toString(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

}  // namespace hw::adsdk
