#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Commands.h"
#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace hw::app {

namespace {

const char* kUsage =
    "usage: haulway run-scene <scene name or file> [--frames N | --seconds S] [--data-dir DIR] [--seed N]\n"
    "                         [--trace] [--hold KEY@FROM:FOR ...]";

struct Hold {
    Key key;
    double from, duration;
};

// "Up@0.5:3" holds the Up key from 0.5 s for 3 s of real time.
bool parseHold(const std::string& v, Hold& out) {
    const auto at = v.find('@'), colon = v.find(':');
    if (at == std::string::npos || colon == std::string::npos || colon < at) return false;
    out.key = keyFromName(v.substr(0, at));
    if (out.key == Key::Unknown) return false;
    char* end = nullptr;
    const std::string from = v.substr(at + 1, colon - at - 1), dur = v.substr(colon + 1);
    out.from = std::strtod(from.c_str(), &end);
    if (from.empty() || *end || !(out.from >= 0)) return false;
    out.duration = std::strtod(dur.c_str(), &end);
    return !dur.empty() && !*end && out.duration > 0;
}

}  // namespace

int runSceneCommand(const Args& args) {
    CommonOptions common;
    std::string scene;
    long long frames = -1;
    double seconds = -1;
    std::vector<Hold> holds;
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
    if (!engine.scenes().load(scene)) return kExitFailure;
    if (!holds.empty()) {
        auto& input = engine.system<Input>().scripted();
        for (const Hold& h : holds) input.hold(h.key, h.from, h.duration);
    }
    if (seconds >= 0)
        engine.runRealSeconds(seconds);
    else
        engine.runFrames(frames >= 0 ? uint64_t(frames) : 600);
    engine.savedState().save();
    Log::info("run-scene: {} frames, {:.2f} game seconds", engine.time().frameCount(), engine.time().time());
    return kExitOk;
}

}  // namespace hw::app
