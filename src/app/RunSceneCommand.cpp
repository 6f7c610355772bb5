#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Commands.h"
#include "app/ScriptedRun.h"
#include "app/Setup.h"
#include "platform/capture/Capture.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "services/ads/AdNetworkSettings.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace hw::app {

namespace {

const char* kUsage =
    "usage: haulway run-scene <scene name or file> [--frames N | --seconds S] [--data-dir DIR] [--seed N]\n"
    "                         [--trace] [--hold KEY@FROM:FOR ...] [--click OBJECT_PATH@SECONDS ...]\n"
    "                         [--ad-settings FILE] [--screenshot FILE.png@SECONDS ...]";

void runDueShots(Engine& engine, std::vector<AtTime>& shots) {
    for (AtTime& s : shots) {
        if (s.done || engine.time().time() < s.at) continue;
        s.done = true;
        if (captureScreenToFile(engine, s.what)) Log::info("run-scene: screenshot {} at {:.2f} s", s.what, engine.time().time());
    }
}

}  // namespace

int runSceneCommand(const Args& args) {
    CommonOptions common;
    std::string scene;
    long long frames = -1;
    double seconds = -1;
    std::vector<Hold> holds;
    std::vector<AtTime> clicks;
    std::vector<AtTime> shots;
    std::string adSettingsFile;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        if (parseCommonOption(args, i, common, error)) {
            if (!error.empty()) {
                std::fprintf(stderr, "haulway run-scene: %s\n%s\n", error.c_str(), kUsage);
                return kExitUsage;
            }
            continue;
        }
        if (a == "--hold") {
            Hold h{};
            if (i + 1 >= args.size() || !parseHold(args[i + 1], h)) {
                std::fprintf(stderr, "haulway run-scene: --hold takes KEY@FROM:FOR, e.g. Up@0:5\n%s\n", kUsage);
                return kExitUsage;
            }
            ++i;
            holds.push_back(h);
        } else if (a == "--click") {
            AtTime c;
            if (i + 1 >= args.size() || !parseAtTime(args[i + 1], c)) {
                std::fprintf(stderr, "haulway run-scene: --click takes OBJECT_PATH@SECONDS, e.g. Canvas/Ok@2\n%s\n",
                             kUsage);
                return kExitUsage;
            }
            ++i;
            clicks.push_back(c);
        } else if (a == "--screenshot") {
            AtTime s;
            if (i + 1 >= args.size() || !parseAtTime(args[i + 1], s)) {
                std::fprintf(stderr, "haulway run-scene: --screenshot takes FILE@SECONDS, e.g. start.png@2\n%s\n",
                             kUsage);
                return kExitUsage;
            }
            ++i;
            shots.push_back(s);
        } else if (a == "--ad-settings") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                std::fprintf(stderr, "haulway run-scene: --ad-settings needs a file\n%s\n", kUsage);
                return kExitUsage;
            }
            adSettingsFile = args[++i];
        } else if (a == "--frames" || a == "--seconds") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "haulway run-scene: %s needs a value\n%s\n", a.c_str(), kUsage);
                return kExitUsage;
            }
            const std::string v = args[++i];
            char* end = nullptr;
            if (a == "--frames") {
                frames = std::strtoll(v.c_str(), &end, 10);
                if (*end || frames < 0) {
                    std::fprintf(stderr, "haulway run-scene: --frames takes a whole number, got '%s'\n", v.c_str());
                    return kExitUsage;
                }
            } else {
                seconds = std::strtod(v.c_str(), &end);
                if (*end || !(seconds >= 0)) {
                    std::fprintf(stderr, "haulway run-scene: --seconds takes a number, got '%s'\n", v.c_str());
                    return kExitUsage;
                }
            }
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "haulway run-scene: unknown option '%s'\n%s\n", a.c_str(), kUsage);
            return kExitUsage;
        } else if (scene.empty()) {
            scene = a;
        } else {
            std::fprintf(stderr, "haulway run-scene: one scene at a time\n%s\n", kUsage);
            return kExitUsage;
        }
    }
    if (scene.empty()) {
        std::fprintf(stderr, "%s\n", kUsage);
        return kExitUsage;
    }
    if (frames >= 0 && seconds >= 0) {
        std::fprintf(stderr, "haulway run-scene: give --frames or --seconds, not both\n");
        return kExitUsage;
    }

    ConsoleLogSink console;
    registerAllTypes();
    Engine engine(engineConfig(common));
    loadBuildList(engine);
    if (!adSettingsFile.empty()) {
        std::string error;
        if (auto settings = adsdk::AdNetworkSettings::fromFile(adSettingsFile, error))
            adsdk::installSimulatedAdNetwork(engine, std::move(*settings));
        else
            Log::error("run-scene: ad settings '{}' not used: {}", adSettingsFile, error);
    }
    if (!shots.empty()) installSoftwareRenderer(engine);
    if (!engine.scenes().load(scene)) return kExitFailure;
    if (!holds.empty()) {
        auto& input = engine.system<Input>().scripted();
        for (const Hold& h : holds) input.hold(h.key, h.from, h.duration);
    }
    // Frame by frame, so that clicks land on the first frame at or after their time.
    if (seconds >= 0) {
        const double end = engine.time().realTime() + seconds - 1e-9;
        while (engine.time().realTime() < end && !engine.quitRequested()) {
            engine.step();
            runDueClicks(engine, clicks, "run-scene");
            runDueShots(engine, shots);
        }
    } else {
        const uint64_t count = frames >= 0 ? uint64_t(frames) : 600;
        for (uint64_t f = 0; f < count && !engine.quitRequested(); ++f) {
            engine.step();
            runDueClicks(engine, clicks, "run-scene");
            runDueShots(engine, shots);
        }
    }
    warnUndone("run-scene", clicks, shots);
    engine.savedState().save();
    Log::info("run-scene: {} frames, {:.2f} game seconds", engine.time().frameCount(), engine.time().time());
    return kExitOk;
}

}  // namespace hw::app
