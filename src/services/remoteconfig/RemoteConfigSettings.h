#pragma once
// Where the remote-config stand-in takes its server values from, how long its tasks take and
// which faults it injects. Defaults: the template file assets/remote-config.json, answered
// within a fraction of a second, no faults.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/remoteconfig/RemoteConfig.h"

namespace hw::remoteconfig {

// Faults for tests. Counters count down with each request they spoil.
struct RemoteConfigFaults {
    int failNextFetches = 0;        // failure, reason Error, task faulted
    int cancelNextFetches = 0;      // task cancelled, fetch information untouched
    int pendingNextFetches = 0;     // task completes, the status stays pending, nothing fetched
    int failNextActivations = 0;    // activation task faulted, nothing activated
    double throttleForSeconds = 0;  // fetches are throttled this long after the settings apply
    DependencyStatus dependencyStatus = DependencyStatus::Available;
};

struct RemoteConfigSettings {
    // A template file, or an http:// URL serving the same JSON. Empty: the asset folder's
    // remote-config.json.
    std::string source;
    // Engine real seconds from a fetch request to its completion, at the least (the server
    // may take longer).
    double fetchLatencySeconds = 0.3;
    // Engine real seconds of the other tasks: defaults, activation, dependency check.
    double taskLatencySeconds = 0.05;
    // Connection and read timeouts of an HTTP fetch, in wall-clock seconds.
    double httpTimeoutSeconds = 5;
    RemoteConfigFaults faults;

    bool isUrl() const { return isUrl(source); }
    static bool isUrl(std::string_view source);
    // The first value out of range, or empty when all are usable.
    std::string problem() const;
};

// The server's values in the remote-config template form:
//
//   {"parameters": {"KEY": {"defaultValue": {"value": "TEXT"}, "valueType": "STRING"}, ...},
//    "parameterGroups": {"GROUP": {"parameters": {...}}}}
//
// valueType is STRING, NUMBER, BOOLEAN or JSON (optional); a parameter with
// "defaultValue": {"useInAppDefault": true} is left to the in-app default. Other top-level
// members (conditions, version) are ignored. Anything malformed rejects the whole template:
// nothing is returned and `error` names the bad item.
std::optional<std::map<std::string, std::string>> parseTemplate(std::string_view text, std::string& error);

}  // namespace hw::remoteconfig
