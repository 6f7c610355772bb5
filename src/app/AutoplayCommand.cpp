/*
 * Adds the "autoplay" command, which plays one level with scripted players and reports how it
 * went. The command's callback fills an AutoplayArgs, and runAutoplayCommand picks a data
 * directory, builds the engine and hands over to runAutoplay. That either drives the menus with
 * MenuBot or, with the direct option, writes the same choices straight into the saved state; both
 * ways then meet in one AutoplayBot loop. Engine and saved state are shared by all steps, so the
 * advert network is installed before the first scene loads, and the closing balances are read
 * before the state is saved. The result struct collects each stage's findings for the summary line
 * and the exit code.
 */
#include "app/CliParser.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/Commands.h"
#include "app/MenuBot.h"
#include "app/Setup.h"
#include "frontend/AdOverlay.h"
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

constexpr const char* kAdServicesPart = "scenes/parts/AdServices.json";

// What the menus hand to the gameplay scene, written as they would write it.
void writeMenuChoices(SavedState& state, const AutoplayOptions& o) {
    state.setInt(keys::SelectedMode, o.mode == AutoplayMode::Free ? 1 : 0);
    state.setInt(keys::SelectedLevel, o.level);
    state.setInt(keys::SelectedVehicle, o.vehicle);
    state.setInt(keys::PlayForFreeMode, 0);
    // Progress keys are filled in only when absent, so a run into an existing data directory keeps
    // the levels already unlocked there. The choices above are overwritten on each run.
    if (!state.hasKey(keys::TotalLevels)) state.setInt(keys::TotalLevels, kAutoplayLevels);
    if (!state.hasKey(keys::UnlockedLevelsCount)) state.setInt(keys::UnlockedLevelsCount, 1);
    if (o.weather >= 0) state.setInt(keys::SelectedWeather, o.weather);
}

// PNG files of what the screen shows, drawn by the software renderer, named by game time.
class Screenshots {
public:
    Screenshots(Engine& engine, const AutoplayOptions& options)
        : engine_(engine), dir_(options.screenshotDir), every_(std::max(0.5, options.screenshotEvery)) {
        // An empty dir_ is the off switch for the whole class: no renderer or overlay is installed
        // here, and take and takeScreen return at once.
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        // A folder that already exists is not an error. A real failure costs the pictures, not the
        // run: clearing dir_ turns the object off.
        if (ec) {
            Log::error("autoplay: no screenshots: cannot create '{}': {}", dir_.string(), ec.message());
            dir_.clear();
            return;
        }
        installSoftwareRenderer(engine);
        frontend::installAdOverlay(engine);
        // Due immediately, so the first take(false) of the drive already writes a picture.
        next_ = engine.time().time();
    }
    void take(bool last) {
        // The closing picture ignores the interval; the others wait until next_ is reached.
        if (dir_.empty() || (!last && engine_.time().time() < next_)) return;
        // Counted from now rather than from the missed due time, so one long frame is not followed
        // by a burst of pictures. It is set before the capture, so a failed one also waits a full
        // interval.
        next_ = engine_.time().time() + every_;
        // Zero-padded to seven characters so that names sort by time: 12.5 s gives
        // autoplay-0012.50.png. When take(false) has just drawn the last frame, take(true) arrives
        // at the same name, because no step runs in between.
        const auto file = dir_ / fmt::format("autoplay-{:07.2f}.png", engine_.time().time());
        if (captureScreenToFile(engine_, file)) Log::info("autoplay: screenshot {}", file.string());
    }
    // One picture of a menu screen, numbered in the order the screens came up.
    void takeScreen(const std::string& screen) {
        if (dir_.empty()) return;
        // The counter goes up before it is used, so the first screen gets 01.
        const auto file = dir_ / fmt::format("menu-{:02d}-{}.png", ++screens_, screen);
        if (captureScreenToFile(engine_, file)) Log::info("autoplay: screenshot {}", file.string());
    }

private:
    Engine& engine_;
    std::filesystem::path dir_;
    double every_;
    // Game time from which take(false) draws again.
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
    // Only what matters in the menus is passed on. The cutscene skip, the crash switch and the
    // game time bound are left to AutoplayBot.
    MenuBotOptions mo;
    mo.level = options.level;
    mo.vehicle = options.vehicle;
    mo.freeMode = options.mode == AutoplayMode::Free;
    mo.profileName = options.profile;
    mo.clickDelay = options.clickDelay;
    mo.claimDaily = options.claimDaily;
    mo.weather = options.weather;
    mo.customize = options.customize;
    MenuBot menus(engine, mo);
    const double startReal = engine.time().realTime();
    // Each pass steps the engine first, so that update sees the new frame. A quit request ends the
    // loop without setting menuProblem, and the function then returns false with no reason given.
    while (!menus.gameplayReached() && !engine.quitRequested()) {
        engine.step();
        menus.update();
        // MenuBot raises this flag and the loop lowers it. Left up, it would produce a picture on
        // every frame.
        if (menus.screenChanged) {
            menus.screenChanged = false;
            shots.takeScreen(menus.screen());
        }
        if (!menus.stuck().empty()) {
            r.menuProblem = menus.stuck();
            break;
        }
        // Measured in real time because game time can stand still behind an advert. The message
        // includes the time scale and the advert state to show what was holding the menus up.
        if (engine.time().realTime() - startReal > kMenuRealSeconds) {
            r.menuProblem = fmt::format(
                "still in the menus ({}) after {} real seconds, time scale {}{}{}", menus.screen(),
                int(kMenuRealSeconds), engine.time().timeScale(),
                menus.advertOpen() ? ", an advert open" : "",
                engine.find("AdServices/AdsCanvas/TimerPanel") ? ", the advert countdown up" : "");
            break;
        }
    }
    // Copied on failure as well, so the summary still lists what was bought before the menus got
    // stuck.
    r.acquired = menus.acquired();
    if (!r.menuProblem.empty()) Log::error("autoplay: {}", r.menuProblem);
    return menus.gameplayReached();
}

// The level-complete screen's home button, then the main menu.
bool goHome(Engine& engine, const AutoplayOptions& options, Screenshots& shots) {
    // Bounds the whole way home, loading included, to 60 real seconds, and also serves as the
    // moment from which the player's reaction time counts.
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
        // The first click waits for clickDelay and a repeat for two seconds after the last one.
        // With a delay of 0.3 that is about 0.3 s, then just after 2.3 s. A click the UI refuses
        // leaves clickedAt alone, so it is tried again on the next frame.
        if (clickedAt < 0 || real - clickedAt > 2.0) {
            if (GameObject* home = engine.find("MainCanvas/GameCompleteScreen/HomeButton");
                home && real - startReal >= options.clickDelay && engine.system<UiSystem>().click(*home)) {
                clickedAt = real;
                Log::info("autoplay: clicked MainCanvas/GameCompleteScreen/HomeButton at {:.2f} s",
                          engine.time().time());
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
    // Parsing and building report through the same error string, so the log line below covers a
    // failure of either.
    auto parsed = parseSceneFile(engine.assetPath(kAdServicesPart), error);
    if (parsed && buildScene(engine, *parsed, nullptr, error)) return true;
    Log::error("autoplay: the advert services are not loaded, so no advert shows: {}", error);
    return false;
}

// The result of loadAdServices is deliberately not passed on: without the services the level is
// still played, only without adverts, and the log says so.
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
    SavedState& state = engine.savedState();
    const uint64_t startFrame = engine.time().frameCount();
    Screenshots shots(engine, options);
    if (options.direct) {
        if (options.customize >= 0)
            Log::warning("autoplay: --customize buys on the truck's panel in the menus, which --direct "
                         "skips; nothing bought");
        prepareAutoplay(engine, options, seed);
        // Read after prepareAutoplay, which has by then put 1 into an empty store's unlocked
        // count. The menu branch gets the same figure through std::max.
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
        // The network has to be in place before playMenus loads the start-up scene. The advert
        // services are not built here, unlike in prepareAutoplay.
        adsdk::installSimulatedAdNetwork(engine, std::move(settings));
        r.coinsBefore = state.getInt(keys::TotalCoins);
        // What the level list will show: it counts an empty store as one level unlocked.
        r.unlockedBefore = std::max(1, state.getInt(keys::UnlockedLevelsCount));
        if (!playMenus(engine, options, shots, r)) {
            r.outcome = AutoplayOutcome::Failed;
            r.frames = engine.time().frameCount() - startFrame;
            r.coinsAfter = state.getInt(keys::TotalCoins);
            r.unlockedAfter = state.getInt(keys::UnlockedLevelsCount);
            // What the player did in the menus (a profile, a purchase) is kept all the same.
            r.saved = state.save();
            return r;
        }
    }
    // Created only once the gameplay scene has been reached, because the bot's clocks start in its
    // constructor. Time spent in the menus therefore counts neither toward maxSeconds nor in
    // gameSeconds.
    AutoplayBot bot(engine, options);
    // The order matters: step produces the frame, update reads it and sets the input for the next
    // step, and the picture shows the frame just judged.
    while (!bot.done() && !engine.quitRequested()) {
        engine.step();
        bot.update();
        shots.take(false);
    }
    shots.take(true);
    // When a quit request ended the loop, the bot's own outcome is still Playing, so the run is
    // reported as timed out.
    r.outcome = bot.done() ? bot.outcome() : AutoplayOutcome::TimedOut;
    if (options.thenHome && r.outcome == AutoplayOutcome::Complete)
        r.backHome = goHome(engine, options, shots);
    r.reward = bot.reward();
    // elapsed() reads the clock at this moment, so with thenHome the figure includes the trip back
    // to the main menu.
    r.gameSeconds = bot.elapsed();
    r.frames = engine.time().frameCount() - startFrame;
    // Read after goHome, so coins or levels credited on the way back are included.
    r.coinsAfter = state.getInt(keys::TotalCoins);
    r.unlockedAfter = state.getInt(keys::UnlockedLevelsCount);
    r.saved = state.save();
    if (!r.saved) {
        r.notSavedWhy = state.cannotSaveReason();
        // Keeps the summary's "not saved:" from ending in nothing when the state gives no reason.
        if (r.notSavedWhy.empty()) r.notSavedWhy = "the save failed";
    }
    return r;
}

const char* weatherName(int weather) {
    // The order is the weather index and has to agree with the word list of --weather below; the
    // bound of 5 has to follow the array's length.
    static constexpr const char* kNames[] = {"day", "night", "rain", "snow", "storm"};
    return weather >= 0 && weather < 5 ? kNames[weather] : "";
}

std::string summaryLine(const AutoplayOptions& o, const AutoplayResult& r) {
    std::string line = fmt::format(
        "autoplay: level {} (index {}) {} {}, reward {}, coins {} -> {}, UnlockedLevelsCount {} -> {}, "
        "{:.2f} game seconds, {} frames",
        o.level + 1, o.level, o.mode == AutoplayMode::Free ? "free" : "story", toString(r.outcome), r.reward,
        r.coinsBefore, r.coinsAfter, r.unlockedBefore, r.unlockedAfter, r.gameSeconds, r.frames);
    if (!r.saved) line += ", not saved: " + r.notSavedWhy;
    if (!r.acquired.empty()) {
        line += "; on the way: ";
        for (size_t i = 0; i < r.acquired.size(); ++i) line += (i ? ", " : "") + r.acquired[i];
    }
    if (o.weather >= 0) line += std::string("; weather ") + weatherName(o.weather);
    if (!r.menuProblem.empty()) line += "; stopped in the menus: " + r.menuProblem;
    if (o.thenHome) line += r.backHome ? "; back at the main menu" : "; did not get back to the main menu";
    return line;
}

namespace {

// A bot run never plays into the player's own save unless asked to: without --data-dir or
// $HAULWAY_DATA_DIR it gets a fresh folder of its own, kept afterwards for a look.
bool chooseDataDir(CommonOptions& common) {
    // An explicit option wins over the environment variable, and an empty variable counts as
    // unset.
    if (!common.dataDir.empty()) return true;
    if (const char* env = std::getenv("HAULWAY_DATA_DIR"); env && *env) {
        common.dataDir = env;
        return true;
    }
    std::error_code ec;
    // mkdtemp replaces the six X characters in place, so they must stay at the end of the name,
    // and pattern holds the real path afterwards.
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
void addChoice(CLI::App& cmd, const std::string& name, T& target,
               std::vector<std::pair<std::string, T>> words, const std::string& help) {
    std::string list;
    // Joins the words as in a sentence: three give "none, plain or paid", two give "story or
    // free". The loop after it builds the short form for the help, "none|plain|paid".
    for (size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i].first;
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : "|") + w.first;
    // target is captured by reference and must outlive the parsing; the rest is copied because it
    // ends with this function. An unknown word throws and leaves target unchanged, and an option
    // not given keeps its default.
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

// Everything the command line sets, kept in one object so that the parser's references and the
// later run share a single lifetime.
struct AutoplayArgs {
    AutoplayOptions options;
    CommonOptions common;
};

int runAutoplayCommand(AutoplayArgs& a) {
    ConsoleLogSink console;
    // Has to come before engineConfig, which is given the chosen directory through a.common.
    if (!chooseDataDir(a.common)) return kExitFailure;
    registerAllTypes();
    Engine engine(engineConfig(a.common));
    loadBuildList(engine);
    watchDebugSwitches(engine);
    applyServiceOptions(engine, a.common);
    const AutoplayResult r = runAutoplay(engine, a.options, a.common.seed);
    const std::string line = summaryLine(a.options, r) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    // A completed level alone is not enough: the save must have worked and, with --then-home, the
    // main menu must have been reached again.
    const bool ok = r.outcome == AutoplayOutcome::Complete && r.saved && (!a.options.thenHome || r.backHome);
    return ok ? kExitOk : kExitFailure;
}

// The variable exists for its initialiser, which adds the command during static initialisation,
// before main runs.
const bool registered = addCommand({
    "autoplay",
    "plays from launch through the menus into a level of the GamePlay scene as a player would and prints the "
    "outcome",
    [](CLI::App& cmd) {
        // The options below write into this object during parsing, after this function has
        // returned. The returned callback holds a copy of the pointer, which keeps the object
        // alive until the run.
        auto a = std::make_shared<AutoplayArgs>();
        AutoplayOptions& o = a->options;
        cmd.add_option("--level", o.level, "story level index, 0.." + std::to_string(kAutoplayLevels - 1))
            ->option_text("N")
            ->check(CLI::Range(0, kAutoplayLevels - 1));
        addChoice(cmd, "--mode", o.mode, {{"story", AutoplayMode::Story}, {"free", AutoplayMode::Free}},
                  "story, or free: drive to the level's offer in free roam and accept it");
        cmd.add_option("--vehicle", o.vehicle, "vehicle index (0, 1, ...)")
            ->option_text("N")
            ->check(CLI::Range(0, 1000));
        addChoice(
            cmd, "--skip-cutscenes", o.skip,
            {{"none", CutsceneSkip::None}, {"plain", CutsceneSkip::Plain}, {"paid", CutsceneSkip::Paid}},
            "wait for cutscenes, or skip them plainly or through the paid skip");
        cmd.add_option("--max-seconds", o.maxSeconds, "bound on the game time (default 600)")
            ->option_text("S")
            ->check(CLI::PositiveNumber);
        cmd.add_option("--screenshots", o.screenshotDir,
                       "write what the screen shows there: each menu screen, then every 5 game seconds (see "
                       "--screenshot-every) and at the end")
            ->type_name("DIR")
            ->check([](const std::string& v) {
                // A validator returns an empty string to accept and the error text to refuse. An
                // empty folder name is refused because Screenshots would take it as "no pictures".
                return v.empty() ? std::string("needs a folder") : std::string();
            });
        cmd.add_option("--screenshot-every", o.screenshotEvery,
                       "game seconds between the screenshots of the drive (default 5, at least 0.5)")
            ->option_text("S")
            ->check([](const std::string& v) {
                // Text that is no number fails the cast, and the range is then not looked at. The
                // lower bound equals the one Screenshots applies itself for callers that do not
                // come through the parser.
                double s = 0;
                return CLI::detail::lexical_cast(v, s) && s >= 0.5 && s <= 3600
                           ? std::string()
                           : "takes 0.5 to 3600 game seconds, got '" + v + "'";
            });
        cmd.add_option("--profile", o.profile, "the name typed into the profile on a first run")
            ->type_name("NAME")
            ->check(
                [](const std::string& v) { return v.empty() ? std::string("needs a name") : std::string(); });
        cmd.add_flag("--then-home", o.thenHome,
                     "press home on the level-complete screen and wait for the main menu");
        cmd.add_flag("--claim-daily", o.claimDaily,
                     "on the main menu, claim the daily reward when it is due");
        addChoice(cmd, "--weather", o.weather,
                  {{"day", 0}, {"night", 1}, {"rain", 2}, {"snow", 3}, {"storm", 4}},
                  "on the main menu, choose the weather the level is played in");
        // The check applies only to a value that was given, so the default of -1, meaning none,
        // stays in force without the option.
        cmd.add_option(
               "--customize", o.customize,
               "on the truck's customization panel, buy item N (0..2) when the balance suffices, or apply it "
               "when owned")
            ->option_text("N")
            ->check(CLI::Range(0, 2));
        cmd.add_flag("--direct", o.direct,
                     "skip the menus: write the choices into the saved state and load GamePlay at once");
        addCommonOptions(cmd, a->common);
        // For tests of the failure screens; not a player's option.
        cmd.add_flag("--crash", o.crash, "drive into the nearest obstacle tagged Hit once driving")
            ->group("");
        return [a] { return runAutoplayCommand(*a); };
    },
    "Without --data-dir (or $HAULWAY_DATA_DIR) the run plays into a fresh temporary data\n"
    "directory, never into the player's own save. Exits 0 only when the level completed and\n"
    "its progress was saved.",
});

}  // namespace

}  // namespace hw::app
