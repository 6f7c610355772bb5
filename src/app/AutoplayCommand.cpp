#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/AutoplayBot.h"
#include "app/Commands.h"
#include "app/Setup.h"
#include "gameplay/SavedKeys.h"
#include "platform/capture/Capture.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "services/ads/AdNetworkSettings.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace hw::app {

namespace {

const char* kUsage =
    "usage: haulway autoplay [--level N (0..4)] [--mode story|free] [--vehicle N] [--skip-cutscenes none|plain|paid]\n"
    "                        [--max-seconds S] [--data-dir DIR] [--seed N] [--trace]\n"
    "                        [--screenshots DIR]   what the screen shows, every 5 game seconds and at the end\n"
    "                        [--crash]   drive into the nearest obstacle tagged Hit once driving; for tests";

constexpr const char* kAdServicesPart = "scenes/parts/AdServices.json";

// What the menus hand to the gameplay scene, written as they would write it.
void writeMenuChoices(SavedState& state, const AutoplayOptions& o) {
    state.setInt(keys::SelectedMode, o.mode == AutoplayMode::Free ? 1 : 0);
    state.setInt(keys::SelectedLevel, o.level);
    state.setInt(keys::SelectedVehicle, o.vehicle);
    state.setInt(keys::PlayForFreeMode, 0);
    if (!state.hasKey(keys::TotalLevels)) state.setInt(keys::TotalLevels, kAutoplayLevels);
    if (!state.hasKey(keys::UnlockedLevelsCount)) state.setInt(keys::UnlockedLevelsCount, 1);
}

// PNG files of what the screen shows, drawn by the software renderer, named by game time.
class Screenshots {
public:
    Screenshots(Engine& engine, const AutoplayOptions& options)
        : engine_(engine), dir_(options.screenshotDir), every_(std::max(0.5, options.screenshotEvery)) {
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        if (ec) {
            Log::error("autoplay: no screenshots: cannot create '{}': {}", dir_.string(), ec.message());
            dir_.clear();
            return;
        }
        installSoftwareRenderer(engine);
        next_ = engine.time().time();
    }
    void take(bool last) {
        if (dir_.empty() || (!last && engine_.time().time() < next_)) return;
        next_ += every_;
        const auto file = dir_ / fmt::format("autoplay-{:07.2f}.png", engine_.time().time());
        if (captureScreenToFile(engine_, file)) Log::info("autoplay: screenshot {}", file.string());
    }

private:
    Engine& engine_;
    std::filesystem::path dir_;
    double every_;
    double next_ = 0;
};

}  // namespace

bool loadAdServices(Engine& engine) {
    std::string error;
    auto parsed = parseSceneFile(engine.assetPath(kAdServicesPart), error);
    if (parsed && buildScene(engine, *parsed, nullptr, error)) return true;
    Log::error("autoplay: the advert services are not loaded, so no advert shows: {}", error);
    return false;
}

void prepareAutoplay(Engine& engine, const AutoplayOptions& options, uint64_t seed) {
    adsdk::AdNetworkSettings settings;
    settings.seed = seed;
    adsdk::installSimulatedAdNetwork(engine, std::move(settings));
    writeMenuChoices(engine.savedState(), options);
    // A root object: the advert controller keeps itself across the scene loads that follow.
    loadAdServices(engine);
}

AutoplayResult runAutoplay(Engine& engine, const AutoplayOptions& options, uint64_t seed) {
    AutoplayResult r;
    prepareAutoplay(engine, options, seed);
    SavedState& state = engine.savedState();
    r.coinsBefore = state.getInt(keys::TotalCoins);
    r.unlockedBefore = state.getInt(keys::UnlockedLevelsCount);
    if (!engine.scenes().load("GamePlay")) {
        r.outcome = AutoplayOutcome::Failed;
        r.coinsAfter = r.coinsBefore;
        r.unlockedAfter = r.unlockedBefore;
        return r;
    }
    const uint64_t startFrame = engine.time().frameCount();
    AutoplayBot bot(engine, options);
    Screenshots shots(engine, options);
    while (!bot.done() && !engine.quitRequested()) {
        engine.step();
        bot.update();
        shots.take(false);
    }
    shots.take(true);
    r.outcome = bot.done() ? bot.outcome() : AutoplayOutcome::TimedOut;
    r.reward = bot.reward();
    r.gameSeconds = bot.elapsed();
    r.frames = engine.time().frameCount() - startFrame;
    r.coinsAfter = state.getInt(keys::TotalCoins);
    r.unlockedAfter = state.getInt(keys::UnlockedLevelsCount);
    state.save();
    return r;
}

std::string summaryLine(const AutoplayOptions& o, const AutoplayResult& r) {
    return fmt::format(
        "autoplay: level {} (index {}) {} {}, reward {}, coins {} -> {}, UnlockedLevelsCount {} -> {}, "
        "{:.2f} game seconds, {} frames",
        o.level + 1, o.level, o.mode == AutoplayMode::Free ? "free" : "story", toString(r.outcome), r.reward,
        r.coinsBefore, r.coinsAfter, r.unlockedBefore, r.unlockedAfter, r.gameSeconds, r.frames);
}

int autoplayCommand(const Args& args) {
    AutoplayOptions options;
    CommonOptions common;
    std::string error;
    if (!parseAutoplayArgs(args, options, common, error)) {
        std::fprintf(stderr, "haulway autoplay: %s\n%s\n", error.c_str(), kUsage);
        return kExitUsage;
    }
    ConsoleLogSink console;
    registerAllTypes();
    Engine engine(engineConfig(common));
    loadBuildList(engine);
    const AutoplayResult r = runAutoplay(engine, options, common.seed);
    std::printf("%s\n", summaryLine(options, r).c_str());
    std::fflush(stdout);
    return r.outcome == AutoplayOutcome::Complete ? kExitOk : kExitFailure;
}

}  // namespace hw::app
