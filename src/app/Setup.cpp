#include "app/Setup.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/register.h"
#include "app/SampleComponents.h"
#include "cameras/register.h"
#include "gameplay/register.h"
#include "menus/register.h"
#include "platform/PlatformTypes.h"
#include "platform/ui/UiTypes.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/analytics/JsonlAnalytics.h"
#include "platform/core/Log.h"

namespace hw::app {

bool parseCommonOption(const Args& args, size_t& i, CommonOptions& options, std::string& error) {
    const std::string& a = args[i];
    if (a == "--trace") {
        options.trace = true;
        return true;
    }
    if (a != "--data-dir" && a != "--seed") return false;
    if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return true;
    }
    const std::string& v = args[++i];
    if (a == "--data-dir") {
        if (v.empty()) error = "--data-dir needs a folder";
        options.dataDir = v;
    } else {
        char* end = nullptr;
        const unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
        if (v.empty() || *end || v[0] == '-')
            error = "--seed takes a whole number, got '" + v + "'";
        options.seed = seed;
    }
    return true;
}

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerPlatformTypes();
    registerUiTypes();
    registerAdsTypes();
    adsdk::registerAdServiceTypes();
    analytics::registerAnalyticsServiceTypes();
    registerGameplayTypes();
    registerCameraAndAmbienceTypes();
    registerMenuTypes();
    registerSampleTypes();
}

std::filesystem::path assetDir() {
    if (const char* env = std::getenv("HAULWAY_ASSET_DIR"); env && *env) return env;
    return HAULWAY_ASSET_DIR;
}

EngineConfig engineConfig(const CommonOptions& options) {
    EngineConfig config;
    config.dataDir = options.dataDir;
    config.seed = options.seed;
    config.trace = options.trace;
    config.assetDir = assetDir();
    return config;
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
        std::vector<SceneEntry> entries;
        for (const auto& e : j.at("scenes"))
            entries.push_back({e.at("name").get<std::string>(), std::filesystem::path("scenes") / e.at("file").get<std::string>(), {}});
        engine.scenes().setBuildList(std::move(entries));
    } catch (const std::exception& e) {
        Log::error("Scene: build list {} is unreadable: {}", file.string(), e.what());
    }
}

}  // namespace hw::app
