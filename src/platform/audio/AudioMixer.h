#pragma once
// Mixers: a tree of named groups ("Master", "Master/Music", ...), each with a volume in dB,
// and exposed parameters that name a group's volume ("MusicVolume"). Sources route through a
// group; a group's gain is its own volume times its parents'. A mixer is read from a small
// JSON resource:
//
//   { "name": "Music",
//     "groups": [ {"name": "Master"}, {"name": "Music", "parent": "Master", "volume": -6} ],
//     "exposed": {"MusicVolume": "Music"} }

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class AudioMixer;

class AudioMixerGroup {
public:
    static constexpr float kSilentDb = -80.f;
    static constexpr float kMaxDb = 20.f;

    const std::string& name() const { return name_; }
    // "Master/Music": the names from the root group down.
    const std::string& path() const { return path_; }
    AudioMixer* mixer() const { return mixer_; }
    AudioMixerGroup* parent() const { return parent_; }

    float volumeDb() const { return volumeDb_; }
    void setVolumeDb(float db);
    // Linear gain of this group and its parents; 0 at -80 dB.
    float gain() const;

    static float dbToGain(float db);

private:
    friend class AudioMixer;
    std::string name_, path_;
    AudioMixer* mixer_ = nullptr;
    AudioMixerGroup* parent_ = nullptr;
    float volumeDb_ = 0.f;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

class AudioMixer final : public std::enable_shared_from_this<AudioMixer> {
public:
    const std::string& name() const { return name_; }
    // Resource path it was loaded from.
    const std::string& path() const { return path_; }
    // Group pointers share the mixer's lifetime.
    std::vector<AudioMixerGroupPtr> groups() const;

    // Groups whose path contains `subPath` (case-insensitive), in the file's order; an empty
    // text matches every group.
    std::vector<AudioMixerGroupPtr> findMatchingGroups(std::string_view subPath) const;
    AudioMixerGroupPtr findGroup(std::string_view nameOrPath) const;

    // Exposed parameters, in dB, clamped to -80..20. False (and a log line) for a name the
    // mixer does not expose.
    bool setFloat(std::string_view parameter, float db);
    bool getFloat(std::string_view parameter, float& db) const;
    // Back to the group's volume from the file.
    bool clearFloat(std::string_view parameter);
    std::vector<std::string> exposedParameters() const;

    // Builds a mixer from its JSON text. Null and `error` set on a bad file.
    static std::shared_ptr<AudioMixer> fromJson(const Json& j, std::string path, std::string& error);

private:
    std::string name_, path_;
    AudioMixerGroupPtr share(AudioMixerGroup* g) const;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    struct Exposed {
        AudioMixerGroup* group;
        float fileDb;
    };
    std::map<std::string, Exposed, std::less<>> exposed_;
};

using AudioMixerPtr = std::shared_ptr<AudioMixer>;

// An output-group field: "Sounds/AudioMixer/Music:SFX" (mixer resource path, colon, group
// name or path) in scene files; the group once loaded.
struct AudioMixerGroupRef {
    std::string mixerPath;
    std::string groupName;
    AudioMixerGroupPtr group;

    AudioMixerGroupRef() = default;
    AudioMixerGroupRef(AudioMixerGroupPtr g);
    AudioMixerGroupRef(std::string mixer, std::string groupName_)
        : mixerPath(std::move(mixer)), groupName(std::move(groupName_)) {}

    bool empty() const { return !group && mixerPath.empty(); }
    AudioMixerGroup* get() const { return group.get(); }
};

template <> const ValueType& valueTypeOf<AudioMixerGroupRef>();

}  // namespace hw
