// haulway play: the game in a window. The frame loop runs at the display's rate on the wall
// clock; the scripting options of run-scene work here too, with clicks going through the
// window's own mouse path and screenshots reading the window's pixels.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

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

const char* kUsage =
    "usage: haulway play [SCENE] [--windowed | --fullscreen] [--resolution WxH] [--vsync on|off]\n"
    "                    [--data-dir DIR] [--seed N] [--trace] [--frames N | --seconds S]\n"
    "                    [--hold KEY@FROM:FOR ...] [--click OBJECT_PATH@SECONDS ...]\n"
    "                    [--screenshot FILE.png@SECONDS ...] [--ad-settings FILE]";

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

void runDueWindowClicks(Engine& engine, frontend::FrontEnd& fe, std::vector<AtTime>& clicks) {
    for (AtTime& c : clicks) {
        if (c.done || engine.time().time() < c.at) continue;
        c.done = true;
        GameObject* target = engine.find(c.what);
        if (!target)
            Log::error("play: no active object '{}' to click at {:.2f} s", c.what, engine.time().time());
        else if (!pushClick(fe, *target))
            Log::error("play: '{}' is not on the screen's UI, so the mouse cannot click it", c.what);
        else
            Log::info("play: mouse click on {} at {:.2f} s", c.what, engine.time().time());
    }
}

void runDueWindowShots(Engine& engine, frontend::FrontEnd& fe, std::vector<AtTime>& shots) {
    for (AtTime& s : shots) {
        if (s.done || engine.time().time() < s.at) continue;
        s.done = true;
        fe.captureNextFrame(s.what);
    }
}

}  // namespace

bool parsePlayArgs(const Args& args, PlayOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (parseCommonOption(args, i, o.common, error)) {
            if (!error.empty()) return false;
            continue;
        }
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--windowed" || a == "--fullscreen") {
            o.fullscreen = a == "--fullscreen";
        } else if (a == "--resolution") {
            const std::string* v = value("a size like 1280x720");
            if (!v) return false;
            const auto size = frontend::parseResolution(*v);
            if (!size) {
                error = "--resolution takes WIDTHxHEIGHT, e.g. 1280x720, got '" + *v + "'";
                return false;
            }
            o.resolution = size;
        } else if (a == "--vsync") {
            const std::string* v = value("on or off");
            if (!v) return false;
            if (*v != "on" && *v != "off") {
                error = "--vsync takes on or off, got '" + *v + "'";
                return false;
            }
            o.vsync = *v == "on";
        } else if (a == "--hold") {
            Hold h;
            const std::string* v = value("KEY@FROM:FOR");
            if (!v) return false;
            if (!parseHold(*v, h)) {
                error = "--hold takes KEY@FROM:FOR, e.g. Up@0:5";
                return false;
            }
            o.holds.push_back(h);
        } else if (a == "--click" || a == "--screenshot") {
            AtTime t;
            const std::string* v = value(a == "--click" ? "OBJECT_PATH@SECONDS" : "FILE@SECONDS");
            if (!v) return false;
            if (!parseAtTime(*v, t)) {
                error = a + (a == "--click" ? " takes OBJECT_PATH@SECONDS, e.g. Canvas/Ok@2"
                                            : " takes FILE@SECONDS, e.g. start.png@2");
                return false;
            }
            (a == "--click" ? o.clicks : o.shots).push_back(t);
        } else if (a == "--ad-settings") {
            const std::string* v = value("a file");
            if (!v) return false;
            o.adSettingsFile = *v;
        } else if (a == "--frames" || a == "--seconds") {
            const std::string* v = value("a value");
            if (!v) return false;
            char* end = nullptr;
            if (a == "--frames") {
                o.frames = std::strtoll(v->c_str(), &end, 10);
                if (*end || o.frames < 0) {
                    error = "--frames takes a whole number, got '" + *v + "'";
                    return false;
                }
            } else {
                o.seconds = std::strtod(v->c_str(), &end);
                if (*end || !(o.seconds >= 0)) {
                    error = "--seconds takes a number, got '" + *v + "'";
                    return false;
                }
            }
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option '" + a + "'";
            return false;
        } else if (o.scene.empty()) {
            o.scene = a;
        } else {
            error = "one scene at a time";
            return false;
        }
    }
    if (o.frames >= 0 && o.seconds >= 0) {
        error = "give --frames or --seconds, not both";
        return false;
    }
    return true;
}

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

int playCommand(const Args& args) {
    PlayOptions o;
    std::string error;
    if (!parsePlayArgs(args, o, error)) {
        std::fprintf(stderr, "haulway play: %s\n%s\n", error.c_str(), kUsage);
        return kExitUsage;
    }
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
    adsdk::installSimulatedAdNetwork(engine, std::move(adSettings));
    // The gameplay scene expects the advert services its start-up scene would have left.
    if (o.scene == "GamePlay") loadAdServices(engine);
    const bool loaded = o.scene.empty() ? engine.scenes().load(0) : engine.scenes().load(o.scene);
    if (!loaded) return kExitFailure;
    if (!o.holds.empty()) {
        // Scripted keys join the window's: the window stays the input source.
        ScriptedInput& input = fe.input()->scripted();
        for (const Hold& h : o.holds) input.hold(h.key, h.from, h.duration);
    }

    gStopSignal = false;
    auto previousInt = std::signal(SIGINT, onStopSignal);
    auto previousTerm = std::signal(SIGTERM, onStopSignal);
    const double endReal = o.seconds >= 0 ? o.seconds - 1e-9 : -1;
    const int64_t endFrame = o.frames;
    while (!engine.quitRequested()) {
        if (gStopSignal) {
            Log::info("play: stop signal received");
            engine.quit();
            break;
        }
        if (endReal >= 0 && engine.time().realTime() >= endReal && !fe.capturePending()) break;
        if (endFrame >= 0 && int64_t(engine.time().frameCount()) >= endFrame && !fe.capturePending()) break;
        fe.pumpEvents();
        engine.step();
        runDueWindowClicks(engine, fe, o.clicks);
        runDueWindowShots(engine, fe, o.shots);
    }
    // The quit hooks run at the end of one more frame; then everything earned is written.
    if (!engine.quitRequested()) engine.quit();
    engine.step();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    warnUndone("play", o.clicks, o.shots);
    const bool saved = engine.savedState().save();
    Log::info("play: {} frames, {:.2f} game seconds{}", engine.time().frameCount(), engine.time().time(),
              saved ? "" : "; the saved state could not be written");
    return kExitOk;
}

}  // namespace hw::app
