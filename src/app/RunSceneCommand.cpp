#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Commands.h"
#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw::app {

namespace {

const char* kUsage =
    "usage: haulway run-scene <scene name or file> [--frames N | --seconds S] [--data-dir DIR] [--seed N] [--trace]";

}  // namespace

int runSceneCommand(const Args& args) {
    CommonOptions common;
    std::string scene;
    long long frames = -1;
    double seconds = -1;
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
        if (a == "--frames" || a == "--seconds") {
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
    if (!engine.scenes().load(scene)) return kExitFailure;
    if (seconds >= 0)
        engine.runRealSeconds(seconds);
    else
        engine.runFrames(frames >= 0 ? uint64_t(frames) : 600);
    engine.savedState().save();
    Log::info("run-scene: {} frames, {:.2f} game seconds", engine.time().frameCount(), engine.time().time());
    return kExitOk;
}

}  // namespace hw::app
