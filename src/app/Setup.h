#pragma once
// What every command that runs the game sets up: options shared by the commands, the
// registered component types, the engine's configuration and the scene build list.

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/Commands.h"
#include "platform/core/Engine.h"

namespace CLI {
class App;
}

namespace hw::app {

struct CommonOptions {
    std::filesystem::path dataDir;  // empty: the default data directory
    uint64_t seed = 1;
    bool trace = false;
    // --remote-config and --ad-test-mode.
    std::string remoteConfig;
    bool adTestMode = false;
};

// Declares --data-dir, --seed and --trace on a command.
void addCommonOptions(CLI::App& cmd, CommonOptions& options);

// Declares --remote-config FILE|URL and --ad-test-mode (RemoteConfigCommand.cpp), and puts
// them into effect on an engine.
void addServiceOptions(CLI::App& cmd, CommonOptions& options);
void applyServiceOptions(Engine& engine, const CommonOptions& options);

// A whole number, negative ones too (they wrap, as a seed only needs to be repeatable).
bool parseSeed(std::string_view text, uint64_t& seed);

// Registers the component types of every layer, once.
void registerAllTypes();

EngineConfig engineConfig(const CommonOptions& options);

// The folder of scene files and other assets: $HAULWAY_ASSET_DIR, else share/haulway beside
// the installed executable (../share/haulway), else the source tree it was built from.
std::filesystem::path assetDir();

// With --verbose, the advert services' debug switch is turned on in every scene that holds
// them, so that their lines (debug level) are there to read; the shipped scenes keep it off.
void watchDebugSwitches(Engine& engine);
// The same at once, for services built outside a scene load.
void applyDebugSwitches();

// Reads assets/build.json (the build list) into the engine.
void loadBuildList(Engine& engine);

}  // namespace hw::app
