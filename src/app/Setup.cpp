/*
 * Prepares what a command needs to run the game: parsed options, registered component types, an
 * engine configuration, debug switches and the scene build list. Most options only fill a
 * CommonOptions, which engineConfig later copies from, but --clock acts on WallClock as soon as it
 * is parsed. The build list and the debug listener are put into an engine that already exists, so
 * they come after the configuration has been used.
 */
#include "app/Setup.h"

#include "app/CliParser.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "ads/AdsController.h"
#include "ads/register.h"
#include "app/SampleComponents.h"
#include "cameras/register.h"
#include "gameplay/register.h"
#include "menus/register.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Log.h"
#include "platform/core/WallClock.h"
#include "platform/ui/UiTypes.h"
#include "remoteconfig/register.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/analytics/JsonlAnalytics.h"
#include "services/remoteconfig/TemplateRemoteConfig.h"
#include "tools/register.h"
#include "uikit/register.h"

namespace hw::app {

// `seed` is written only on success. "-1" becomes 0 - 1, which wraps to 2^64 - 1; "", "+5" and
// "5x" are refused, the last because from_chars stops before the end.
bool parseSeed(std::string_view text, uint64_t& seed) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    uint64_t magnitude = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, magnitude);
    if (digits.empty() || ec != std::errc() || ptr != end) return false;
    // A magnitude of exactly 2^63 passes, as it belongs to the lowest int64 value.
    if (negative && magnitude > uint64_t(1) << 63) return false;  // below the int64 range
    seed = negative ? uint64_t(0) - magnitude : magnitude;
    return true;
}

// The options are bound by reference and filled during parsing, so `options` must outlive the
// parse of `cmd`.
void addCommonOptions(CLI::App& cmd, CommonOptions& options) {
    cmd.add_option("--data-dir", options.dataDir,
                   "where the saved state and analytics.jsonl live (default: $HAULWAY_DATA_DIR, "
                   "else $XDG_DATA_HOME/haulway, else ~/.local/share/haulway)")
        ->type_name("DIR")
        ->check(
            [](const std::string& v) { return v.empty() ? std::string("needs a folder") : std::string(); });
    cmd.add_option_function<std::string>(
           "--seed",
           [&options](const std::string& v) {
               if (!parseSeed(v, options.seed))
                   throw CLI::ValidationError("--seed takes a whole number, got '" + v + "'");
           },
           "random seed: the same seed gives the same run (default 1)")
        ->type_name("N");
    cmd.add_flag("--trace", options.trace, "log every hook call with its frame");
    cmd.add_option_function<std::string>(
           "--clock",
           [](const std::string& v) {
               const std::optional<LocalTime> start = WallClock::parseLocal(v);
               if (!start)
                   throw CLI::ValidationError("--clock takes a local time YYYY-MM-DDTHH:MM:SS, got '" + v +
                                              "'");
               WallClock::startAt(*start);
           },
           "start the calendar clock at this local time; it runs on from there (default: the system's)")
        ->type_name("YYYY-MM-DDTHH:MM:SS");
    addServiceOptions(cmd, options);
}

void registerAllTypes() {
    // Later calls return at once, so each command can call this without knowing whether the types
    // are already registered.
    static bool done = false;
    if (done) return;
    done = true;
    registerPlatformTypes();
    registerUiTypes();
    registerAdsTypes();
    adsdk::registerAdServiceTypes();
    analytics::registerAnalyticsServiceTypes();
    registerGameplayTypes();
    registerRemoteConfigTypes();
    remoteconfig::registerRemoteConfigServiceTypes();
    registerCameraAndAmbienceTypes();
    registerUiKitTypes();
    registerMenuTypes();
    registerSampleTypes();
    registerToolTypes();
}

std::filesystem::path assetDir() {
    namespace fs = std::filesystem;
    // An empty variable counts as unset.
    if (const char* env = std::getenv("HAULWAY_ASSET_DIR"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // An executable at /usr/bin/haulway gives /usr/share/haulway. The folder is taken only if
        // it holds "scenes", so a program run from a build tree normally falls through to the
        // compiled-in path.
        const fs::path installed = exe.parent_path().parent_path() / "share" / "haulway";
        if (fs::is_directory(installed / "scenes", ec)) return installed;
    }
    return HAULWAY_ASSET_DIR;
}

// The service options are not carried here; applyServiceOptions takes them to the engine
// separately.
EngineConfig engineConfig(const CommonOptions& options) {
    EngineConfig config;
    config.dataDir = options.dataDir;
    config.seed = options.seed;
    config.trace = options.trace;
    config.assetDir = assetDir();
    return config;
}

void applyDebugSwitches() {
    if (!Log::enabled(LogLevel::Debug)) return;
    // Instance is null when no advert controller exists, and then there is nothing to switch.
    if (AdsController* ads = AdsController::Instance) ads->DebugMode = true;
}

void watchDebugSwitches(Engine& engine) {
    // The level is tested here when the listener would be added, so the log level has to be set
    // before this call.
    if (!Log::enabled(LogLevel::Debug)) return;
    engine.scenes().addLoadedListener([](const Scene&) { applyDebugSwitches(); });
}

void loadBuildList(Engine& engine) {
    const auto file = engine.assetPath("build.json");
    std::ifstream in(file);
    if (!in) {
        Log::warning("Scene: no build list at {}; scenes load by file only", file.string());
        return;
    }
    try {
        const auto j = nlohmann::json::parse(in);
        // Entries are gathered in full before setBuildList, so a syntax error, a missing field or
        // a wrong type throws first and leaves the engine's list as it was.
        std::vector<SceneEntry> entries;
        for (const auto& e : j.at("scenes"))
            entries.push_back({e.at("name").get<std::string>(),
                               std::filesystem::path("scenes") / e.at("file").get<std::string>(),
                               {}});
        engine.scenes().setBuildList(std::move(entries));
    } catch (const std::exception& e) {
        Log::error("Scene: build list {} is unreadable: {}", file.string(), e.what());
    }
}

}  // namespace hw::app
