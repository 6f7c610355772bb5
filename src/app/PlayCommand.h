#pragma once
// The options of haulway play and how they meet the display settings file.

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
    std::optional<std::optional<float>> renderScale;  // the inner none: "auto"
    long long frames = -1;
    double seconds = -1;
    std::vector<Hold> holds;
    std::vector<Press> presses;
    std::vector<AtTime> clicks, shots;
    std::string adSettingsFile;
};

// The display settings file's values with the command line's flags over them.
frontend::WindowOptions windowOptionsFor(const PlayOptions& options,
                                         const std::filesystem::path& settingsFile);

}  // namespace hw::app
