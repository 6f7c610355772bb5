// Settings file shape (every key optional):
//
//   { "seed": 7,
//     "fillRate": 0.8,                      // or by format: {"banner": 1, "interstitial": 0.5,
//                                           //   "rewarded": 1, "rewardedInterstitial": 1, "appOpen": 1}
//     "latencyMinSeconds": 0.2, "latencyMaxSeconds": 0.6,
//     "showFailureRate": 0.1, "fullScreenSeconds": 3, "autoClose": true,
//     "rewardedWatchedToEnd": true, "rewardType": "coins", "rewardAmount": 1,
//     "expirySeconds": 3600, "paidMicrosMin": 1000, "paidMicrosMax": 20000,
//     "currencyCode": "USD", "precision": "estimated",   // unknown, estimated, publisherProvided, precise
//     "bannerRefreshSeconds": 0, "screenWidthDp": 800, "screenHeightDp": 360,
//     "consent": {"required": true, "formOutcome": "given",  // given, refused, error
//                 "stored": "unknown",                       // unknown, obtained, notRequired
//                 "updateSeconds": 0.3, "formSeconds": 1},
//     "sdkStart": {"deliversStatus": true, "seconds": 0.3,
//                  "adapters": [{"name": "...", "state": "ready", "description": "", "latencyMillis": 0}]},
//     "faults": {"loadErrorRate": 0, "loadErrorCode": "networkError", // internalError, invalidRequest,
//     networkError, noFill
//                "emptyLoadRate": 0, "paidWithoutValueRate": 0, "consentUpdateFails": false} }

#include "services/ads/AdNetworkSettings.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace hw::adsdk {

namespace {

using nlohmann::json;

// Reads one JSON object into fields, remembering the first problem with its key path.
class Reader {
public:
    // Keeps references to both the object and the error text, so both must outlive the reader.
    // Nested readers are given the same error text, which makes the first problem found at any
    // depth stop the reading everywhere.
    Reader(const json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {
        if (ok() && !object_.is_object())
            error_ = path_.empty() ? "the settings must be a JSON object"
                                   : fmt::format("'{}' must be an object", path_);
    }

    bool ok() const { return error_.empty(); }

    // Takes whole and fractional numbers alike, so 1 and 1.0 both work. Ranges are not looked at
    // here; problem() does that once everything has been read.
    void number(const char* key, double& out) {
        if (const json* v = take(key)) {
            if (v->is_number())
                out = v->get<double>();
            else
                fail(key, "must be a number");
        }
    }
    // A number written with a fraction, such as 3.0, is stored by the JSON library as floating
    // point and is refused here.
    void integer(const char* key, int64_t& out) {
        if (const json* v = take(key)) {
            if (v->is_number_integer())
                out = v->get<int64_t>();
            else
                fail(key, "must be a whole number");
        }
    }
    // Starts from the current value, so an absent key passes the range test and writes the same
    // value back. A value such as 3000000000 fits the 64-bit read but fails the test, and the
    // field keeps what it had.
    void integer(const char* key, int& out) {
        int64_t wide = out;
        integer(key, wide);
        if (wide < INT32_MIN || wide > INT32_MAX)
            fail(key, "is out of range");
        else
            out = int(wide);
    }
    // The parser stores whole numbers without a minus sign as unsigned, so 7 is accepted while -1
    // is refused.
    void unsignedInteger(const char* key, uint64_t& out) {
        if (const json* v = take(key)) {
            if (v->is_number_unsigned())
                out = v->get<uint64_t>();
            else
                fail(key, "must be a whole number of zero or more");
        }
    }
    void boolean(const char* key, bool& out) {
        if (const json* v = take(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                fail(key, "must be true or false");
        }
    }
    void text(const char* key, std::string& out) {
        if (const json* v = take(key)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                fail(key, "must be a text");
        }
    }
    // A value that is not a text and a text that is not in the table both fall through to the same
    // error, which lists the accepted names. The field is written only on a match.
    template <typename E> void choice(const char* key, E& out, const std::map<std::string, E>& names) {
        const json* v = take(key);
        if (!v) return;
        if (v->is_string())
            if (auto it = names.find(v->get<std::string>()); it != names.end()) {
                out = it->second;
                return;
            }
        std::string allowed;
        // The map is sorted by name, so the message lists the choices alphabetically whatever
        // order the caller wrote them in.
        for (const auto& [name, value] : names) allowed += (allowed.empty() ? "" : ", ") + name;
        fail(key, "must be one of: " + allowed);
    }
    // The value of `key`, marked as read; null when absent.
    const json* take(const char* key) {
        // After the first error each read turns into a no-op, so callers can run through their
        // keys without testing for failure after every one.
        if (!ok() || !object_.is_object()) return nullptr;
        // Marked before the lookup and whatever the value's type, because finish() compares the
        // object's keys with this set.
        seen_.insert(key);
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    // Joins the parent path and the key, so loadErrorRate inside faults is reported as
    // 'faults.loadErrorRate'. At the root the key stands alone.
    std::string pathOf(std::string_view key) const {
        return path_.empty() ? std::string(key) : fmt::format("{}.{}", path_, key);
    }
    // Any key nobody asked for is a typo or a setting this network does not have.
    void finish() {
        // Call this after the last read of the object; a key read later would still be missing
        // from the set and be reported as unknown.
        if (!ok() || !object_.is_object()) return;
        for (const auto& [key, value] : object_.items())
            if (!seen_.contains(key)) {
                fail(key, "is not a setting of the ad network");
                return;
            }
    }
    // Keeps the first message and drops later ones, since a later problem may just follow from the
    // first.
    void fail(std::string_view key, std::string_view what) {
        if (ok()) error_ = fmt::format("'{}' {}", pathOf(key), what);
    }

private:
    const json& object_;
    std::string path_;
    std::string& error_;
    std::set<std::string> seen_;
};

// One number sets the rate of all formats. An object sets just the formats it names, and the
// others keep the rates they already had.
void readFill(Reader& r, AdNetworkSettings& s, std::string& error) {
    const json* v = r.take("fillRate");
    if (!v) return;
    if (v->is_number()) {
        s.fillRate.fill(v->get<double>());
        return;
    }
    if (!v->is_object()) {
        r.fail("fillRate", "must be a number or an object by format");
        return;
    }
    Reader fill(*v, r.pathOf("fillRate"), error);
    // The position in this list is used as the index into fillRate, which fill() indexes by
    // AdFormat. The names must therefore stay in the order of that enumeration.
    const std::array<const char*, kAdFormatCount> keys = {"banner", "interstitial", "rewarded",
                                                          "rewardedInterstitial", "appOpen"};
    for (int i = 0; i < kAdFormatCount; ++i) fill.number(keys[size_t(i)], s.fillRate[size_t(i)]);
    fill.finish();
}

// An absent group leaves every consent default in place, and a group that is present may still
// leave out single keys.
void readConsent(Reader& r, ConsentSettings& c, std::string& error) {
    const json* v = r.take("consent");
    if (!v) return;
    Reader in(*v, r.pathOf("consent"), error);
    in.boolean("required", c.required);
    in.choice("formOutcome", c.formOutcome,
              {{"given", ConsentFormOutcome::Given},
               {"refused", ConsentFormOutcome::Refused},
               {"error", ConsentFormOutcome::Error}});
    in.choice("stored", c.stored,
              {{"unknown", StoredConsent::Unknown},
               {"obtained", StoredConsent::Obtained},
               {"notRequired", StoredConsent::NotRequired}});
    in.number("updateSeconds", c.updateSeconds);
    in.number("formSeconds", c.formSeconds);
    in.finish();
}

// Reads the start-up group; the adapter list is the one part that is replaced as a whole rather
// than key by key.
void readSdkStart(Reader& r, SdkStartSettings& s, std::string& error) {
    const json* v = r.take("sdkStart");
    if (!v) return;
    Reader in(*v, r.pathOf("sdkStart"), error);
    in.boolean("deliversStatus", s.deliversStatus);
    in.number("seconds", s.seconds);
    if (const json* list = in.take("adapters")) {
        if (!list->is_array()) {
            in.fail("adapters", "must be a list");
        } else {
            // A list in the file replaces the default adapter instead of adding to it, so an empty
            // list leaves the network with no adapters.
            s.adapters.clear();
            // Stops at the first bad entry. The index goes into the path, so a wrong state in the
            // second entry is reported as 'sdkStart.adapters[1].state'.
            for (size_t i = 0; i < list->size() && in.ok(); ++i) {
                // Starts from the defaults for each entry. A missing name stays empty here and is
                // rejected later by problem().
                AdapterSetting a;
                Reader entry((*list)[i], fmt::format("{}[{}]", in.pathOf("adapters"), i), error);
                entry.text("name", a.name);
                entry.choice("state", a.state,
                             {{"ready", AdapterState::Ready}, {"notReady", AdapterState::NotReady}});
                entry.text("description", a.description);
                entry.integer("latencyMillis", a.latencyMillis);
                entry.finish();
                s.adapters.push_back(std::move(a));
            }
        }
    }
    in.finish();
}

// Rates are stored as read; their range from 0 to 1 is checked in problem(), so that settings
// built in code get the same check.
void readFaults(Reader& r, AdNetworkFaults& f, std::string& error) {
    const json* v = r.take("faults");
    if (!v) return;
    Reader in(*v, r.pathOf("faults"), error);
    in.number("loadErrorRate", f.loadErrorRate);
    in.choice("loadErrorCode", f.loadErrorCode,
              {{"internalError", LoadErrorCode::InternalError},
               {"invalidRequest", LoadErrorCode::InvalidRequest},
               {"networkError", LoadErrorCode::NetworkError},
               {"noFill", LoadErrorCode::NoFill}});
    in.number("emptyLoadRate", f.emptyLoadRate);
    in.number("paidWithoutValueRate", f.paidWithoutValueRate);
    in.boolean("consentUpdateFails", f.consentUpdateFails);
    in.finish();
}

// Refuses infinities and NaN as well as values outside the range. A percentage such as 80 fails,
// where 0.8 passes.
bool isRate(double v) { return std::isfinite(v) && v >= 0 && v <= 1; }
bool isSeconds(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

// Tests the fields in a fixed order and returns the first complaint; an empty text means the
// settings are usable. Both the JSON reader and SimulatedAdNetwork::setSettings rely on it, so a
// new field with a limited range needs its test here.
std::string AdNetworkSettings::problem() const {
    for (int i = 0; i < kAdFormatCount; ++i)
        if (!isRate(fillRate[size_t(i)]))
            return fmt::format("fill rate of {} adverts is {}, not a rate from 0 to 1", toString(AdFormat(i)),
                               fillRate[size_t(i)]);
    const std::pair<const char*, double> rates[] = {
        {"showFailureRate", showFailureRate},
        {"faults.loadErrorRate", faults.loadErrorRate},
        {"faults.emptyLoadRate", faults.emptyLoadRate},
        {"faults.paidWithoutValueRate", faults.paidWithoutValueRate}};
    for (const auto& [name, v] : rates)
        if (!isRate(v)) return fmt::format("{} is {}, not a rate from 0 to 1", name, v);
    const std::pair<const char*, double> durations[] = {
        {"latencyMinSeconds", latencyMinSeconds},       {"latencyMaxSeconds", latencyMaxSeconds},
        {"fullScreenSeconds", fullScreenSeconds},       {"expirySeconds", expirySeconds},
        {"bannerRefreshSeconds", bannerRefreshSeconds}, {"consent.updateSeconds", consent.updateSeconds},
        {"consent.formSeconds", consent.formSeconds},   {"sdkStart.seconds", sdkStart.seconds}};
    for (const auto& [name, v] : durations)
        if (!isSeconds(v)) return fmt::format("{} is {}, not a number of seconds of zero or more", name, v);
    // Equal bounds are allowed and give a constant latency. The draw in decideLoad adds a share of
    // the difference to the minimum, so the difference must not be negative.
    if (latencyMinSeconds > latencyMaxSeconds)
        return fmt::format("latencyMinSeconds ({}) is above latencyMaxSeconds ({})", latencyMinSeconds,
                           latencyMaxSeconds);
    // Testing the minimum against zero and against the maximum is enough to keep the maximum from
    // being negative too.
    if (paidMicrosMin < 0 || paidMicrosMin > paidMicrosMax)
        return fmt::format("paid range {}..{} micros is not a range of zero or more", paidMicrosMin,
                           paidMicrosMax);
    if (currencyCode.size() != 3) return fmt::format("currency code '{}' is not three letters", currencyCode);
    if (!std::isfinite(rewardAmount) || rewardAmount < 0)
        return fmt::format("rewardAmount is {}, not an amount of zero or more", rewardAmount);
    // Banner placement divides by these sizes to find the pixels per dp, so zero and negative
    // sizes are refused.
    if (screenWidthDp <= 0 || screenHeightDp <= 0)
        return fmt::format("screen {}x{} dp is not a screen size", screenWidthDp, screenHeightDp);
    for (const AdapterSetting& a : sdkStart.adapters)
        if (a.name.empty()) return "an adapter of sdkStart.adapters has no name";
    return {};
}

// Works in three stages: parse, read each key into a copy of the defaults, then check the ranges.
// A failure at any stage returns nothing, so a caller never receives half-read settings.
std::optional<AdNetworkSettings> AdNetworkSettings::fromJsonText(std::string_view text, std::string& error) {
    error.clear();
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
        error = fmt::format("not valid JSON: {}", e.what());
        return std::nullopt;
    }
    AdNetworkSettings s;
    Reader r(root, "", error);
    // The seed is set only when the key exists. Left empty, it makes the network fall back to the
    // engine's seed, which a default of 0 would prevent.
    if (root.is_object() && root.contains("seed")) {
        uint64_t seed = 0;
        r.unsignedInteger("seed", seed);
        s.seed = seed;
    }
    readFill(r, s, error);
    r.number("latencyMinSeconds", s.latencyMinSeconds);
    r.number("latencyMaxSeconds", s.latencyMaxSeconds);
    r.number("showFailureRate", s.showFailureRate);
    r.number("fullScreenSeconds", s.fullScreenSeconds);
    r.boolean("autoClose", s.autoClose);
    r.boolean("rewardedWatchedToEnd", s.rewardedWatchedToEnd);
    r.text("rewardType", s.rewardType);
    r.number("rewardAmount", s.rewardAmount);
    r.number("expirySeconds", s.expirySeconds);
    r.integer("paidMicrosMin", s.paidMicrosMin);
    r.integer("paidMicrosMax", s.paidMicrosMax);
    r.text("currencyCode", s.currencyCode);
    r.choice("precision", s.precision,
             {{"unknown", AdValue::Precision::Unknown},
              {"estimated", AdValue::Precision::Estimated},
              {"publisherProvided", AdValue::Precision::PublisherProvided},
              {"precise", AdValue::Precision::Precise}});
    r.number("bannerRefreshSeconds", s.bannerRefreshSeconds);
    r.integer("screenWidthDp", s.screenWidthDp);
    r.integer("screenHeightDp", s.screenHeightDp);
    readConsent(r, s.consent, error);
    readSdkStart(r, s.sdkStart, error);
    readFaults(r, s.faults, error);
    // Runs after the group readers because they mark their own keys, such as consent and faults,
    // as read on this root reader.
    r.finish();
    // The range check runs only on settings that were read without error; otherwise its answer
    // would replace the message that names the real cause.
    if (error.empty()) error = s.problem();
    if (!error.empty()) return std::nullopt;
    return s;
}

std::optional<AdNetworkSettings> AdNetworkSettings::fromFile(const std::filesystem::path& file,
                                                             std::string& error) {
    // Opened in binary mode so that the bytes reach the parser without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", file.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto s = fromJsonText(text.str(), error);
    // Puts the file name in front of the parser's or checker's message, so the text names both the
    // file and the key.
    if (!s) error = fmt::format("{}: {}", file.string(), error);
    return s;
}

}  // namespace hw::adsdk
