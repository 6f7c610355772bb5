#include <cstdio>
#include <string_view>

#include "app/Commands.h"

namespace hw::app {

namespace {

struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    int (*run)(const Args&);
};

constexpr Command kCommands[] = {
    {"play",
     "play [SCENE] [--windowed | --fullscreen] [--resolution WxH] [--vsync on|off] [--data-dir DIR] [--seed N] [--frames N | --seconds S] [--hold KEY@FROM:FOR] [--click OBJECT_PATH@SECONDS] [--screenshot FILE@SECONDS]",
     "plays the game in a window (build index 0, or SCENE)", playCommand},
    {"run-scene", "run-scene <scene name or file> [--frames N | --seconds S] [--data-dir DIR] [--seed N] [--trace] [--hold KEY@FROM:FOR] [--click OBJECT_PATH@SECONDS] [--ad-settings FILE]",
     "steps a scene headless and prints its log", runSceneCommand},
    {"state", "state list | get KEY | set KEY int|float|text VALUE | delete KEY [--data-dir DIR]",
     "reads and edits the saved state", stateCommand},
    {"autoplay",
     "autoplay [--level N] [--mode story|free] [--vehicle N] [--skip-cutscenes none|plain|paid] [--max-seconds S] [--data-dir DIR] [--seed N] [--trace] [--crash]",
     "plays a level of the GamePlay scene as a player would and prints the outcome", autoplayCommand},
    {"types", "types", "lists the component types scene files can use, with fields and operations",
     typesCommand},
};

void printHelp(std::FILE* out) {
    std::fprintf(out, "haulway: a truck-driving mission game\n\nusage: haulway <command> [options]\n\n");
    for (const auto& c : kCommands)
        std::fprintf(out, "  haulway %.*s\n      %.*s\n", int(c.usage.size()), c.usage.data(),
                     int(c.summary.size()), c.summary.data());
    std::fprintf(out, "  haulway --help\n      lists the commands\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printHelp(stderr);
        return kExitUsage;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(stdout);
        return kExitOk;
    }
    for (const auto& c : kCommands) {
        if (c.name == name) return c.run(Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "haulway: unknown command '%.*s' (see haulway --help)\n", int(name.size()),
                 name.data());
    return kExitUsage;
}

}  // namespace hw::app
