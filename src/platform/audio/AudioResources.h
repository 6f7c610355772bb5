#pragma once
// Sound resources by path without extension, under an asset folder: clips from path + ".wav",
// mixers from path + ".json". Each folder or file name matches exactly or, failing that,
// ignoring case, so "Sounds/Music/Background Music" finds assets/sounds/Music/Background
// Music.wav. Loaded resources are kept and shared; a missing or unreadable one gives null and
// one log line, the first time it is asked for (sources retry on every play).

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace hw {

class Engine;

class AudioResources {
public:
    explicit AudioResources(std::filesystem::path root = {}) : root_(std::move(root)) {}

    // The engine's resources, rooted at its asset folder.
    static AudioResources& of(Engine& engine);

    AudioClipPtr loadClip(std::string_view path);
    AudioMixerPtr loadMixer(std::string_view path);
    // The group of a mixer resource by name or path; null (and a log line) when missing.
    AudioMixerGroupPtr loadGroup(std::string_view mixerPath, std::string_view group);

    // Loads what a reference names when it has no clip yet; true when it has one after.
    bool resolve(AudioClipRef& ref);
    bool resolve(AudioMixerGroupRef& ref);

    // The file a path names, or empty when there is none.
    std::filesystem::path find(std::string_view path, std::string_view extension) const;
    const std::filesystem::path& root() const { return root_; }
    void clearCache();

private:
    std::filesystem::path root_;
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
    std::map<std::string, AudioMixerPtr, std::less<>> mixers_;
    std::set<std::string, std::less<>> reported_;  // missing paths already logged
    template <typename... A> void report(std::string_view key, fmt::format_string<A...> f, A&&... args);
};

}  // namespace hw
