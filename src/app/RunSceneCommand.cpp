// `haulway run-scene`: steps a scene headless and prints its log, with scripted keys,
// clicks and screenshots for tests and bug reports.

#include "app/CliParser.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/ScriptedRun.h"
#include "app/Setup.h"
#include "frontend/AdOverlay.h"
#include "frontend/DisplaySettings.h"
#include "platform/capture/Capture.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/ScriptedPointer.h"
#include "platform/ui/UiSystem.h"
#include "services/ads/AdNetworkSettings.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace hw::app {

namespace {

struct RunSceneArgs {
    CommonOptions common;
    std::string scene;
    // Negative means not given. With neither --frames nor --seconds, runScene falls back to 600
    // frames.
    long long frames = -1;
    double seconds = -1;
    std::vector<Hold> holds;
    std::vector<Press> presses;
    std::vector<AtTime> clicks, shots;
    std::string adSettingsFile;
    // Left unset, the screen keeps its default size.
    std::optional<std::pair<int, int>> resolution;
};

void runDueShots(Engine& engine, const ScriptClock& clock, std::vector<AtTime>& shots) {
    for (AtTime& s : shots) {
        if (s.done || !clock.reached(s.at)) continue;
        // Set before the capture, so a file that cannot be written is tried once and reported
        // through the failure text, not attempted again every frame.
        s.done = true;
        if (captureScreenToFile(engine, s.what))
            Log::info("run-scene: screenshot {} at {:.2f} s", s.what, clock.now());
        else
            s.failure = "not written";
    }
}

// Presses every button whose time has come, through the UI's one way in. A button not yet
// on screen is pressed as soon as it is.
void runDueClicks(Engine& engine, const ScriptClock& clock, std::vector<AtTime>& clicks) {
    for (AtTime& c : clicks) {
        if (c.done || !clock.reached(c.at)) continue;
        GameObject* target = engine.find(c.what);
        // Not found yet: the click stays pending and is looked up again after the next frame.
        if (!target) continue;
        // From here on the click is spent, whether or not the control accepts it. A control that
        // is found but disabled is a failure and is not waited for.
        c.done = true;
        if (!engine.system<UiSystem>().click(*target)) {
            c.failure = "not clickable";
            Log::error("run-scene: '{}' is not clickable (no interactable control, or it is disabled)",
                       c.what);
        } else {
            Log::info("run-scene: clicked {}", c.what);
        }
    }
}

int runScene(RunSceneArgs& a) {
    if (a.frames >= 0 && a.seconds >= 0) {
        std::fprintf(stderr, "haulway run-scene: give --frames or --seconds, not both\n");
        return kExitUsage;
    }

    ConsoleLogSink console;
    registerAllTypes();
    Engine engine(engineConfig(a.common));
    loadBuildList(engine);
    watchDebugSwitches(engine);
    // Has to precede the load below, because the advert test mode is switched on by a listener for
    // loaded scenes.
    applyServiceOptions(engine, a.common);
    // Collects the requests that failed without ending the run. finishRun receives them together
    // with the clicks and shots, which carry their own results.
    std::vector<std::string> failed;
    if (!a.adSettingsFile.empty()) {
        std::string error;
        // An unusable settings file does not stop the scene, but it is added to the failed
        // requests so that a test cannot pass without noticing.
        if (auto settings = adsdk::AdNetworkSettings::fromFile(a.adSettingsFile, error)) {
            adsdk::installSimulatedAdNetwork(engine, std::move(*settings));
        } else {
            Log::error("run-scene: ad settings '{}' not used: {}", a.adSettingsFile, error);
            failed.push_back(fmt::format("ad settings '{}' (not used)", a.adSettingsFile));
        }
    }
    // The software renderer and the advert overlay are only needed for pictures, so runs without
    // screenshots go without them.
    if (!a.shots.empty()) {
        installSoftwareRenderer(engine);
        frontend::installAdOverlay(engine);
    }
    // Set before the scene is loaded, so that the UI has the requested size from its first layout.
    if (a.resolution) engine.system<Screen>().setSize(a.resolution->first, a.resolution->second);
    if (!engine.scenes().load(resolveScene(engine, a.scene))) return kExitFailure;

    // Starts after the load but before the first step, so the frame that builds the scene already
    // counts on the script clock.
    const ScriptClock clock(engine);
    if (!a.holds.empty()) {
        auto& input = engine.system<Input>().scripted();
        // The input works in engine time, so the clock's start is added. If the clock started at
        // 0.25 s, Space@1:2 is held from 1.25 s for 2 s.
        for (const Hold& h : a.holds) input.hold(h.key, clock.start() + h.from, h.duration);
    }
    // Presses are handed over in advance with their absolute times and followed by the pointer
    // system. Unlike the clicks, they need no check after each frame; their failures are picked up
    // at the end.
    for (const Press& p : a.presses)
        engine.system<ScriptedPointer>().press(p.path, clock.start() + p.from, p.duration, p.start, p.end);
    // The first frame builds the scene; a scene that cannot be built ends the run there.
    engine.step();
    // load has only accepted the scene, and the step above is what builds it, so success can be
    // known only now. Leaving here keeps scripted clicks from running against a scene that does
    // not exist.
    if (!engine.scenes().lastLoadSucceeded()) return kExitFailure;
    // Clicks come before shots, so a screenshot due in the same frame as a click is taken after
    // the click has been delivered.
    auto afterFrame = [&] {
        runDueClicks(engine, clock, a.clicks);
        runDueShots(engine, clock, a.shots);
    };
    // The building frame is a frame like the others, so requests due at its time are served here
    // before the loops begin.
    afterFrame();
    // Frame by frame, so that clicks land on the first frame at or after their time.
    if (a.seconds >= 0) {
        // The small tolerance absorbs rounding in the summed frame times. With --seconds 1, a
        // clock at 0.9999999999 counts as having arrived and no extra frame is run.
        while (clock.now() < a.seconds - 1e-9 && !engine.quitRequested()) {
            engine.step();
            afterFrame();
        }
    } else {
        // Counting starts at 1 because the building frame has already been stepped. With --frames
        // 3 the loop runs for f = 1 and 2, which makes three frames in all.
        const uint64_t count = a.frames >= 0 ? uint64_t(a.frames) : 600;
        for (uint64_t f = 1; f < count && !engine.quitRequested(); ++f) {
            engine.step();
            afterFrame();
        }
    }
    // findSystem may return null, so a run that never used the pointer has nothing to add here.
    if (const auto* pointer = engine.findSystem<ScriptedPointer>())
        for (std::string& f : pointer->failures()) failed.push_back(std::move(f));
    return finishRun("run-scene", engine, clock, a.clicks, a.shots, std::move(failed));
}

// The command is registered as a side effect of initialising this constant at program start.
const bool registered = addCommand({
    "run-scene",
    "steps a scene headless and prints its log",
    [](CLI::App& cmd) {
        // Held by every callback and by the returned handler, since parsing and running both
        // happen after this lambda has ended.
        auto a = std::make_shared<RunSceneArgs>();
        cmd.add_option("SCENE", a->scene,
                       "a scene of the build list (GamePlay, Sample, ...) or a scene file, relative to "
                       "the working directory or the assets folder")
            ->required();
        cmd.add_option("--frames", a->frames, "frames to run (default 600)")
            ->option_text("N")
            ->check(CLI::NonNegativeNumber);
        cmd.add_option("--seconds", a->seconds, "seconds to run, on the script clock")
            ->option_text("S")
            ->check(CLI::NonNegativeNumber);
        addCommonOptions(cmd, a->common);
        // Each --hold takes a single value, so the scene name may follow it without being read as
        // another key. Repeating the flag adds further holds, and a value that cannot be parsed
        // stops the command before any engine is created.
        cmd.add_option_function<std::vector<std::string>>(
               "--hold",
               [a](const std::vector<std::string>& values) {
                   for (const auto& v : values) {
                       Hold h{};
                       if (!parseHold(v, h))
                           throw CLI::ValidationError("--hold takes KEY@FROM:FOR, e.g. Up@0:5, got '" + v +
                                                      "'");
                       a->holds.push_back(h);
                   }
               },
               "hold a key (Up, Down, Left, Right, Space, Escape, ...) from FROM for FOR seconds")
            ->type_name("KEY@FROM:FOR")
            ->allow_extra_args(false);
        addPressOption(
            cmd, [a](const Press& p) { a->presses.push_back(p); },
            "hold a press on a control (a pedal) from FROM for FOR seconds; X0,Y0>X1,Y1 drags it across "
            "the control's rectangle (0..1 from its bottom-left corner), as for the steering wheel");
        addAtTimeOption(cmd, "--click", "OBJECT_PATH@SECONDS",
                        "press a button at a time (or as soon as it is on screen after it)",
                        [a](const AtTime& t) { a->clicks.push_back(t); });
        addAtTimeOption(cmd, "--screenshot", "FILE.png@SECONDS",
                        "write what the screen shows at a time (software renderer)",
                        [a](const AtTime& t) { a->shots.push_back(t); });
        cmd.add_option_function<std::string>(
               "--resolution",
               [a](const std::string& v) {
                   // An empty result means that the text is not a size, and it is rejected here as
                   // a parse error.
                   a->resolution = frontend::parseResolution(v);
                   if (!a->resolution)
                       throw CLI::ValidationError("--resolution takes WIDTHxHEIGHT, e.g. 1024x768, got '" +
                                                  v + "'");
               },
               "the headless screen's size (default 1280x720): the UI lays out and the screenshots draw at "
               "it")
            ->type_name("WxH");
        // Only an empty name is refused while parsing. A file that is missing or malformed is
        // found out in runScene, which logs it and counts it as a failed request.
        cmd.add_option("--ad-settings", a->adSettingsFile, "settings of the simulated ad network (JSON)")
            ->type_name("FILE")
            ->check(
                [](const std::string& v) { return v.empty() ? std::string("needs a file") : std::string(); });
        return [a] { return runScene(*a); };
    },
    "Times of --seconds, --hold, --press, --click and --screenshot are on one clock: unscaled seconds\n"
    "since the scene started, so a paused or slowed game, or an advert, does not stop the\n"
    "script. --frames counts frames. Exits 1 when the scene cannot be built or a request\n"
    "failed; the last line names the failed requests.",
});

}  // namespace

}  // namespace hw::app
