// haulway play: the game in a window. The frame loop runs at the display's rate on the wall
// clock; the scripting options of run-scene work here too, with clicks and presses going
// through the window's own mouse path and screenshots reading the window's pixels.

#include "app/CliParser.h"

#include <algorithm>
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
#include "frontend/SceneScale.h"
#include "frontend/Window.h"
#include "frontend/WindowInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/ScriptedPointer.h"
#include "services/ads/AdNetworkSettings.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace hw::app {

namespace {

// The handler only raises this flag. playCommand's loop polls it at the top of each pass and does
// the logging and quitting itself, because neither may be done inside a signal handler.
std::atomic<bool> gStopSignal{false};

extern "C" void onStopSignal(int) { gStopSignal = true; }

// Window events of the left button and the mouse, at a screen pixel (origin bottom left),
// queued so that scripted clicks and presses take the path a player's mouse takes.
SDL_Event mouseEvent(frontend::FrontEnd& fe, Uint32 type, Vec2 screen) {
    // Screen points are in drawable pixels counted from the bottom, while SDL mouse events are in
    // window units counted from the top, so y is flipped against the drawable height and both axes
    // are divided by the scale. With scale 2 and a drawable height of 1440, the point (200, 1040)
    // becomes x 100, y (1440 - 1040) / 2 = 200.
    const float scale = fe.window()->pixelScale();
    const int x = static_cast<int>(screen.x / scale);
    const int y = static_cast<int>((static_cast<float>(fe.window()->drawableHeight()) - screen.y) / scale);
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the type may be filled in.
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(fe.window()->sdl());
        // The motion reports the left button as held, so it reads as a drag rather than a hover.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = SDL_GetWindowID(fe.window()->sdl());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL copies the event into its queue, so the local may go out of scope. Nothing reacts yet: in
// playCommand's loop the queue is next read by the pumpEvents of the following pass.
void pushMouse(frontend::FrontEnd& fe, Uint32 type, Vec2 screen) {
    SDL_Event e = mouseEvent(fe, type, screen);
    SDL_PushEvent(&e);
}

// A press and release of the left button at the middle of the object's rectangle.
bool pushClick(frontend::FrontEnd& fe, GameObject& target) {
    const auto at = pressPoint(target, {0.5f, 0.5f});
    // Both checks come before the first push, so a refused click never leaves the button down
    // without its release.
    if (!at || !fe.window()) return false;
    pushMouse(fe, SDL_MOUSEBUTTONDOWN, *at);
    pushMouse(fe, SDL_MOUSEBUTTONUP, *at);
    return true;
}

// A scripted press held with the window's mouse: the button goes down on the control at its
// time (or as soon as the control is on screen after it), the mouse moves along the drag
// every frame, and the button comes up at the end, or where the mouse was when the control
// went away.
struct WindowPress {
    Press press;
    // Waiting becomes Held once a point on the control is found, or Missed when the span of a
    // timed press runs out first. Held becomes Done on release. Done and Missed are final, and
    // playCommand reports presses that end as Waiting or Missed as failed.
    enum { Waiting, Held, Done, Missed } state = Waiting;
    // The last point sent to the window. It is where the button is released when the control no
    // longer yields a point of its own.
    Vec2 last{0.f};
};

void runDueWindowPresses(Engine& engine, frontend::FrontEnd& fe, const ScriptClock& clock,
                         std::vector<WindowPress>& presses) {
    // The window's pixel scale is needed below to aim, so nothing moves on without a window and
    // waiting presses stay Waiting.
    if (!fe.window()) return;
    for (WindowPress& w : presses) {
        const Press& p = w.press;
        if (w.state == WindowPress::Done || w.state == WindowPress::Missed || !clock.reached(p.from))
            continue;
        // The share of the press that has passed. A press without duration counts as complete at
        // once, which also avoids dividing by zero; it goes down in one frame and comes up in the
        // next.
        const double progress = p.duration > 0 ? (clock.now() - p.from) / p.duration : 1.0;
        GameObject* target = engine.find(p.path);
        // Clamped so that a late frame cannot carry the mouse beyond the end of the drag. A press
        // from 2 s for 4 s, seen at 3 s, has progress 0.25; dragging x from 0.2 to 0.8 then gives
        // 0.2 + 0.6 * 0.25 = 0.35.
        const Vec2 along = p.start + (p.end - p.start) * float(std::clamp(progress, 0.0, 1.0));
        // A pixel off the edges: the window's mouse lands on whole pixels.
        const Vec2 within = w.state == WindowPress::Waiting ? p.start : along;
        const auto at = target ? pressPoint(*target, within, fe.window()->pixelScale()) : std::nullopt;
        if (w.state == WindowPress::Waiting) {
            if (at) {
                pushMouse(fe, SDL_MOUSEBUTTONDOWN, *at);
                w.last = *at;
                w.state = WindowPress::Held;
                Log::info("play: mouse press on {} at {:.2f} s", p.path, clock.now());
            } else if (p.duration > 0 && progress >= 1.0) {
                // Only a press with a duration can run out. One without has progress 1.0 from the
                // start and would be given up in its first frame, so it keeps waiting for its
                // control until the run ends.
                w.state = WindowPress::Missed;
                Log::error("play: the press on '{}' found nothing on the screen's UI to press", p.path);
            }
            // The frame that presses the button sends no motion or release, so the down event
            // always has a frame to itself.
            continue;
        }
        if (!at) {
            // The control has gone, so there is no current point to aim at. The release is still
            // sent, at the last known point, because otherwise the button would stay down for the
            // rest of the run.
            pushMouse(fe, SDL_MOUSEBUTTONUP, w.last);
            w.state = WindowPress::Done;
            continue;
        }
        pushMouse(fe, SDL_MOUSEMOTION, *at);
        w.last = *at;
        // At progress 1.0 the motion just sent was already to the end of the drag, so the release
        // happens there and not at the previous frame's point.
        if (progress >= 1.0) {
            pushMouse(fe, SDL_MOUSEBUTTONUP, *at);
            w.state = WindowPress::Done;
        }
    }
}

// Clicks whose time has come, each as soon as its object is active (as run-scene does).
void runDueWindowClicks(Engine& engine, frontend::FrontEnd& fe, const ScriptClock& clock,
                        std::vector<AtTime>& clicks) {
    for (AtTime& c : clicks) {
        if (c.done || !clock.reached(c.at)) continue;
        GameObject* target = engine.find(c.what);
        // The click stays pending while its object cannot be found and is looked up again every
        // frame.
        if (!target) continue;
        // Marked before the click is tried: once the object is found there is a single attempt,
        // and a failure is recorded instead of being repeated each frame.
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
        // This only asks for the capture; the pixels come from a later frame. That is why
        // playCommand does not let a time or frame limit end the loop while a capture is pending.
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
    // The outer optional tells whether the flag was given, and its value is copied even when it is
    // empty. So "--render-scale auto" replaces a fixed scale from the settings file.
    if (o.renderScale) w.sceneScale = *o.renderScale;
    return w;
}

namespace {

int playCommand(PlayOptions& o) {
    // Both values default to -1, so anything from zero up means that the flag was given.
    if (o.frames >= 0 && o.seconds >= 0) {
        std::fprintf(stderr, "haulway play: give --frames or --seconds, not both\n");
        return kExitUsage;
    }
    std::string error;
    // Declared before the engine and therefore destroyed after it, so the sink outlives whatever
    // the engine's destructor does.
    ConsoleLogSink console;
    registerAllTypes();
    EngineConfig config = engineConfig(o.common);
    config.useSystemClock = true;
    config.hasWindow = true;
    Engine engine(config);
    loadBuildList(engine);

    auto& fe = engine.system<frontend::FrontEnd>();
    // Set by start to tell a missing display from other failures. The first exits with the usage
    // code and points to the headless commands; the others exit as plain failures.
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
    // A file that loads replaces the settings as a whole. One that does not is logged, and the run
    // goes on with the defaults and the seed from the command line.
    if (!o.adSettingsFile.empty()) {
        if (auto settings = adsdk::AdNetworkSettings::fromFile(o.adSettingsFile, error))
            adSettings = std::move(*settings);
        else
            Log::error("play: ad settings '{}' not used: {}", o.adSettingsFile, error);
    }
    // The player closes full-screen adverts with their close button; a scripted run (one
    // with an end) has nobody at the window, so the simulated user closes them as headless.
    if (o.frames < 0 && o.seconds < 0) adSettings.autoClose = false;
    // Installed only now because the settings are moved away here: the autoClose choice above has
    // to come after the file's values to win over them.
    adsdk::installSimulatedAdNetwork(engine, std::move(adSettings));
    watchDebugSwitches(engine);
    // Must come before the scene is loaded, since the test-mode switch is applied by a listener
    // for loaded scenes.
    applyServiceOptions(engine, o.common);
    // The gameplay scene expects the advert services its start-up scene would have left.
    if (o.scene == "GamePlay") loadAdServices(engine);
    const bool loaded =
        o.scene.empty() ? engine.scenes().load(0) : engine.scenes().load(resolveScene(engine, o.scene));
    if (!loaded) return kExitFailure;
    // Created after the load, so the time spent on setting up the window and services does not
    // count against script times.
    const ScriptClock clock(engine);
    std::vector<WindowPress> presses;
    for (const Press& p : o.presses) presses.push_back({p});
    if (!o.holds.empty()) {
        // Scripted keys join the window's: the window stays the input source.
        ScriptedInput& input = fe.input()->scripted();
        // Script times are relative to the clock, while the input takes engine times, hence the
        // added start. With a start of 0.5 s, Up@2:3 is held from 2.5 s for 3 s.
        for (const Hold& h : o.holds) input.hold(h.key, clock.start() + h.from, h.duration);
    }

    // Cleared before the handlers go in, so a flag left over from earlier cannot end this run at
    // once. The previous handlers are kept to be put back at the end.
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
        // Events are pumped before the step so that the frame sees them. Scripted clicks and
        // presses are queued after the step and so take effect in the next pass. Screenshots are
        // requested last, after any click due in the same frame has been queued.
        fe.pumpEvents();
        engine.step();
        runDueWindowClicks(engine, fe, clock, o.clicks);
        runDueWindowPresses(engine, fe, clock, presses);
        runDueWindowShots(fe, clock, o.shots);
    }
    // The quit hooks run at the end of one more frame; then everything earned is written.
    if (!engine.quitRequested()) engine.quit();
    // However the loop ended, a quit has been requested by now and exactly one more step follows.
    engine.step();
    // Restored only after the last step, so a second Ctrl+C during the quit hooks just raises the
    // flag and does not cut them short.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    // Only presses are collected here; clicks and shots carry their own done flag and failure text
    // to finishRun. A press still Held when the run ends did reach its control and is not a
    // failure.
    std::vector<std::string> failed;
    for (const WindowPress& w : presses)
        if (w.state == WindowPress::Waiting || w.state == WindowPress::Missed)
            failed.push_back("press '" + w.press.path + "' (never active)");
    return finishRun("play", engine, clock, o.clicks, o.shots, std::move(failed));
}

// Initialising this constant at program start is what registers the command; the value itself is
// not read here.
const bool registered = addCommand(
    {"play", "plays the game in a window (build index 0, or SCENE)",
     [](CLI::App& cmd) {
         // Shared by all the callbacks, because the parser fills the options in after this lambda
         // has returned and the command runs later still.
         auto o = std::make_shared<PlayOptions>();
         cmd.add_option("SCENE", o->scene,
                        "a scene of the build list or a scene file (default: build index 0)");
         // Callbacks rather than a bound bool, so that with neither flag given the option stays
         // unset and the settings file decides.
         cmd.add_flag_callback(
             "--windowed", [o] { o->fullscreen = false; }, "in a window (the default)");
         cmd.add_flag_callback(
             "--fullscreen", [o] { o->fullscreen = true; }, "on the whole display");
         cmd.add_option_function<std::string>(
                "--resolution",
                [o](const std::string& v) {
                    // An unreadable size comes back empty and is turned into a parse error, so
                    // playCommand never starts with it.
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
         cmd.add_option_function<std::string>(
                "--render-scale",
                [o](const std::string& v) {
                    // For "auto" the parse succeeds and leaves this empty. Storing it still sets
                    // the outer optional, which is how "auto" differs from a flag that was not
                    // given.
                    std::optional<float> scale;
                    if (!frontend::parseSceneScale(v, scale))
                        throw CLI::ValidationError("--render-scale takes auto or 0.25 to 1, got '" + v + "'");
                    o->renderScale = scale;
                },
                "the share of each side the 3D scene is drawn at (the UI stays sharp); auto keeps the "
                "display's frame rate")
             ->type_name("auto|SCALE");
         cmd.add_option("--frames", o->frames, "frames to run, then quit")
             ->option_text("N")
             ->check(CLI::NonNegativeNumber);
         cmd.add_option("--seconds", o->seconds, "real seconds to run, then quit")
             ->option_text("S")
             ->check(CLI::NonNegativeNumber);
         addCommonOptions(cmd, o->common);
         // The flag can be repeated, but each use takes one value. Without allow_extra_args(false)
         // a list option would also swallow the words after it, such as SCENE.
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
         addPressOption(
             cmd, [o](const Press& p) { o->presses.push_back(p); },
             "hold the window's mouse on a control (a pedal) from FROM for FOR seconds; X0,Y0>X1,Y1 "
             "drags it across the control's rectangle (0..1 from its bottom-left corner), as for the "
             "steering wheel");
         addAtTimeOption(
             cmd, "--click", "OBJECT_PATH@SECONDS",
             "click a button with the window's mouse at a time, or as soon as it is on screen after it",
             [o](const AtTime& t) { o->clicks.push_back(t); });
         addAtTimeOption(cmd, "--screenshot", "FILE@SECONDS", "write the window's pixels at a time",
                         [o](const AtTime& t) { o->shots.push_back(t); });
         cmd.add_option("--ad-settings", o->adSettingsFile, "settings of the simulated ad network")
             ->type_name("FILE");
         return CommandRun([o] { return playCommand(*o); });
     },
     "Times of --seconds, --hold, --press, --click and --screenshot are on one clock: unscaled\n"
     "seconds since the scene started, so a paused game or an advert does not hold the script up.\n"
     "Display settings: $XDG_CONFIG_HOME/haulway/settings.toml (resolution, fullscreen, vsync,\n"
     "display, render_scale); the flags override it. Without a display, play exits 2: use haulway "
     "autoplay."});

}  // namespace

}  // namespace hw::app
