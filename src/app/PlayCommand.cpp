// haulway play: the game in a window. The frame loop runs at the display's rate on the wall
// clock; the scripting options of run-scene work here too, with clicks going through the
// window's own mouse path and screenshots reading the window's pixels.

#include "app/CliParser.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "app/AutoplayBot.h"
#include "app/Commands.h"
#include "app/PlayCommand.h"
#include "app/ScriptedRun.h"
#include "app/Setup.h"
#include "frontend/DisplaySettings.h"
#include "frontend/FrontEnd.h"
#include "frontend/Window.h"
#include "frontend/WindowInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "services/ads/AdNetworkSettings.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace hw::app {

namespace {

std::atomic<bool> gStopSignal{false};

extern "C" void onStopSignal(int) { gStopSignal = true; }

// A press and release of the left button at the middle of the object's rectangle, queued as
// window events so the click takes the path a player's click takes.
bool pushClick(frontend::FrontEnd& fe, GameObject& target) {
    auto* rt = target.getComponent<RectTransform>();
    const auto rect = rt ? rt->screenRect() : std::nullopt;
    if (!rect || !fe.window()) return false;
    const float scale = fe.window()->pixelScale();
    const Vec2 c = rect->center();
    SDL_Event e{};
    e.button.windowID = SDL_GetWindowID(fe.window()->sdl());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(c.x / scale);
    e.button.y = static_cast<int>((static_cast<float>(fe.window()->drawableHeight()) - c.y) / scale);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    return true;
}

// Clicks whose time has come, each as soon as its object is active (as run-scene does).
void runDueWindowClicks(Engine& engine, frontend::FrontEnd& fe, const ScriptClock& clock,
                        std::vector<AtTime>& clicks) {
    for (AtTime& c : clicks) {
        if (c.done || !clock.reached(c.at)) continue;
        GameObject* target = engine.find(c.what);
        if (!target) continue;
        c.done = true;
        if (!pushClick(fe, *target)) {
            c.failure = "not on the screen's UI";
            Log::error("play: '{}' is not on the screen's UI, so the mouse cannot click it", c.what);
        } else {
            Log::info("play: mouse click on {} at {:.2f} s", c.what, clock.now());
        }
    }
}

void runDueWindowShots(frontend::FrontEnd& fe, const ScriptClock& clock, std::vector<AtTime>& shots) {
    for (AtTime& s : shots) {
        if (s.done || !clock.reached(s.at)) continue;
        s.done = true;
        fe.captureNextFrame(s.what);
    }
}

}  // namespace

frontend::WindowOptions windowOptionsFor(const PlayOptions& o, const std::filesystem::path& settingsFile) {
    frontend::WindowOptions w = frontend::loadDisplaySettings(settingsFile).windowOptions();
    if (o.fullscreen) w.fullscreen = *o.fullscreen;
    if (o.resolution) {
        w.width = o.resolution->first;
        w.height = o.resolution->second;
    }
    if (o.vsync) w.vsync = *o.vsync;
    return w;
}

namespace {

int playCommand(PlayOptions& o) {
    if (o.frames >= 0 && o.seconds >= 0) {
        std::fprintf(stderr, "haulway play: give --frames or --seconds, not both\n");
        return kExitUsage;
    }
    std::string error;
    ConsoleLogSink console;
    registerAllTypes();
    EngineConfig config = engineConfig(o.common);
    config.useSystemClock = true;
    config.hasWindow = true;
    Engine engine(config);
    loadBuildList(engine);

    auto& fe = engine.system<frontend::FrontEnd>();
    bool noDisplay = false;
    if (!fe.start(windowOptionsFor(o, frontend::defaultDisplaySettingsFile()), error, noDisplay)) {
        if (noDisplay) {
            std::fprintf(stderr, "haulway play: %s; for a headless run use haulway autoplay (or run-scene)\n",
                         error.c_str());
            return kExitUsage;
        }
        std::fprintf(stderr, "haulway play: %s\n", error.c_str());
        return kExitFailure;
    }

    adsdk::AdNetworkSettings adSettings;
    adSettings.seed = o.common.seed;
    if (!o.adSettingsFile.empty()) {
        if (auto settings = adsdk::AdNetworkSettings::fromFile(o.adSettingsFile, error))
            adSettings = std::move(*settings);
        else
            Log::error("play: ad settings '{}' not used: {}", o.adSettingsFile, error);
    }
    // The player closes full-screen adverts with their close button; a scripted run (one
    // with an end) has nobody at the window, so the simulated user closes them as headless.
    if (o.frames < 0 && o.seconds < 0) adSettings.autoClose = false;
    adsdk::installSimulatedAdNetwork(engine, std::move(adSettings));
    watchDebugSwitches(engine);
    applyServiceOptions(engine, o.common);
    // The gameplay scene expects the advert services its start-up scene would have left.
    if (o.scene == "GamePlay") loadAdServices(engine);
    const bool loaded =
        o.scene.empty() ? engine.scenes().load(0) : engine.scenes().load(resolveScene(engine, o.scene));
    if (!loaded) return kExitFailure;
    const ScriptClock clock(engine);
    if (!o.holds.empty()) {
        // Scripted keys join the window's: the window stays the input source.
        ScriptedInput& input = fe.input()->scripted();
        for (const Hold& h : o.holds) input.hold(h.key, clock.start() + h.from, h.duration);
    }

    gStopSignal = false;
    auto previousInt = std::signal(SIGINT, onStopSignal);
    auto previousTerm = std::signal(SIGTERM, onStopSignal);
    const double endAt = o.seconds >= 0 ? o.seconds - 1e-9 : -1;
    const int64_t endFrame = o.frames;
    while (!engine.quitRequested()) {
        if (gStopSignal) {
            Log::info("play: stop signal received");
            engine.quit();
            break;
        }
        if (endAt >= 0 && clock.now() >= endAt && !fe.capturePending()) break;
        if (endFrame >= 0 && int64_t(engine.time().frameCount()) >= endFrame && !fe.capturePending()) break;
        fe.pumpEvents();
        engine.step();
        runDueWindowClicks(engine, fe, clock, o.clicks);
        runDueWindowShots(fe, clock, o.shots);
    }
    // The quit hooks run at the end of one more frame; then everything earned is written.
    if (!engine.quitRequested()) engine.quit();
    engine.step();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    return finishRun("play", engine, clock, o.clicks, o.shots);
}

const bool registered = addCommand(
    {"play", "plays the game in a window (build index 0, or SCENE)",
     [](CLI::App& cmd) {
         auto o = std::make_shared<PlayOptions>();
         cmd.add_option("SCENE", o->scene,
                        "a scene of the build list or a scene file (default: build index 0)");
         cmd.add_flag_callback(
             "--windowed", [o] { o->fullscreen = false; }, "in a window (the default)");
         cmd.add_flag_callback(
             "--fullscreen", [o] { o->fullscreen = true; }, "on the whole display");
         cmd.add_option_function<std::string>(
                "--resolution",
                [o](const std::string& v) {
                    o->resolution = frontend::parseResolution(v);
                    if (!o->resolution)
                        throw CLI::ValidationError("--resolution takes WIDTHxHEIGHT, e.g. 1280x720, got '" +
                                                   v + "'");
                },
                "the window's size in pixels")
             ->type_name("WxH");
         cmd.add_option_function<std::string>(
                "--vsync",
                [o](const std::string& v) {
                    if (v != "on" && v != "off")
                        throw CLI::ValidationError("--vsync takes on or off, got '" + v + "'");
                    o->vsync = v == "on";
                },
                "wait for the display between frames")
             ->type_name("on|off");
         cmd.add_option("--frames", o->frames, "frames to run, then quit")
             ->option_text("N")
             ->check(CLI::NonNegativeNumber);
         cmd.add_option("--seconds", o->seconds, "real seconds to run, then quit")
             ->option_text("S")
             ->check(CLI::NonNegativeNumber);
         addCommonOptions(cmd, o->common);
         cmd.add_option_function<std::vector<std::string>>(
                "--hold",
                [o](const std::vector<std::string>& values) {
                    for (const auto& v : values) {
                        Hold h;
                        if (!parseHold(v, h))
                            throw CLI::ValidationError("--hold takes KEY@FROM:FOR, e.g. Up@0:5, got '" + v +
                                                       "'");
                        o->holds.push_back(h);
                    }
                },
                "hold a key from FROM for FOR seconds, with the keyboard")
             ->type_name("KEY@FROM:FOR")
             ->allow_extra_args(false);
         auto atTimes = [&cmd, o](const char* name, std::vector<AtTime> PlayOptions::*list,
                                  const char* typeName, const char* help) {
             cmd.add_option_function<std::vector<std::string>>(
                    name,
                    [o, list, name, typeName](const std::vector<std::string>& values) {
                        for (const auto& v : values) {
                            AtTime t;
                            if (!parseAtTime(v, t))
                                throw CLI::ValidationError(std::string(name) + " takes " + typeName +
                                                           ", got '" + v + "'");
                            ((*o).*list).push_back(t);
                        }
                    },
                    help)
                 ->type_name(typeName)
                 ->allow_extra_args(false);
         };
         atTimes("--click", &PlayOptions::clicks, "OBJECT_PATH@SECONDS",
                 "click a button with the window's mouse at a time, or as soon as it is on screen after it");
         atTimes("--screenshot", &PlayOptions::shots, "FILE@SECONDS", "write the window's pixels at a time");
         cmd.add_option("--ad-settings", o->adSettingsFile, "settings of the simulated ad network")
             ->type_name("FILE");
         return CommandRun([o] { return playCommand(*o); });
     },
     "Times of --seconds, --hold, --click and --screenshot are on one clock: unscaled seconds\n"
     "since the scene started, so a paused game or an advert does not hold the script up.\n"
     "Display settings: $XDG_CONFIG_HOME/haulway/settings.toml (resolution, fullscreen, vsync,\n"
     "display); the flags override it. Without a display, play exits 2: use haulway autoplay."});

}  // namespace

}  // namespace hw::app
