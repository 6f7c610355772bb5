/*
 * Reads the player's TOML file into DisplaySettings and hands them on as window options. Loading
 * starts from the defaults and replaces a field only when its key passes its own check, so one bad
 * value costs only itself. A parse error is caught and gives the defaults for everything.
 */
#include "frontend/DisplaySettings.h"

#include <cstdlib>
#include <system_error>

#include <toml++/toml.h>

#include "frontend/SceneScale.h"
#include "platform/core/Log.h"

namespace hw::frontend {

WindowOptions DisplaySettings::windowOptions() const {
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.fullscreen = fullscreen;
    o.vsync = vsync;
    o.display = display;
    o.sceneScale = renderScale;
    return o;
}

// A variable that is set but empty counts as unset. The empty path returned last makes
// loadDisplaySettings give the defaults.
std::filesystem::path defaultDisplaySettingsFile() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "haulway" / "settings.toml";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "haulway" / "settings.toml";
    return {};
}

// Splits at the first x or X and requires each number to use up its whole part: "1280x720x2" fails
// because the second part stops at its x. "x720" and "1280x" are refused before any parsing. A
// number too big for long comes back from strtol as its limit, which the range check refuses.
std::optional<std::pair<int, int>> parseResolution(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return std::nullopt;
    char* end = nullptr;
    const std::string ws = text.substr(0, x), hs = text.substr(x + 1);
    const long w = std::strtol(ws.c_str(), &end, 10);
    if (*end) return std::nullopt;
    const long h = std::strtol(hs.c_str(), &end, 10);
    if (*end) return std::nullopt;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

DisplaySettings loadDisplaySettings(const std::filesystem::path& file) {
    DisplaySettings s;
    std::error_code ec;
    // A missing file is normal and is not logged. The error_code form makes a path that can't be
    // examined count as missing instead of throwing.
    if (file.empty() || !std::filesystem::exists(file, ec)) return s;
    toml::table table;
    try {
        table = toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
        Log::warning("Settings: {} is not readable TOML ({} at line {}); using the default display settings",
                     file.string(), std::string(e.description()), e.source().begin.line);
        return s;
    }
    if (const toml::node* n = table.get("resolution")) {
        const auto* text = n->as_string();
        // A value that isn't a string and a string that doesn't parse end in the same warning,
        // with the default size kept.
        const auto size = text ? parseResolution(text->get()) : std::nullopt;
        if (size) {
            s.width = size->first;
            s.height = size->second;
        } else {
            Log::warning("Settings: {}: resolution should look like \"1280x720\"; using {}x{}", file.string(),
                         s.width, s.height);
        }
    }
    // An absent key leaves the default without a word; only a value of the wrong type is logged.
    auto readBool = [&](const char* key, bool& out) {
        if (const toml::node* n = table.get(key)) {
            // Only true or false: toml++ would read 1 as true, which a player did not write.
            if (const auto* v = n->as_boolean())
                out = v->get();
            else
                Log::warning("Settings: {}: {} should be true or false; using {}", file.string(), key, out);
        }
    };
    readBool("fullscreen", s.fullscreen);
    readBool("vsync", s.vsync);
    if (const toml::node* n = table.get("display")) {
        const auto* v = n->as_integer();
        // The range is checked on the 64-bit value before the cast, so a huge number can't wrap
        // into a valid monitor.
        if (v && v->get() >= 0 && v->get() < 64)
            s.display = static_cast<int>(v->get());
        else
            Log::warning("Settings: {}: display should be a monitor number from 0; using 0", file.string());
    }
    // Text goes to parseSceneScale; a number is checked here. Integers convert to double, so
    // render_scale = 1 works like 1.0, while a boolean is turned away explicitly.
    if (const toml::node* n = table.get("render_scale")) {
        bool ok = false;
        if (const auto* text = n->as_string())
            ok = parseSceneScale(text->get(), s.renderScale);
        else if (const auto number = n->value<double>();
                 number && !n->is_boolean() && *number >= double(SceneScale::kMin) && *number <= 1.0)
            s.renderScale = static_cast<float>(*number), ok = true;
        if (!ok) {
            // Back to no value, which means auto, whatever the failed parse left in the field.
            s.renderScale.reset();
            Log::warning(
                "Settings: {}: render_scale should be \"auto\" or a number from 0.25 to 1; using auto",
                file.string());
        }
    }
    return s;
}

}  // namespace hw::frontend
