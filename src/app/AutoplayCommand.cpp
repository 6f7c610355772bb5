#include <CLI/CLI.hpp>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>
#include <memory>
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
    applyDebugSwitches();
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
    r.saved = state.save();
    if (!r.saved) {
        r.notSavedWhy = state.cannotSaveReason();
        if (r.notSavedWhy.empty()) r.notSavedWhy = "the save failed";
    }
    return r;
}

std::string summaryLine(const AutoplayOptions& o, const AutoplayResult& r) {
    return fmt::format(
        "autoplay: level {} (index {}) {} {}, reward {}, coins {} -> {}, UnlockedLevelsCount {} -> {}, "
        "{:.2f} game seconds, {} frames",
        o.level + 1, o.level, o.mode == AutoplayMode::Free ? "free" : "story", toString(r.outcome), r.reward,
        r.coinsBefore, r.coinsAfter, r.unlockedBefore, r.unlockedAfter, r.gameSeconds, r.frames) +
           (r.saved ? std::string() : ", not saved: " + r.notSavedWhy);
}

namespace {

// A bot run never plays into the player's own save unless asked to: without --data-dir or
// $HAULWAY_DATA_DIR it gets a fresh folder of its own, kept afterwards for a look.
bool chooseDataDir(CommonOptions& common) {
    if (!common.dataDir.empty()) return true;
    if (const char* env = std::getenv("HAULWAY_DATA_DIR"); env && *env) {
        common.dataDir = env;
        return true;
    }
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "haulway-autoplay-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        Log::error("autoplay: cannot make a fresh data directory ({}); pass --data-dir", pattern);
        return false;
    }
    common.dataDir = pattern;
    Log::info("autoplay: playing into a fresh data directory {} (--data-dir chooses one)", pattern);
    return true;
}

// An option that takes one of a few words: "--mode takes story or free, got 'arcade'".
template <typename T>
void addChoice(CLI::App& cmd, const std::string& name, T& target, std::vector<std::pair<std::string, T>> words,
               const std::string& help) {
    std::string list;
    for (size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i].first;
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : "|") + w.first;
    cmd.add_option_function<std::string>(
           name,
           [&target, name, words, list](const std::string& v) {
               for (const auto& [word, value] : words)
                   if (word == v) {
                       target = value;
                       return;
                   }
               throw CLI::ValidationError(name + " takes " + list + ", got '" + v + "'");
           },
           help)
        ->option_text(text);
}

struct AutoplayArgs {
    AutoplayOptions options;
    CommonOptions common;
};

int runAutoplayCommand(AutoplayArgs& a) {
    ConsoleLogSink console;
    if (!chooseDataDir(a.common)) return kExitFailure;
    registerAllTypes();
    Engine engine(engineConfig(a.common));
    loadBuildList(engine);
    watchDebugSwitches(engine);
    const AutoplayResult r = runAutoplay(engine, a.options, a.common.seed);
    const std::string line = summaryLine(a.options, r) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return r.outcome == AutoplayOutcome::Complete && r.saved ? kExitOk : kExitFailure;
}

const bool registered = addCommand({
    "autoplay",
    "plays a level of the GamePlay scene as a player would and prints the outcome",
    [](CLI::App& cmd) {
        auto a = std::make_shared<AutoplayArgs>();
        AutoplayOptions& o = a->options;
        cmd.add_option("--level", o.level, "story level index, 0.." + std::to_string(kAutoplayLevels - 1))
            ->option_text("N")
            ->check(CLI::Range(0, kAutoplayLevels - 1));
        addChoice(cmd, "--mode", o.mode, {{"story", AutoplayMode::Story}, {"free", AutoplayMode::Free}},
                  "story, or free: drive to the level's offer in free roam and accept it");
        cmd.add_option("--vehicle", o.vehicle, "vehicle index (0, 1, ...)")->option_text("N")->check(CLI::Range(0, 1000));
        addChoice(cmd, "--skip-cutscenes", o.skip,
                  {{"none", CutsceneSkip::None}, {"plain", CutsceneSkip::Plain}, {"paid", CutsceneSkip::Paid}},
                  "wait for cutscenes, or skip them plainly or through the paid skip");
        cmd.add_option("--max-seconds", o.maxSeconds, "bound on the game time (default 600)")
            ->option_text("S")
            ->check(CLI::PositiveNumber);
        cmd.add_option("--screenshots", o.screenshotDir, "write what the screen shows there, every 5 game seconds and at the end")
            ->type_name("DIR")
            ->check([](const std::string& v) { return v.empty() ? std::string("needs a folder") : std::string(); });
        addCommonOptions(cmd, a->common);
        // For tests of the failure screens; not a player's option.
        cmd.add_flag("--crash", o.crash, "drive into the nearest obstacle tagged Hit once driving")->group("");
        return [a] { return runAutoplayCommand(*a); };
    },
    "Without --data-dir (or $HAULWAY_DATA_DIR) the run plays into a fresh temporary data\n"
    "directory, never into the player's own save. Exits 0 only when the level completed and\n"
    "its progress was saved.",
});

}  // namespace

}  // namespace hw::app
