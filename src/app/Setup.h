#pragma once
// What every command that runs the game sets up: options shared by the commands, the
// registered component types, the engine's configuration and the scene build list.

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/Commands.h"
#include "platform/core/Engine.h"

namespace hw::app {

struct CommonOptions {
    std::filesystem::path dataDir;  // empty: the default data directory
    uint64_t seed = 1;
    bool trace = false;
};

// Consumes args[i] (and its value) when it is --data-dir, --seed or --trace. Returns true when
// it was one of them; `error` is set when its value is bad.
bool parseCommonOption(const Args& args, size_t& i, CommonOptions& options, std::string& error);

// Registers the component types of every layer, once.
void registerAllTypes();

EngineConfig engineConfig(const CommonOptions& options);

// The folder of scene files and other assets: $HAULWAY_ASSET_DIR, else the source tree's.
std::filesystem::path assetDir();

// Reads assets/build.json (the build list) into the engine.
void loadBuildList(Engine& engine);

}  // namespace hw::app
