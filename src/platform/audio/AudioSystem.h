#pragma once
// The engine's audio: every source, the listener's game-wide volume and pause, the resources,
// and a snapshot of what sounds now for the window's front-end. Sources advance in the
// frame's tween step (7), on real time.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioResources.h"
#include "platform/core/Engine.h"

namespace hw {

class AudioSource;
class AudioListener;

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);

    AudioResources& resources() { return resources_; }
    const std::vector<AudioSource*>& sources() const { return sources_; }
    // The enabled listener (the first one enabled when there are several), or null.
    AudioListener* listener() const;

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v);
    bool listenerPaused() const { return listenerPaused_; }
    void setListenerPaused(bool paused) { listenerPaused_ = paused; }

    // One sounding clip: a source's main clip or one of its one-shots.
    struct Voice {
        const AudioSource* source = nullptr;
        uint64_t id = 0;  // the same while the same play goes on
        const AudioClip* clip = nullptr;
        double time = 0;   // seconds into the clip
        float volume = 0;  // effective, with distance to the listener
        float pitch = 1;
        float spatialBlend = 0;
        bool loop = false;
        bool oneShot = false;
        Vec3 position{0.f};
    };
    std::vector<Voice> voices() const;

    void advanceTweens() override;

    uint64_t nextVoiceId() { return ++voiceCounter_; }

private:
    friend class AudioSource;
    friend class AudioListener;
    void add(AudioSource& s);
    void remove(AudioSource& s);
    void listenerEnabled(AudioListener& l);
    void listenerDisabled(AudioListener& l);

    Engine& engine_;
    AudioResources resources_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    float listenerVolume_ = 1.f;
    bool listenerPaused_ = false;
    uint64_t voiceCounter_ = 0;
};

// Registers AudioSource and AudioListener with reflection; safe to call again.
void registerAudioTypes();

}  // namespace hw
