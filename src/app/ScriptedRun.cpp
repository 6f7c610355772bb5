#include "app/ScriptedRun.h"

#include <cstdlib>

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
    if (from.empty() || *end || !(out.from >= 0)) return false;
    out.duration = std::strtod(dur.c_str(), &end);
    return !dur.empty() && !*end && out.duration > 0;
}

bool parseAtTime(const std::string& v, AtTime& out) {
    const auto at = v.rfind('@');
    if (at == std::string::npos || at == 0) return false;
    out.what = v.substr(0, at);
    const std::string when = v.substr(at + 1);
    char* end = nullptr;
    out.at = std::strtod(when.c_str(), &end);
    return !when.empty() && !*end && out.at >= 0;
}

void warnUndone(const char* command, const std::vector<AtTime>& clicks, const std::vector<AtTime>& shots) {
    for (const AtTime& s : shots)
        if (!s.done) Log::warning("{}: the run ended before the screenshot {} at {:.2f} s", command, s.what, s.at);
    for (const AtTime& c : clicks)
        if (!c.done) Log::warning("{}: the run ended before the click on '{}' at {:.2f} s", command, c.what, c.at);
}

}  // namespace hw::app
