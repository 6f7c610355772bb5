// UI sounds: the look-ups of the packaged defaults, controls that click, sounds on enable and
// on a timer, and the toggle handler.

#include <gtest/gtest.h>

#include "UiKitFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"
#include "uikit/ButtonClickSound.h"
#include "uikit/SoundOnEnable.h"
#include "uikit/SoundPlayer.h"
#include "uikit/TogleHandler.h"
#include "uikit/Utility.h"

namespace hw::test {
namespace {

// ---- look-ups ----

TEST_F(UiKitTest, TheSoundManagerIsMadeOnceAndFoundAfterwardsEvenSwitchedOff) {
    GameObject& first = Utility::GetSoundManagerObject(engine);
    EXPECT_EQ(first.name(), "SoundManager");
    // Addresses are compared, not names, so a second object that is also called "SoundManager"
    // would fail here.
    EXPECT_EQ(&Utility::GetSoundManagerObject(engine), &first);
    first.setActive(false);
    EXPECT_EQ(&Utility::GetSoundManagerObject(engine), &first) << "no twin for a switched-off one";
    // The manager is still switched off at this point, so the new player must be parented under an
    // inactive object. The test checks only where it hangs and what it is called, not that it
    // sounds.
    AudioSource& player = Utility::AddAudioSourceWithName(engine, "Click");
    EXPECT_EQ(player.gameObject().parent(), &first);
    EXPECT_EQ(player.gameObject().name(), "Click");
}

TEST_F(UiKitTest, TheDefaultSoundsComeFromThePackagedResources) {
    const AudioClipPtr click = Utility::GetButtonClickDefaultAudioClip(engine);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->path, "Sounds/Effects/Clicks/ClickSound");
    EXPECT_GT(click->length, 0.f);
    EXPECT_NE(Utility::GetBackgroundMusicDefaultAudioClip(engine), nullptr);

    const AudioMixerGroupPtr effects = Utility::GetDefaultAudioMixerGroupEffects(engine);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->name(), "Effects");
    EXPECT_EQ(Utility::GetDefaultAudioMixerGroupMusic(engine)->name(), "Music");
    EXPECT_EQ(Utility::GetDefaultAudioMixerGroupWithGroupName(engine, "NoSuchGroup"), nullptr);
    // Three group look-ups ran above: Effects, Music and the unknown name. The count of three
    // includes the last one, because the mixer is found there too and only the group inside it is
    // not.
    EXPECT_EQ(log.count("Got Audio Mixer"), 3);
}

// Adds a second engine whose asset directory is an empty temporary one, so look-ups of packaged
// resources fail in it. The tests must pass `bare` to each call. The inherited `engine` keeps its
// normal configuration, and load() and on() still work on that one.
class MissingResourcesTest : public UiKitTest {
protected:
    // Static because it runs while the members are still being initialised. It starts from the
    // headless configuration and changes nothing but the asset directory.
    static EngineConfig emptyAssets(const TempDir& dir) {
        EngineConfig c = headlessConfig();
        c.assetDir = dir.path();
        return c;
    }
    // Must stay declared before `bare`. Members are built in declaration order, and the
    // initialiser of `bare` reads this directory's path. They are destroyed in reverse, so the
    // directory also outlives the engine that uses it.
    TempDir assets;
    Engine bare{emptyAssets(assets)};
};

TEST_F(MissingResourcesTest, AMissingResourceIsOneLogLineAndAnEmptyResult) {
    EXPECT_EQ(Utility::GetButtonClickDefaultAudioClip(bare), nullptr);
    // Asked twice on purpose. Both calls give null, yet the path is counted once below, so a
    // repeated look-up must not repeat its log line.
    EXPECT_EQ(Utility::GetButtonClickDefaultAudioClip(bare), nullptr);
    EXPECT_EQ(log.count("Sounds/Effects/Clicks/ClickSound"), 1);
    EXPECT_EQ(Utility::GetBackgroundMusicDefaultAudioClip(bare), nullptr);
    EXPECT_EQ(Utility::GetDefaultAudioMixerGroupEffects(bare), nullptr);
    EXPECT_TRUE(log.contains("No Audio Mixer Found"));
    EXPECT_FALSE(log.contains("Got Audio Mixer"));
}

TEST_F(MissingResourcesTest, AClickSoundWithoutItsClipStaysSilent) {
    // The fixture's load() fills `engine`, so the scene text is loaded into `bare` by hand here.
    std::string error;
    ASSERT_TRUE(loadSceneText(
        bare, R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
                                      {"type": "ButtonClickSound"}]}]}]})",
        error))
        << error;
    bare.step();
    // Each click must still be accepted by the button, since a missing clip may cost the sound but
    // not the click. The count below then shows that three clicks add no further log lines.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bare.system<UiSystem>().click(*bare.find("Canvas/Ok")));
    // The scene text gives Ok no AudioSource. The one looked up here comes with the
    // ButtonClickSound component, so the player exists even when there is no clip to put in it.
    EXPECT_FALSE(test::require<AudioSource>(bare, "Canvas/Ok").isPlaying());
    EXPECT_EQ(log.count("Sounds/Effects/Clicks/ClickSound"), 1);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

// ---- controls that click ----

class ClickSoundTest : public UiKitTest {
protected:
    // No control lists an AudioSource or a clip, so both have to come from the sound components.
    // Music carries a SelectableSoundHandler instead of a ButtonClickSound, and audioOf() must
    // find it under the same type as the others.
    void SetUp() override {
        loadCanvas(
            R"([{"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
                                                     {"type": "ButtonClickSound"}]},
                       {"name": "Music", "components": [{"type": "RectTransform"}, {"type": "Toggle"},
                                                        {"type": "SelectableSoundHandler"}]},
                       {"name": "Volume", "components": [{"type": "RectTransform"}, {"type": "Slider"},
                                                         {"type": "ButtonClickSound"}]},
                       {"name": "Quality", "components": [{"type": "RectTransform"},
                          {"type": "Dropdown", "fields": {"options": ["Low", "High"]}}, {"type": "ButtonClickSound"}]}])");
        // One frame has passed before a test body starts, so the quiet-at-start test looks at
        // players that have already had a chance to begin by themselves.
        engine.step();
    }
    // Dereferences the component's player reference, so it may be used only once the component has
    // its player, which the tests have after SetUp().
    AudioSource& audioOf(const char* path) { return *on<ButtonClickSound>(path).Audio; }
    // Each start of the player's clip changes its voice.
    uint64_t voice(const char* path) { return audioOf(path).voiceId(); }
};

TEST_F(ClickSoundTest, ItsPlayerIsFlatQuietAtStartAndRoutedToTheEffects) {
    AudioSource& a = audioOf("Canvas/Ok");
    EXPECT_FALSE(a.playOnAwake);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.spatialBlend, 0.f);
    ASSERT_NE(a.clip.get(), nullptr);
    EXPECT_EQ(a.clip.get()->path, "Sounds/Effects/Clicks/ClickSound");
    ASSERT_NE(a.outputAudioMixerGroup.get(), nullptr);
    EXPECT_EQ(a.outputAudioMixerGroup.get()->name(), "Effects");
}

TEST_F(ClickSoundTest, EveryKindOfControlSoundsOnEachChange) {
    struct Step {
        const char* path;
        std::function<void()> change;
    };
    // The order matters for Music: a fresh toggle is on, so setting false and then true makes two
    // real changes. Quality goes to index 1, the second of its two options.
    const Step steps[] = {
        {"Canvas/Ok", [&] { engine.system<UiSystem>().click(*find("Canvas/Ok")); }},
        {"Canvas/Music", [&] { on<Toggle>("Canvas/Music").setIsOn(false); }},
        {"Canvas/Music", [&] { on<Toggle>("Canvas/Music").setIsOn(true); }},
        {"Canvas/Volume", [&] { on<Slider>("Canvas/Volume").setValue(0.5f); }},
        {"Canvas/Quality", [&] { on<Dropdown>("Canvas/Quality").setValue(1); }},
    };
    for (const Step& s : steps) {
        // Read just before the change, because isPlaying() alone proves little. No frame runs
        // between the two Music steps, so the click of the first may still be sounding at the
        // second. A new voice id shows that the clip was started again.
        const uint64_t before = voice(s.path);
        s.change();
        EXPECT_NE(voice(s.path), before) << s.path;
        EXPECT_TRUE(audioOf(s.path).isPlaying()) << s.path;
    }
}

TEST_F(ClickSoundTest, ProduceSoundIsReachableFromSceneBindingsWithAValue) {
    const uint64_t before = voice("Canvas/Volume");
    // The operation is found by name through the type registry and handed a number, as a slider's
    // binding would do. The value must be accepted and the click must still start.
    EXPECT_TRUE(callOperation(*find("Canvas/Volume"),
                              TypeRegistry::instance().findComponent("ButtonClickSound"), "ProduceSound",
                              0.25f, "test"));
    EXPECT_NE(voice("Canvas/Volume"), before);
}

// ---- sounds on enable, on a timer ----

class SoundOnEnableTest : public UiKitTest {
protected:
    // Two players and a canvas with `children`, in one scene so that references reach.
    void loadWith(const std::string& children) {
        load(
            R"([{"name": "Ding", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
                 {"name": "Pop", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
                 {"name": "Canvas", "components": [{"type": "Canvas"}], "children": )" +
            children + "}]");
        // The clips are set after the load, so a sound started while the scene loads would have
        // none. Silent clips made in code keep these tests independent of the packaged sounds.
        for (const char* s : {"Ding", "Pop"}) on<AudioSource>(s).clip = AudioClip::silent(s, 5.f);
    }
    uint64_t voice(const char* s) { return on<AudioSource>(s).voiceId(); }
};

TEST_F(SoundOnEnableTest, PlaysOnEachSwitchOnAndOnClicksAndChanges) {
    loadWith(
        R"([{"name": "Ok", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"},
                     {"type": "Button"}, {"type": "Toggle"},
                     {"type": "SoundOnEnable", "fields": {"enableSound": "/Ding", "clickSound": "/Pop"}}]}])");
    GameObject& ok = *find("Canvas/Ok");
    // Two rounds, because a sound tied to the first switch-on alone would pass the first and fail
    // the second. Ok is loaded inactive, so that its first switch-on falls inside the loop, after
    // the voice is noted.
    for (int i = 0; i < 2; ++i) {
        const uint64_t before = voice("Ding");
        ok.setActive(true);
        EXPECT_NE(voice("Ding"), before) << "switch-on " << i;
        ok.setActive(false);
    }
    // The loop leaves Ok off. The Pop voice is read after this switch-on, so whatever the
    // switch-on does is not taken for a click.
    ok.setActive(true);
    uint64_t pop = voice("Pop");
    on<SoundOnEnable>("Canvas/Ok").PlayClickSound();
    EXPECT_NE(voice("Pop"), pop);
    pop = voice("Pop");
    on<Toggle>("Canvas/Ok").setIsOn(false);
    EXPECT_NE(voice("Pop"), pop) << "a toggle change clicks";
}

TEST_F(SoundOnEnableTest, WithoutAClickSoundAtCreationClicksStaySilent) {
    loadWith(
        R"([{"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
                   {"type": "SoundOnEnable"}]}])");
    // The component had no click sound when it was created and so added no listener to the button.
    // That is why the assignment on the next line cannot make a click sound.
    EXPECT_EQ(on<Button>("Canvas/Ok").onClick.listenerCount(), 0u);
    on<SoundOnEnable>("Canvas/Ok").clickSound = &on<AudioSource>("Pop");
    const uint64_t pop = voice("Pop");
    engine.system<UiSystem>().click(*find("Canvas/Ok"));
    EXPECT_EQ(voice("Pop"), pop) << "setting it later does not reach clicks";
}

TEST_F(UiKitTest, SoundPlayerPlaysAfterItsDelayThenEveryInterval) {
    load(
        R"([{"name": "Phone", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
                                              {"type": "SoundPlayer"}]}])");
    on<AudioSource>("Phone").clip = AudioClip::silent("Ring", 1.f);
    auto& player = on<SoundPlayer>("Phone");
    // With the default settings the plays fall at about 10, 30 and 50 seconds: a first wait of
    // ten, then twenty between plays. The checks stand 0.1 s before or 0.2 s after those moments,
    // so a frame of rounding does not matter.
    const std::pair<double, int> checks[] = {{9.9, 0}, {10.2, 1}, {29.9, 1}, {30.2, 2}, {50.2, 3}};
    double now = 0;
    for (const auto& [at, plays] : checks) {
        // runSeconds() takes a length, not an end time. It rounds to whole frames at 60 a second,
        // so 10.2 - 9.9 gives 18 frames even if the subtraction comes out slightly under 0.3.
        runSeconds(at - now);
        now = at;
        EXPECT_EQ(player.timesPlayed(), plays) << "at " << at << " s";
    }
    EXPECT_EQ(player.audioSource.get(), &on<AudioSource>("Phone")) << "its own player, none being set";
}

TEST_F(UiKitTest, SoundPlayerWithoutAPlayerSaysSo) {
    load(R"([{"name": "Mute", "components": [{"type": "SoundPlayer"}]}])");
    engine.step();
    EXPECT_TRUE(log.contains("'Mute': no AudioSource"));
}

// ---- toggle handler ----

TEST_F(UiKitTest, TogleHandlerFollowsTheToggleEveryFrame) {
    // OnOff names the object to show while the toggle is off. Muted is loaded active and the
    // toggle starts on, so the first frame already has something to correct.
    loadCanvas(R"([{"name": "Music", "components": [{"type": "RectTransform"}, {"type": "Toggle"},
                     {"type": "TogleHandler", "fields": {"OnOff": "/Canvas/Music/Muted"}}],
                    "children": [{"name": "Muted"}]}])");
    GameObject& muted = *find("Canvas/Music/Muted");
    auto& toggle = on<Toggle>("Canvas/Music");
    engine.step();
    EXPECT_FALSE(muted.activeSelf()) << "off while the toggle is on";
    toggle.isOn = false;  // written by code, without a notification
    engine.step();
    EXPECT_TRUE(muted.activeSelf());
    // The toggle has not changed here. A handler that acted only on changes would leave Muted off.
    muted.setActive(false);
    engine.step();
    EXPECT_TRUE(muted.activeSelf()) << "put right again the next frame";
}

TEST_F(UiKitTest, TogleHandlerWithoutAToggleSaysSoAndDoesNothing) {
    load(
        R"([{"name": "Shown"}, {"name": "Lonely", "components": [{"type": "TogleHandler", "fields": {"OnOn": "/Shown"}}]}])");
    // Six frames. The single log line counted below therefore means that the message is not
    // repeated each frame, and Shown has had several chances to be switched wrongly.
    runSeconds(0.1);
    EXPECT_TRUE(log.contains("'Lonely': the object has no Toggle"));
    EXPECT_TRUE(find("Shown")->activeSelf());
    EXPECT_EQ(log.count("has no Toggle"), 1);
}

}  // namespace
}  // namespace hw::test
