#pragma once
// Sound clips: a name, a length and, when read from a WAV file, the samples. Clips are shared
// (one clip, many sources). Components keep clips in AudioClipRef fields, which a scene file
// names by resource path: `"clip": "Sounds/Effects/Horns/Horn1"`.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class Engine;

struct AudioClip {
    std::string name;
    float length = 0.f;  // seconds
    int sampleRate = 0;  // 0 when the clip has no samples
    int channels = 0;
    // Interleaved, -1..1. Empty for clips made in code with a length only.
    std::vector<float> samples;
    // Resource path it was loaded from; empty for clips made in code.
    std::string path;

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }

    // A silent clip of a given length (tests, placeholders).
    static std::shared_ptr<AudioClip> silent(std::string name, float seconds);
    // Reads a RIFF WAV file (PCM 8/16/24/32-bit or 32-bit float). Null and `error` set when
    // the file is missing or not a WAV this reader knows.
    static std::shared_ptr<AudioClip> readWav(const std::filesystem::path& file, std::string& error);
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A clip field: the resource path as written in the scene, plus the clip once loaded. Sources
// load a path-only reference the first time they need it (see AudioSystem::resolve).
struct AudioClipRef {
    std::string path;
    AudioClipPtr clip;

    AudioClipRef() = default;
    AudioClipRef(AudioClipPtr c) : path(c ? c->path : std::string()), clip(std::move(c)) {}
    AudioClipRef(std::shared_ptr<AudioClip> c) : AudioClipRef(AudioClipPtr(std::move(c))) {}
    explicit AudioClipRef(std::string resourcePath) : path(std::move(resourcePath)) {}

    bool empty() const { return !clip && path.empty(); }
    const AudioClip* get() const { return clip.get(); }
    // Same clip: same loaded clip, or the same path when neither is loaded yet.
    friend bool operator==(const AudioClipRef& a, const AudioClipRef& b) {
        if (a.clip && b.clip) return a.clip == b.clip;
        return a.path == b.path && !a.clip == !b.clip;
    }
};

// Scene files write a clip as its resource path (a text) or null.
template <> const ValueType& valueTypeOf<AudioClipRef>();

}  // namespace hw
