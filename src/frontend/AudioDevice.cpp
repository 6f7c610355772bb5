/*
 * Keeps an SDL device fed from the main thread. After open, update is meant to run every frame: it
 * measures what is still queued, mixes just enough to restore the lead and queues the result. A
 * cursor per voice id survives between mixes, so one block carries on where the last one ended,
 * and update drops the cursors of voices that are gone.
 */
#include "frontend/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw::frontend {

namespace {

// How far ahead of the device the mix is queued: enough to ride out a slow frame.
constexpr double kLeadSeconds = 0.08;

}  // namespace

// The resize keeps samples already in out, so the voices are added on top of them; the caller
// clears the buffer for a fresh mix. Clamping waits until all voices are summed, since clamping in
// between would change the balance.
void mixVoices(const std::vector<AudioSystem::Voice>& voices,
               std::unordered_map<uint64_t, VoiceCursor>& cursors, const Vec3& ear, const Vec3& listenerRight,
               int sampleRate, int frames, std::vector<float>& out) {
    out.resize(size_t(frames) * 2, 0.f);
    for (const AudioSystem::Voice& v : voices) {
        const AudioClip* clip = v.clip;
        if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || clip->channels <= 0) continue;
        // A new voice starts at the engine's time, a known one at its own cursor, so blocks join
        // without a jump. A cursor at 1.0 against an engine time of 1.1 is left alone; against 1.3
        // it is put back.
        auto [it, fresh] = cursors.try_emplace(v.id, VoiceCursor{v.time, 0});
        VoiceCursor& cursor = it->second;
        // The engine's clock and the mix drift apart a little; a voice far off is put back.
        if (!fresh && std::abs(cursor.time - v.time) > 0.25) cursor.time = v.time;
        float left = v.volume, right = v.volume;
        // side runs from -1 (left) to 1 (right), scaled by the blend. At 0 both gains stay as they
        // were; at 1 the left falls to 0 and the right rises to 1.41 times. A source at the ear
        // has no direction, so it counts as 0 instead of dividing by zero.
        if (v.spatialBlend > 0.f) {
            const Vec3 to = v.position - ear;
            const float d = glm::length(to);
            const float side =
                d > 1e-4f ? std::clamp(glm::dot(to / d, listenerRight), -1.f, 1.f) * v.spatialBlend : 0.f;
            // Equal power: as loud in the middle as at either side.
            left *= std::sqrt(0.5f * (1.f - side)) * std::sqrt(2.f);
            right *= std::sqrt(0.5f * (1.f + side)) * std::sqrt(2.f);
        }
        // Clip seconds per output frame. Working in seconds lets the clip's rate differ from the
        // device's: pitch 2 at 48000 Hz moves 1/24000 s a frame. With a pitch of 0 or less the
        // loop below adds nothing and the cursor stays put.
        const double step = double(v.pitch) / double(sampleRate);
        const size_t clipFrames = clip->frames();
        const double clipLength = double(clipFrames) / double(clip->sampleRate);
        double t = cursor.time;
        for (int f = 0; f < frames && step > 0.0; ++f) {
            // A loop keeps its overshoot through fmod, so it holds its timing; a one-shot stops
            // here with its cursor at the end and adds nothing more.
            if (t >= clipLength) {
                if (!v.loop) break;
                t = std::fmod(t, clipLength);
            }
            // The min guards against rounding just past the last frame.
            const size_t i = std::min(clipFrames - 1, size_t(t * clip->sampleRate));
            const float* s = clip->samples.data() + i * size_t(clip->channels);
            // Mono feeds both ears; of more than two channels only the first two are heard.
            const float l = s[0], r = clip->channels > 1 ? s[1] : s[0];
            out[size_t(f) * 2] += l * left;
            out[size_t(f) * 2 + 1] += r * right;
            t += step;
        }
        cursor.time = t;
    }
    for (float& s : out) s = std::clamp(s, -1.f, 1.f);
}

std::unique_ptr<AudioDevice> AudioDevice::open(Engine& engine) {
    // Without sound hardware, ALSA's library prints its own errors on the terminal; ask only
    // the sound servers then, which fail quietly, and say it in one line of ours.
    std::error_code ec;
    if (!std::getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd", ec))
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning("Audio: no sound system ({}); the game runs silent", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    // The null callback in want selects SDL's queue mode, which update relies on. Allowing no
    // changes makes SDL convert for the hardware, so the mix can count on stereo floats.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!id) {
        Log::warning("Audio: no sound device ({}); the game runs silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice(engine));
    d->device_ = id;
    d->rate_ = have.freq;
    // SDL opens devices paused; without this the queue would never drain.
    SDL_PauseAudioDevice(id, 0);
    Log::info("Audio: {} Hz stereo on '{}'", d->rate_, SDL_GetCurrentAudioDriver());
    return d;
}

AudioDevice::~AudioDevice() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::update() {
    ++frame_;
    // Bytes to seconds at 8 bytes a stereo frame. At 48000 Hz, 15360 bytes are 0.04 s, so about
    // 1920 frames are missing from the 0.08 s lead.
    const double queued = double(SDL_GetQueuedAudioSize(device_)) / (sizeof(float) * 2) / double(rate_);
    const int frames = int((kLeadSeconds - queued) * rate_);
    AudioSystem* audio = engine_.findSystem<AudioSystem>();
    if (frames <= 0 || !audio) return;
    const auto voices = audio->voices();
    const AudioListener* listener = audio->listener();
    // Without a listener the ear sits at the world origin with +x to its right.
    const Vec3 ear = listener ? listener->transform().position() : Vec3(0.f);
    const Vec3 right = listener ? listener->transform().right() : Vec3(1, 0, 0);
    buffer_.assign(size_t(frames) * 2, 0.f);
    mixVoices(voices, cursors_, ear, right, rate_, frames, buffer_);
    // Voices that have stopped leave their cursors behind.
    for (const auto& v : voices)
        if (auto it = cursors_.find(v.id); it != cursors_.end()) it->second.lastFrame = frame_;
    // The voices of this mix have just been stamped, so only absent ones can go: one last stamped
    // at frame 10 survives a mix at 12 and is erased at 13.
    for (auto it = cursors_.begin(); it != cursors_.end();)
        it = it->second.lastFrame + 2 < frame_ ? cursors_.erase(it) : std::next(it);
    SDL_QueueAudio(device_, buffer_.data(), Uint32(buffer_.size() * sizeof(float)));
}

}  // namespace hw::frontend
