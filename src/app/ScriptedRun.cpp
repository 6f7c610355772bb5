/*
 * Turns the timed requests of a scripted run from option text into Hold, Press and AtTime values,
 * and accounts for them when the run ends. The option helpers parse each value and pass it to the
 * caller's `add`, so the caller owns the stored requests. At the end, failedRequests weighs each
 * request's `done` and `failure` against the script clock, and finishRun joins that list with the
 * result of the save to choose the exit code. resolveScene stands apart from this path and only
 * looks at the build list and the disk.
 */
#include "app/ScriptedRun.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "app/Commands.h"
#include "platform/core/Log.h"

namespace hw::app {

bool parseHold(const std::string& v, Hold& out) {
    const auto at = v.find('@'), colon = v.find(':');
    if (at == std::string::npos || colon == std::string::npos || colon < at) return false;
    out.key = keyFromName(v.substr(0, at));
    if (out.key == Key::Unknown) return false;
    char* end = nullptr;
    const std::string from = v.substr(at + 1, colon - at - 1), dur = v.substr(colon + 1);
    out.from = std::strtod(from.c_str(), &end);
    // Negating >= also refuses NaN, which strtod accepts as a number and which would pass a plain
    // `< 0` test.
    if (from.empty() || *end || !(out.from >= 0)) return false;
    out.duration = std::strtod(dur.c_str(), &end);
    return !dur.empty() && !*end && out.duration > 0;
}

bool parsePress(const std::string& v, Press& out) {
    // The last '@' splits, so an object path may contain one itself; position 0 would mean an
    // empty path.
    const auto at = v.rfind('@');
    if (at == std::string::npos || at == 0) return false;
    out.path = v.substr(0, at);
    const std::string rest = v.substr(at + 1);
    // Takes the text only if strtod consumes all of it and the result is finite, so "", "1x" and
    // "inf" fail.
    auto number = [](const std::string& text, double& value) {
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        return !text.empty() && !*end && std::isfinite(value);
    };
    auto point = [&](const std::string& text, Vec2& p) {
        const auto comma = text.find(',');
        double x = 0, y = 0;
        if (comma == std::string::npos || !number(text.substr(0, comma), x) ||
            !number(text.substr(comma + 1), y))
            return false;
        p = {float(x), float(y)};
        return true;
    };
    const auto colon = rest.find(':');
    if (colon == std::string::npos) return false;
    // The second colon is optional. Without it `start` and `end` are left alone, so a fresh Press
    // is held at its default centre point.
    const auto second = rest.find(':', colon + 1);
    if (!number(rest.substr(0, colon), out.from) || out.from < 0) return false;
    // For "1:2:0.5,1>1,0.5" the colons are at 1 and 3, so the length is 3 - 1 - 1 = 1 and the
    // duration text is "2". With one colon the rest of the text is taken. Unlike a hold, a press
    // may last 0 s.
    if (!number(rest.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1),
                out.duration) ||
        out.duration < 0)
        return false;
    if (second == std::string::npos) return true;
    const std::string drag = rest.substr(second + 1);
    const auto arrow = drag.find('>');
    return arrow != std::string::npos && point(drag.substr(0, arrow), out.start) &&
           point(drag.substr(arrow + 1), out.end);
}

CLI::Option* addAtTimeOption(CLI::App& cmd, const std::string& name, const std::string& typeName,
                             const std::string& help, std::function<void(const AtTime&)> add) {
    // A vector option would otherwise swallow the arguments after it; allow_extra_args(false)
    // makes each flag take one value, and repeating the flag adds more.
    return cmd
        .add_option_function<std::vector<std::string>>(
            name,
            [name, typeName, add = std::move(add)](const std::vector<std::string>& values) {
                // Values go to `add` as they are parsed, so those ahead of a bad one have already
                // been handed over when the error is thrown.
                for (const auto& v : values) {
                    AtTime t;
                    if (!parseAtTime(v, t))
                        throw CLI::ValidationError(name + " takes " + typeName + ", got '" + v + "'");
                    add(t);
                }
            },
            help)
        ->type_name(typeName)
        ->allow_extra_args(false);
}

CLI::Option* addPressOption(CLI::App& cmd, std::function<void(const Press&)> add, const std::string& help) {
    return cmd
        .add_option_function<std::vector<std::string>>(
            "--press",
            [add = std::move(add)](const std::vector<std::string>& values) {
                for (const auto& v : values) {
                    Press p;
                    if (!parsePress(v, p))
                        throw CLI::ValidationError(
                            "--press takes OBJECT_PATH@FROM:FOR or OBJECT_PATH@FROM:FOR:X0,Y0>X1,Y1, got '" +
                            v + "'");
                    add(p);
                }
            },
            help)
        ->type_name("PATH@FROM:FOR[:X0,Y0>X1,Y1]")
        ->allow_extra_args(false);
}

// Splits at the last '@' as parsePress does, so a file name or path may hold an earlier one. NaN
// fails the final >= test.
bool parseAtTime(const std::string& v, AtTime& out) {
    const auto at = v.rfind('@');
    if (at == std::string::npos || at == 0) return false;
    out.what = v.substr(0, at);
    const std::string when = v.substr(at + 1);
    char* end = nullptr;
    out.at = std::strtod(when.c_str(), &end);
    return !when.empty() && !*end && out.at >= 0;
}

std::string resolveScene(Engine& engine, const std::string& scene) {
    namespace fs = std::filesystem;
    // A name in the build list wins over a file of the same name in the working directory.
    if (engine.scenes().buildIndexOf(scene) >= 0) return scene;
    const fs::path given(scene);
    // Passing an error code keeps is_regular_file from throwing; a path that cannot be examined
    // just counts as no file.
    std::error_code ec;
    if (given.is_absolute() || fs::is_regular_file(given, ec)) return scene;
    const fs::path root = engine.config().assetDir;
    fs::path underAssets = root / given;
    // With "assets/scenes/a.json" the first part is dropped and root/"scenes/a.json" is tried. If
    // that is no file, the full path under the root is still checked below.
    if (auto first = given.begin(); first != given.end() && *first == "assets") {
        fs::path rest;
        for (auto it = std::next(first); it != given.end(); ++it) rest /= *it;
        if (fs::is_regular_file(root / rest, ec)) underAssets = root / rest;
    }
    if (fs::is_regular_file(underAssets, ec)) return underAssets.string();
    return scene;  // a name under scenes/, or the scene manager's error
}

std::vector<std::string> failedRequests(const char* command, const ScriptClock& clock,
                                        const std::vector<AtTime>& clicks, const std::vector<AtTime>& shots) {
    std::vector<std::string> failed;
    for (const AtTime& s : shots) {
        // A request with `done` set may still have failed: `failure` tells the two apart. Those
        // already done are not logged again here, only listed.
        if (!s.done) {
            Log::error("{}: the run ended before the screenshot {} at {:.2f} s", command, s.what, s.at);
            failed.push_back(fmt::format("screenshot {} (the run ended first)", s.what));
        } else if (!s.failure.empty()) {
            failed.push_back(fmt::format("screenshot {} ({})", s.what, s.failure));
        }
    }
    // For a run that ended at 3 s, an unfinished click due at 2 s had its chance and is reported
    // as never active, while one due at 5 s was cut off by the end.
    for (const AtTime& c : clicks) {
        if (c.done) {
            if (!c.failure.empty()) failed.push_back(fmt::format("click '{}' ({})", c.what, c.failure));
        } else if (clock.reached(c.at)) {
            Log::error("{}: no active object '{}' to click from {:.2f} s to the end", command, c.what, c.at);
            failed.push_back(fmt::format("click '{}' (never active)", c.what));
        } else {
            Log::error("{}: the run ended before the click on '{}' at {:.2f} s", command, c.what, c.at);
            failed.push_back(fmt::format("click '{}' (the run ended first)", c.what));
        }
    }
    return failed;
}

int finishRun(const char* command, Engine& engine, const ScriptClock& clock,
              const std::vector<AtTime>& clicks, const std::vector<AtTime>& shots,
              std::vector<std::string> failed) {
    // The caller's own failures stay first in the list, followed by screenshots, then clicks, then
    // the save.
    for (std::string& f : failedRequests(command, clock, clicks, shots)) failed.push_back(std::move(f));
    const bool saved = engine.savedState().save();
    Log::info("{}: {} frames, {:.2f} game seconds", command, engine.time().frameCount(),
              engine.time().time());
    if (!saved) failed.push_back("saving the state (" + engine.savedState().cannotSaveReason() + ")");
    if (failed.empty()) return kExitOk;
    Log::error("{}: failed requests: {}", command, fmt::join(failed, "; "));
    return kExitFailure;
}

}  // namespace hw::app
