#pragma once
// The player's display settings: $XDG_CONFIG_HOME/haulway/settings.toml (default
// ~/.config/haulway/settings.toml), for example
//
//     resolution = "1920x1080"
//     fullscreen = true
//     vsync = false
//     display = 1
//     render_scale = "auto"   # or 0.25 .. 1: the share of each side the 3D scene is drawn at
//
// Command-line flags override the file. A missing file gives the defaults; a broken one (not
// TOML, a bad value) gives one log line and the defaults for what is bad. The game only reads
// the file: it never writes it, so a file a player broke by hand is still theirs to mend.

#include <filesystem>
#include <optional>
#include <string>

#include "frontend/Window.h"

namespace hw::frontend {

struct DisplaySettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int display = 0;
    std::optional<float> renderScale;  // none: picked from the frame times

    WindowOptions windowOptions() const;
};

// $XDG_CONFIG_HOME/haulway/settings.toml, else ~/.config/haulway/settings.toml; empty when
// neither variable is set.
std::filesystem::path defaultDisplaySettingsFile();

// Reads the file over the defaults. Problems are logged with a "Settings: " prefix.
DisplaySettings loadDisplaySettings(const std::filesystem::path& file);

// "1280x720" to (1280, 720); none for anything else (sides 1..16384).
std::optional<std::pair<int, int>> parseResolution(const std::string& text);

}  // namespace hw::frontend
