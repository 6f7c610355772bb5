#pragma once
// The options of haulway play, parsed apart from running so tests can check them.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ScriptedRun.h"
#include "app/Setup.h"
#include "frontend/Window.h"

namespace hw::app {

struct PlayOptions {
    CommonOptions common;
    std::string scene;  // empty: build index 0
    // Unset: what the display settings file says.
    std::optional<bool> fullscreen;
    std::optional<std::pair<int, int>> resolution;
    std::optional<bool> vsync;
    long long frames = -1;
    double seconds = -1;
    std::vector<Hold> holds;
    std::vector<AtTime> clicks, shots;
    std::string adSettingsFile;
};

// False with `error` set on a bad option.
bool parsePlayArgs(const Args& args, PlayOptions& options, std::string& error);

// The display settings file's values with the command line's flags over them.
frontend::WindowOptions windowOptionsFor(const PlayOptions& options, const std::filesystem::path& settingsFile);

}  // namespace hw::app
