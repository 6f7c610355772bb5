#pragma once
// Entry points that take one outside input and feed it to the game as the game would meet it.
// Each must survive any bytes: it may reject them, never crash, hang or leak. The fuzzers in
// this folder and the corpus replay in tests/reliability call the same functions.
//
// A new target: a file in targets/ defining its function, a line in the table below, and a
// folder of seed inputs under corpus/ named after it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace hw::fuzz {

// A scene file (includes resolve against the shipped scenes), built and run for a few frames.
void sceneFile(const uint8_t* data, size_t size);
// The simulated ad network's settings file.
void adSettings(const uint8_t* data, size_t size);
// A saved-state file as found in the data directory; the first byte says whether it stands
// in for the store itself or for its last good copy beside a damaged store.
void savedState(const uint8_t* data, size_t size);
// A remote-config template as the service stand-in reads it from a file or a server.
void remoteConfigTemplate(const uint8_t* data, size_t size);

struct Target {
    std::string_view name;  // also the folder of its corpus
    void (*run)(const uint8_t* data, size_t size);
};

inline constexpr Target kTargets[] = {
    {"scene_file", sceneFile},
    {"ad_settings", adSettings},
    {"saved_state", savedState},
    {"remote_config", remoteConfigTemplate},
};

inline const Target* findTarget(std::string_view name) {
    for (const Target& t : kTargets)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace hw::fuzz
