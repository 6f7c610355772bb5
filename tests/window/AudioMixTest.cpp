// The window's sound mix: a voice sounds at its volume, a spatial one leans to the side it
// is on, a held voice (paused listener) and a clip without samples stay silent, a voice goes
// on from where the last mix left it, and the sum is clipped to full scale.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frontend/AudioDevice.h"
#include "platform/audio/AudioClip.h"

namespace hw {
namespace {

// Passes hand-made voices straight to mixVoices, with no engine or sound device, and checks the
// first stereo frame that comes out. The voices hold plain pointers to their clips, so the tests
// keep the shared pointers alive while they mix. Playing positions live in the cursor map the
// caller passes in: a fresh map starts a voice at its beginning, a kept one carries it on.
std::shared_ptr<AudioClip> constantClip(float value, int frames = 4800) {
    auto c = std::make_shared<AudioClip>();
    c->name = "dc";
    c->sampleRate = 48000;
    c->channels = 1;
    c->samples.assign(size_t(frames), value);
    c->length = float(frames) / 48000.f;
    return c;
}

struct Heard {
    float left, right;
};

// One frame is enough to judge by, since the clips used with it are constant or empty; out holds
// left and right samples in turn.
Heard mixOne(AudioSystem::Voice v, int frames = 64) {
    std::unordered_map<uint64_t, frontend::VoiceCursor> cursors;
    std::vector<float> out;
    frontend::mixVoices({v}, cursors, Vec3(0.f), Vec3(1, 0, 0), 48000, frames, out);
    return {out[0], out[1]};
}

TEST(AudioMix, VolumePanPauseAndSilence) {
    const auto clip = constantClip(0.5f);
    AudioSystem::Voice base;
    base.id = 1;
    base.clip = clip.get();
    base.volume = 0.8f;
    base.pitch = 1.f;
    struct Case {
        const char* what;
        float spatialBlend;
        Vec3 position;
        float pitch;
        float left, right;
    } cases[] = {
        {"a flat voice at its volume on both sides", 0.f, {5, 0, 0}, 1.f, 0.4f, 0.4f},
        {"a spatial voice to the right leans right", 1.f, {5, 0, 0}, 1.f, 0.f, 0.566f},
        {"a spatial voice in front is centred", 1.f, {0, 0, 5}, 1.f, 0.4f, 0.4f},
        {"held by the listener's pause", 0.f, {0, 0, 0}, 0.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        AudioSystem::Voice v = base;
        v.spatialBlend = c.spatialBlend;
        v.position = c.position;
        v.pitch = c.pitch;
        const Heard h = mixOne(v);
        // A sample of 0.5 at volume 0.8 gives 0.4 on each side. Fully to the right it is 0.4 times
        // the square root of 2, about 0.566, which has the same power as 0.4 on both sides.
        EXPECT_NEAR(h.left, c.left, 0.01f) << c.what;
        EXPECT_NEAR(h.right, c.right, 0.01f) << c.what;
    }
    AudioSystem::Voice empty = base;
    const auto silent = AudioClip::silent("quiet", 1.f);
    empty.clip = silent.get();
    // Volume and pitch are still those of the sounding voice, so only the clip can make this
    // silent.
    EXPECT_EQ(mixOne(empty).left, 0.f) << "a clip with no samples";
}

TEST(AudioMix, AVoiceGoesOnWhereTheLastMixEndedAndTheSumIsClipped) {
    auto ramp = std::make_shared<AudioClip>();
    ramp->sampleRate = 48000;
    ramp->channels = 1;
    // Each sample's value tells its own position, so the output shows which frame was read.
    for (int i = 0; i < 4800; ++i) ramp->samples.push_back(float(i) / 4800.f);
    AudioSystem::Voice v;
    v.id = 7;
    v.clip = ramp.get();
    v.volume = 1.f;
    v.pitch = 1.f;
    std::unordered_map<uint64_t, frontend::VoiceCursor> cursors;
    std::vector<float> out;
    frontend::mixVoices({v}, cursors, Vec3(0.f), Vec3(1, 0, 0), 48000, 480, out);
    // Only the output is emptied; the cursors stay, and a restart from the beginning would give 0
    // below instead of 0.1.
    out.clear();
    frontend::mixVoices({v}, cursors, Vec3(0.f), Vec3(1, 0, 0), 48000, 480, out);
    EXPECT_NEAR(out[0], 480.f / 4800.f, 1e-3f) << "the second stretch starts where the first ended";

    const auto loud = constantClip(0.9f);
    AudioSystem::Voice a = v, b = v;
    a.clip = b.clip = loud.get();
    // Two voices in one mix need different ids to have a cursor each.
    b.id = 8;
    // Voice 7 has already moved on through the ramp, and its new clip should start from the
    // beginning.
    cursors.clear();
    out.clear();
    frontend::mixVoices({a, b}, cursors, Vec3(0.f), Vec3(1, 0, 0), 48000, 16, out);
    // Unclipped, the sum would be 0.9 + 0.9 = 1.8.
    EXPECT_EQ(out[0], 1.f) << "two loud voices are clipped to full scale";
}

}  // namespace
}  // namespace hw
