// AdmobManager's remote unit ids: the parameters entered as the remote-config handler's
// defaults, their assignment after an update, the export map, and the one continuation of
// the remote path to the memory test and consent step.

#include "ads/AdmobRemoteIds.h"

#include <fmt/format.h>

#include "ads/AdmobManager.h"
#include "platform/core/Log.h"

namespace hw {

using adsdk::AdFormat;

// Defaults, lookups and the export map all build their keys here, so they agree on the spelling.
// Slot 0 of the interstitials on Android gives Admob_Interstitial_0_ANDROID. Changing any part,
// including the spelling RewardedInterstital, renames the parameter that gets looked up.
std::string remoteAdKey(AdFormat format, size_t slot, const char* platform) {
    const char* name = "";
    switch (format) {
        case AdFormat::Banner: name = "Banner"; break;
        case AdFormat::Interstitial: name = "Interstitial"; break;
        case AdFormat::Rewarded: name = "Rewarded"; break;
        case AdFormat::RewardedInterstitial: name = "RewardedInterstital"; break;
        case AdFormat::AppOpen: name = "AppOpen"; break;
    }
    return fmt::format("Admob_{}_{}_{}", name, slot, platform);
}

// Returns the trimmed remote id, or the built-in id when the remote one is unusable. The problem
// text is non-empty exactly when the remote value was rejected, so callers test it rather than
// compare ids.
std::string acceptedRemoteId(const std::string& remote, const std::string& builtIn, std::string& problem) {
    problem.clear();
    const std::string id = trimmedId(remote);
    if (id.empty()) {
        problem = "is empty";
        return builtIn;
    }
    // Tested before the format check, so a remote value that merely repeats the built-in id is
    // never reported, whatever its shape.
    if (id == builtIn) return id;
    if (!adsdk::isWellFormedAdUnitId(id)) {
        problem = "is not a well-formed unit id";
        return builtIn;
    }
    return id;
}

namespace {

// Calls fn(unit's ANDROID id, unit's IOS id) for each configured unit of the format.
template <typename F> void forEachUnit(AdmobManager& m, AdFormat format, F&& fn) {
    // Generic because each format has its own unit type; only the ANDROID and IOS members are
    // shared.
    auto each = [&](auto& units) {
        for (auto& unit : units) fn(unit.ANDROID, unit.IOS);
    };
    switch (format) {
        case AdFormat::Banner: each(m._BannerAdUnit); break;
        case AdFormat::Interstitial: each(m._InterstitialAdUnit); break;
        case AdFormat::Rewarded: each(m._RewardedAdUnit); break;
        case AdFormat::RewardedInterstitial: each(m._RewardedInterstitalAdUnit); break;
        case AdFormat::AppOpen: each(m._AppOpenAdUnit); break;
    }
}

// Hands out the live list, so writing to an entry changes the id that slot requests next.
std::vector<std::string>& idsInUse(AdmobManager& m, AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return m._BannerAdId;
        case AdFormat::Interstitial: return m.InterstitialAdId;
        case AdFormat::Rewarded: return m.RewardedAdId;
        case AdFormat::RewardedInterstitial: return m.RewardedInterstitialAdId;
        case AdFormat::AppOpen: return m._AppOpenAdId;
    }
    return m._BannerAdId;
}

}  // namespace

// Taken once, on the first call, and kept. That call must come before any remote id is assigned,
// because assignment overwrites the units' ANDROID fields.
const BuiltInAdIds& AdmobManager::builtInIds() {
    if (!builtInIds_) {
        BuiltInAdIds ids;
        for (AdFormat format : kRemoteAdFormats)
            forEachUnit(*this, format, [&](const std::string& android, const std::string& ios) {
                ids[size_t(format)].push_back({trimmedId(android), trimmedId(ios)});
            });
        builtInIds_ = std::move(ids);
    }
    return *builtInIds_;
}

void AdmobManager::StartRemoteConfigAdUnits() {
    AdsRemoteConfig* handler = _firebaseRemoteConfigHandler.get();
    if (!handler) return;
    const BuiltInAdIds& ids = builtInIds();
    for (AdFormat format : kRemoteAdFormats) {
        const auto& slots = ids[size_t(format)];
        for (size_t i = 0; i < slots.size(); ++i) {
            handler->addDefault(remoteAdKey(format, i, "ANDROID"), slots[i].android);
            handler->addDefault(remoteAdKey(format, i, "IOS"), slots[i].ios);
        }
    }
}

void AdmobManager::RemoteConfigUpdate() {
    if (!_UseRemoteConfig || _TestMode) return;
    // Assigned before going on, since the continuation can lead to the first requests, which read
    // these ids. Later updates still assign; only the continuation is limited to once.
    AssignRemoteConfigValues();
    ContinueAfterRemoteConfig("remote unit ids assigned");
}

void AdmobManager::AssignRemoteConfigValues() {
    AdsRemoteConfig* handler = _firebaseRemoteConfigHandler.get();
    if (!handler) {
        Log::warning("AdmobManager '{}': no remote-config handler to take unit ids from; the built-in ids "
                     "stay",
                     gameObject().path());
        return;
    }
    const BuiltInAdIds& builtIn = builtInIds();
    for (AdFormat format : kRemoteAdFormats) {
        std::vector<std::string>& inUse = idsInUse(*this, format);
        size_t i = 0;
        forEachUnit(*this, format, [&](std::string& android, const std::string&) {
            const size_t slot = i++;
            // The lists can differ in length, for example when the ids in use have not been built
            // yet; such slots are skipped.
            if (slot >= builtIn[size_t(format)].size() || slot >= inUse.size()) return;
            const std::string key = remoteAdKey(format, slot, "ANDROID");
            const std::string& fallback = builtIn[size_t(format)][slot].android;
            std::string problem;
            // A rejected value puts the slot back to its built-in id, not to the remote id of an
            // earlier update. A remote value of two spaces trims to nothing, so the fallback is
            // used and the warning says it is empty.
            const std::string id =
                acceptedRemoteId(handler->AddOrUpdateKey(key, inUse[slot], fallback), fallback, problem);
            // An unusable value would leave the slot unable to load for the rest of the run.
            if (!problem.empty())
                Log::warning("AdmobManager: remote value of {} {}; keeping {}", key, problem, fallback);
            if (id != inUse[slot]) PrintStatus(fmt::format("{} {} -> {}", key, inUse[slot], id));
            inUse[slot] = id;
            // The configured unit follows the id in use; from here on only builtInIds_ still holds
            // the scene's Android id.
            android = id;
        });
    }
    PrintStatus("Remote Config AssignRemoteConfigValues assigned");
}

void AdmobManager::JsonDataUpdate() {
    tempdict = {};
    UpdateJsonData();
}

// Exports the built-in ids even after remote ones were assigned. It overwrites matching keys but
// removes none, which is why JsonDataUpdate empties the map first.
void AdmobManager::UpdateJsonData() {
    const BuiltInAdIds& ids = builtInIds();
    for (AdFormat format : kRemoteAdFormats) {
        const auto& slots = ids[size_t(format)];
        for (size_t i = 0; i < slots.size(); ++i) {
            tempdict[remoteAdKey(format, i, "ANDROID")] = slots[i].android;
            tempdict[remoteAdKey(format, i, "IOS")] = slots[i].ios;
        }
    }
}

void AdmobManager::ContinueAfterRemoteConfig(const char* why) {
    if (!remotePath_ || remoteContinued_) return;
    // Set before the call, so a second outcome arriving during or after it cannot run the step
    // again.
    remoteContinued_ = true;
    PrintStatus(fmt::format("Ads start-up goes on: {}", why));
    InitiliazeStuff();
}

}  // namespace hw
