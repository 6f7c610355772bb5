#pragma once
// Sound through an SDL2 audio device. Every frame the engine's voices (AudioSystem::voices:
// the volume already holds the mixer groups' dB, the listener's volume and the distance
// attenuation; paused sources and a paused listener are left out or held) are mixed on the
// main thread and queued a little ahead of the device, so the audio thread never touches a
// clip. Spatial voices are panned by where they sit to the listener's right or left. Without
// a device: one log line, and the game runs silent.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSystem.h"

namespace hw::frontend {

// Where the mix of one voice has got to, in seconds of its clip.
struct VoiceCursor {
    double time = 0;
    uint64_t lastFrame = 0;
};

// Adds `frames` stereo frames of the voices to `out` (interleaved left, right) at
// `sampleRate`, starting each voice at its cursor and moving the cursor on. `listenerRight`
// is the listener's right-hand direction, `ear` its position.
void mixVoices(const std::vector<AudioSystem::Voice>& voices,
               std::unordered_map<uint64_t, VoiceCursor>& cursors, const Vec3& ear, const Vec3& listenerRight,
               int sampleRate, int frames, std::vector<float>& out);

class AudioDevice {
public:
    ~AudioDevice();
    // Null (logged) when there is no device to play on.
    static std::unique_ptr<AudioDevice> open(Engine& engine);

    // Mixes and queues what the next stretch of time sounds like.
    void update();
    int sampleRate() const { return rate_; }

private:
    explicit AudioDevice(Engine& engine) : engine_(engine) {}
    Engine& engine_;
    uint32_t device_ = 0;
    int rate_ = 48000;
    std::unordered_map<uint64_t, VoiceCursor> cursors_;
    std::vector<float> buffer_;
    uint64_t frame_ = 0;
};

}  // namespace hw::frontend
