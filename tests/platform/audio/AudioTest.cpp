// Sources, one-shots, listener pause, mixers and sound resources, on a headless engine.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Plays clips on a headless engine and checks sources, mixers and resource loading by their state,
// without listening to output. Time is counted in frames of 1/60 s, so 30 frames move a playing
// source on by 0.5 s. Most playback tests use silent clips of a chosen length made in code, while
// the resource tests load sounds and mixers by path through AudioResources. The source() helper
// gives a speaker that stays quiet until the test calls Play. Audio types are registered in SetUp
// because one test loads its source from scene text.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { registerAudioTypes(); }
    Engine engine{test::headlessConfig()};

    AudioSource& source(std::shared_ptr<AudioClip> clip, bool loop = false) {
        auto& s = engine.createObject("Speaker").addComponent<AudioSource>();
        // With this off, playback begins when the test calls Play, so the frame counts start from
        // a known point.
        s.playOnAwake = false;
        s.clip = std::move(clip);
        s.loop = loop;
        return s;
    }
};

TEST_F(AudioTest, PlaybackStatesFollowTheCalls) {
    auto& s = source(AudioClip::silent("beep", 1.f));
    s.Play();
    engine.runFrames(30);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5, 1e-4);

    s.Pause();
    engine.runFrames(30);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    EXPECT_NEAR(s.time(), 0.5, 1e-4) << "paused time stands";

    s.UnPause();
    engine.runFrames(15);
    EXPECT_NEAR(s.time(), 0.75, 1e-4);

    s.Pause();
    // No frame passes between the two calls, so the position must still be 0.75 s, where a restart
    // would read 0.
    s.Play();  // resumes the same clip rather than restarting it
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.75, 1e-4);

    // 20 frames are 0.33 s, which takes the position from 0.75 s past the clip's 1 s. A finished
    // source reads 0, not the clip's length.
    engine.runFrames(20);
    EXPECT_FALSE(s.isPlaying()) << "a clip that does not loop ends";
    EXPECT_EQ(s.time(), 0.f);

    s.Play();
    engine.runFrames(6);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    engine.step();
    // Had Stop kept the position, the six frames before it would make this 7/60 s.
    EXPECT_NEAR(s.time(), 1.0 / 60.0, 1e-6) << "Stop then Play starts over";
}

TEST_F(AudioTest, LoopWrapsAndGamePauseDoesNotHoldSound) {
    auto& s = source(AudioClip::silent("hum", 0.5f), true);
    s.Play();
    // A time scale of 0 stops game time, yet the source goes on: 0.75 s in a 0.5 s loop wraps once
    // and leaves 0.25 s.
    engine.time().setTimeScale(0.f);
    engine.runFrames(45);  // 0.75 s of real time
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25, 1e-4);

    AudioListener::setPaused(engine, true);
    engine.runFrames(30);
    EXPECT_NEAR(s.time(), 0.25, 1e-4) << "the listener's pause holds the source";
    // The listener stays paused here. The flag frees this one source, and six frames add 0.1 s to
    // the held 0.25 s.
    s.ignoreListenerPause = true;
    engine.runFrames(6);
    EXPECT_NEAR(s.time(), 0.35, 1e-4);
}

TEST_F(AudioTest, OneShotsOverlapAndEndOnTheirOwn) {
    auto& s = source(AudioClip::silent("music", 10.f));
    auto tick = AudioClip::silent("tick", 0.5f);
    s.Play();
    s.PlayOneShot(tick, 0.5f);
    // The second tick starts 15 frames after the first, so their ends are 15 frames apart too. At
    // the first count below the ticks have played 16 frames and 1 frame of their 30.
    engine.runFrames(15);
    s.PlayOneShot(tick);
    engine.step();
    ASSERT_EQ(s.oneShotCount(), 2);
    // Both play the same clip, so the voice id is what tells them apart.
    EXPECT_NE(s.oneShots()[0].voiceId, s.oneShots()[1].voiceId);

    const auto voices = engine.system<AudioSystem>().voices();
    ASSERT_EQ(voices.size(), 3u) << "main clip and two one-shots";
    // The main clip comes first in the list and the one-shots follow in the order they started, so
    // index 1 is the tick played at half volume.
    EXPECT_FLOAT_EQ(voices[1].volume, 0.5f);

    engine.runFrames(15);  // the first one-shot has played its half second
    // The first tick is now at 31 frames and gone, the second at 16 and still sounding. Another 15
    // frames end that one as well.
    EXPECT_EQ(s.oneShotCount(), 1);
    engine.runFrames(15);
    EXPECT_EQ(s.oneShotCount(), 0);
    EXPECT_TRUE(s.isPlaying()) << "one-shots leave the main clip alone";

    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying()) << "switching the object off stops its sounds";
}

TEST_F(AudioTest, PlayOnAwakeAndClampedVolumeFromASceneFile) {
    // Set up before the load, because the message about the volume is written while the scene is
    // read.
    LogCapture log;
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, R"({"objects": [
        {"name": "Horn", "components": [{"type": "AudioSource", "fields": {
            "clip": "Sounds/Effects/Horns/Horn1", "volume": 1.5,
            "outputAudioMixerGroup": "Sounds/AudioMixer/Music:SFX"}}]}]})",
                              error))
        << error;
    auto* horn = &test::require<AudioSource>(engine, "Horn");
    // No frame has run yet: a source from a scene file is already playing when the load returns.
    EXPECT_TRUE(horn->isPlaying());
    ASSERT_NE(horn->playingClip(), nullptr);
    EXPECT_NEAR(horn->playingClip()->length, 0.7, 1e-3);
    EXPECT_FLOAT_EQ(horn->volume, 1.f);
    EXPECT_TRUE(log.contains("volume 1.5"));
    ASSERT_NE(horn->outputAudioMixerGroup.get(), nullptr);
    // The text after the colon in the scene's reference names the group, and the path shows where
    // it sits in the mixer's tree.
    EXPECT_EQ(horn->outputAudioMixerGroup.get()->path(), "Master/SFX");

    horn->outputAudioMixerGroup.get()->mixer()->setFloat("SFXVolume", -80.f);
    EXPECT_EQ(horn->effectiveVolume(), 0.f) << "-80 dB is silence";
}

TEST_F(AudioTest, MixerGroupsMultiplyDownTheTree) {
    auto mixer = AudioResources::of(engine).loadMixer("Sounds/AudioMixer/Music");
    ASSERT_NE(mixer, nullptr);
    auto effects = mixer->findMatchingGroups("Effects");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->path(), "Master/SFX/Effects");
    EXPECT_EQ(mixer->findMatchingGroups("Nothing").size(), 0u);

    struct Case {
        float master, sfx, effectsDb;
        float gain;
    };
    // A group's gain is the product of its own and its parents', each 10^(dB/20). -6.0206 dB is a
    // half, so two of them give 0.25. In the last row plain arithmetic would give -60 dB, or
    // 0.001, which is outside the tolerance; it passes because -80 dB counts as exactly zero and
    // no boost below it brings the sound back.
    for (const Case& c : {Case{0, 0, 0, 1.f}, Case{-6.0206f, 0, 0, 0.5f}, Case{-6.0206f, -6.0206f, 0, 0.25f},
                          Case{0, 0, -100.f, 0.f}, Case{0, -80.f, 20.f, 0.f}}) {
        mixer->setFloat("MasterVolume", c.master);
        mixer->setFloat("SFXVolume", c.sfx);
        mixer->setFloat("EffectsVolume", c.effectsDb);
        EXPECT_NEAR(effects[0]->gain(), c.gain, 1e-4) << c.master << " " << c.sfx << " " << c.effectsDb;
    }
    float db = 0;
    mixer->setFloat("EffectsVolume", -100.f);
    ASSERT_TRUE(mixer->getFloat("EffectsVolume", db));
    EXPECT_EQ(db, -80.f) << "volumes clamp to -80 dB";

    auto& s = source(AudioClip::silent("x", 1.f));
    s.outputAudioMixerGroup = mixer->findGroup("Music");
    s.volume = 0.5f;
    // The table's last row left SFXVolume at -80 dB. That is a different branch from Music, so it
    // does not have to be reset.
    mixer->setFloat("MasterVolume", 0.f);
    mixer->setFloat("MusicVolume", -6.0206f);
    AudioListener::setVolume(engine, 0.5f);
    // Source volume, group gain and listener volume multiply: 0.5 x 0.5 x 0.5 = 0.125.
    EXPECT_NEAR(s.effectiveVolume(), 0.125f, 1e-4);
    s.mute = true;
    EXPECT_EQ(s.effectiveVolume(), 0.f);

    LogCapture log;
    EXPECT_FALSE(mixer->setFloat("NoSuchVolume", 0.f));
    EXPECT_EQ(log.count("NoSuchVolume"), 1);
}

struct ClipCase {
    const char* path;
    float seconds;
};

// PrintToString puts the path in quotes, which keeps one with a space readable in the output.
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << "path " << testing::PrintToString(c.path);
    *os << ", seconds " << testing::PrintToString(c.seconds);
}

class AudioResourceTest : public AudioTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(AudioResourceTest, GeneratedSoundsLoadWithTheirLength) {
    auto clip = AudioResources::of(engine).loadClip(GetParam().path);
    ASSERT_NE(clip, nullptr) << GetParam().path;
    // Two milliseconds are about 44 samples at this rate, which leaves room for rounding to whole
    // samples.
    EXPECT_NEAR(clip->length, GetParam().seconds, 0.002);
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->channels, 1);
    float peak = 0.f;
    for (float v : clip->samples) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f) << "not silent";
    // Samples are floats within -1 to 1, so a higher peak would mean a wrong conversion.
    EXPECT_LE(peak, 1.f);
    // This compares pointers, not contents: the second load has to return the very same clip
    // object.
    EXPECT_EQ(AudioResources::of(engine).loadClip(GetParam().path), clip) << "loaded once, shared";
}

INSTANTIATE_TEST_SUITE_P(Sounds, AudioResourceTest,
                         ::testing::Values(ClipCase{"Sounds/Effects/Clicks/ClickSound", 0.06f},
                                           ClipCase{"Sounds/Music/Background Music", 4.f},
                                           ClipCase{"Sounds/Effects/Horns/Horn3", 1.2f},
                                           ClipCase{"Sounds/Effects/IndicatorTick", 1.f},
                                           ClipCase{"sounds/ambience/animals/cow", 1.2f}));

TEST_F(AudioTest, MissingResourcesLogOnceAndGiveNull) {
    LogCapture log;
    auto& res = AudioResources::of(engine);
    EXPECT_EQ(res.loadClip("Sounds/Effects/NoSuchSound"), nullptr);
    EXPECT_EQ(res.loadClip("Sounds/Effects/NoSuchSound"), nullptr);
    // The second failing load adds no message, so a sound asked for again and again does not fill
    // the log.
    EXPECT_EQ(log.count("NoSuchSound"), 1);
    EXPECT_EQ(res.loadMixer("Sounds/AudioMixer/Nothing"), nullptr);
    EXPECT_EQ(log.count("Nothing"), 1);
    EXPECT_EQ(res.loadClip("../CMakeLists"), nullptr) << "resources stay inside the asset folder";

    // A source whose clip is missing plays nothing and keeps running.
    auto& s = source(nullptr);
    // This reference holds a path instead of a loaded clip, so the missing sound comes to light
    // when it is looked up, not when it is assigned.
    s.clip = AudioClipRef(std::string("Sounds/Effects/NoSuchSound"));
    s.Play();
    engine.step();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, BadWavFilesAreRefused) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The last entry gives its length because it contains zero bytes, at which a plain C string
    // would end. Its 12 bytes are a complete RIFF/WAVE header with no chunks after it.
    const Case cases[] = {
        {"empty", ""}, {"text", "hello, not a sound"}, {"nodata", std::string("RIFF\x04\0\0\0WAVE", 12)}};
    for (const Case& c : cases) {
        const auto file = dir.path() / (std::string(c.name) + ".wav");
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before readWav opens it.
        std::ofstream(file, std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_EQ(AudioClip::readWav(file, error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

}  // namespace
}  // namespace hw
