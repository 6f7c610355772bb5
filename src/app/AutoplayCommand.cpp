#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/AutoplayBot.h"
#include "app/Commands.h"
#include "app/MenuBot.h"
#include "app/Setup.h"
#include "gameplay/SavedKeys.h"
#include "platform/capture/Capture.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/ui/UiSystem.h"
#include "services/ads/AdNetworkSettings.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace hw::app {

namespace {

const char* kUsage =
    "usage: haulway autoplay [--level N (0..4)] [--mode story|free] [--vehicle N] [--skip-cutscenes none|plain|paid]\n"
    "                        [--max-seconds S] [--data-dir DIR] [--seed N] [--trace]\n"
    "                        [--profile NAME]   the name typed into the profile on a first run\n"
    "                        [--then-home]   press home on the level-complete screen and wait for the menu\n"
    "                        [--direct]   skip the menus: write the choices and load GamePlay at once\n"
    "                        [--screenshots DIR]   each menu screen, then every 5 game seconds and at the end\n"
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
        next_ = engine_.time().time() + every_;
        const auto file = dir_ / fmt::format("autoplay-{:07.2f}.png", engine_.time().time());
        if (captureScreenToFile(engine_, file)) Log::info("autoplay: screenshot {}", file.string());
    }
    // One picture of a menu screen, numbered in the order the screens came up.
    void takeScreen(const std::string& screen) {
        if (dir_.empty()) return;
        const auto file = dir_ / fmt::format("menu-{:02d}-{}.png", ++screens_, screen);
        if (captureScreenToFile(engine_, file)) Log::info("autoplay: screenshot {}", file.string());
    }

private:
    Engine& engine_;
    std::filesystem::path dir_;
    double every_;
    double next_ = 0;
    int screens_ = 0;
};

// Real seconds the menus may take at most: adverts and loading screens included, they take
// well under a minute.
constexpr double kMenuRealSeconds = 300;

// From launch to the gameplay scene, as a player goes. False (with `problem` set) when the
// menus could not be got past.
bool playMenus(Engine& engine, const AutoplayOptions& options, Screenshots& shots, AutoplayResult& r) {
    if (!engine.scenes().load(0)) {
        r.menuProblem = "there is no start-up scene (build index 0)";
        return false;
    }
    MenuBotOptions mo;
    mo.level = options.level;
    mo.vehicle = options.vehicle;
    mo.freeMode = options.mode == AutoplayMode::Free;
    mo.profileName = options.profile;
    mo.clickDelay = options.clickDelay;
    MenuBot menus(engine, mo);
    const double startReal = engine.time().realTime();
    while (!menus.gameplayReached() && !engine.quitRequested()) {
        engine.step();
        menus.update();
        if (menus.screenChanged) {
            menus.screenChanged = false;
            shots.takeScreen(menus.screen());
        }
        if (!menus.stuck().empty()) {
            r.menuProblem = menus.stuck();
            break;
        }
        if (engine.time().realTime() - startReal > kMenuRealSeconds) {
            r.menuProblem = fmt::format("still in the menus ({}) after {} real seconds, time scale {}{}{}",
                                        menus.screen(), int(kMenuRealSeconds), engine.time().timeScale(),
                                        menus.advertOpen() ? ", an advert open" : "",
                                        engine.find("AdServices/AdsCanvas/TimerPanel") ? ", the advert countdown up" : "");
            break;
        }
    }
    r.acquired = menus.acquired();
    if (!r.menuProblem.empty()) Log::error("autoplay: {}", r.menuProblem);
    return menus.gameplayReached();
}

// The level-complete screen's home button, then the main menu.
bool goHome(Engine& engine, const AutoplayOptions& options, Screenshots& shots) {
    const double startReal = engine.time().realTime();
    double clickedAt = -1;
    while (!engine.quitRequested() && engine.time().realTime() - startReal < 60) {
        if (engine.scenes().active().name() == "MainMenu") {
            // Let the menu come up before the picture.
            for (int i = 0; i < 30; ++i) engine.step();
            shots.takeScreen("BackHome");
            return true;
        }
        const double real = engine.time().realTime();
        if (clickedAt < 0 || real - clickedAt > 2.0) {
            if (GameObject* home = engine.find("MainCanvas/GameCompleteScreen/HomeButton");
                home && real - startReal >= options.clickDelay && engine.system<UiSystem>().click(*home)) {
                clickedAt = real;
                Log::info("autoplay: clicked MainCanvas/GameCompleteScreen/HomeButton at {:.2f} s", engine.time().time());
            }
        }
        engine.step();
    }
    Log::error("autoplay: the home button did not lead to the main menu");
    return false;
}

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
    SavedState& state = engine.savedState();
    const uint64_t startFrame = engine.time().frameCount();
    Screenshots shots(engine, options);
    if (options.direct) {
        prepareAutoplay(engine, options, seed);
        r.coinsBefore = state.getInt(keys::TotalCoins);
        r.unlockedBefore = state.getInt(keys::UnlockedLevelsCount);
        if (!engine.scenes().load("GamePlay")) {
            r.outcome = AutoplayOutcome::Failed;
            r.coinsAfter = r.coinsBefore;
            r.unlockedAfter = r.unlockedBefore;
            return r;
        }
    } else {
        adsdk::AdNetworkSettings settings;
        settings.seed = seed;
        adsdk::installSimulatedAdNetwork(engine, std::move(settings));
        r.coinsBefore = state.getInt(keys::TotalCoins);
        // What the level list will show: it counts an empty store as one level unlocked.
        r.unlockedBefore = std::max(1, state.getInt(keys::UnlockedLevelsCount));
        if (!playMenus(engine, options, shots, r)) {
            r.outcome = AutoplayOutcome::Failed;
            r.frames = engine.time().frameCount() - startFrame;
            r.coinsAfter = state.getInt(keys::TotalCoins);
            r.unlockedAfter = state.getInt(keys::UnlockedLevelsCount);
            state.save();
            return r;
        }
    }
    AutoplayBot bot(engine, options);
    while (!bot.done() && !engine.quitRequested()) {
        engine.step();
        bot.update();
        shots.take(false);
    }
    shots.take(true);
    r.outcome = bot.done() ? bot.outcome() : AutoplayOutcome::TimedOut;
    if (options.thenHome && r.outcome == AutoplayOutcome::Complete) r.backHome = goHome(engine, options, shots);
    r.reward = bot.reward();
    r.gameSeconds = bot.elapsed();
    r.frames = engine.time().frameCount() - startFrame;
    r.coinsAfter = state.getInt(keys::TotalCoins);
    r.unlockedAfter = state.getInt(keys::UnlockedLevelsCount);
    state.save();
    return r;
}

std::string summaryLine(const AutoplayOptions& o, const AutoplayResult& r) {
    std::string line = fmt::format(
        "autoplay: level {} (index {}) {} {}, reward {}, coins {} -> {}, UnlockedLevelsCount {} -> {}, "
        "{:.2f} game seconds, {} frames",
        o.level + 1, o.level, o.mode == AutoplayMode::Free ? "free" : "story", toString(r.outcome), r.reward,
        r.coinsBefore, r.coinsAfter, r.unlockedBefore, r.unlockedAfter, r.gameSeconds, r.frames);
    if (!r.acquired.empty()) {
        line += "; on the way: ";
        for (size_t i = 0; i < r.acquired.size(); ++i) line += (i ? ", " : "") + r.acquired[i];
    }
    if (!r.menuProblem.empty()) line += "; stopped in the menus: " + r.menuProblem;
    if (o.thenHome) line += r.backHome ? "; back at the main menu" : "; did not get back to the main menu";
    return line;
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
    const bool ok = r.outcome == AutoplayOutcome::Complete && (!options.thenHome || r.backHome);
    return ok ? kExitOk : kExitFailure;
}

}  // namespace hw::app
