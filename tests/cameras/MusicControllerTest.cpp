// The in-vehicle music player on a small dashboard scene: play and pause, next and previous
// round the list, its buttons, and the bad lists a scene can give it.

#include <gtest/gtest.h>

#include <string>

#include "cameras/MusicController.h"
#include "cameras/register.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Loads a small radio scene from this JSON, drives it through button clicks and direct calls, and
// compares what the AudioSource plays with the title and icon shown. The scene gives the titles
// and the references between components; the clips are silent ones added in code after loading and
// before the first engine step. The fixture's accessors look components up by scene path at the
// moment of the call, so checks read the live state. Most cases start from the same three-clip
// radio, while the others load a scene themselves to control what happens before the first step.
constexpr const char* kDashboard = R"({"objects": [
  {"name": "Radio", "components": [
     {"type": "AudioSource", "fields": {"playOnAwake": false}},
     {"type": "MusicController", "fields": {
        "audioSource": "Radio", "Clips_text": ["Highway Song", "Desert Wind", "Night Drive"],
        "playPauseButton": "Radio/Play", "nextButton": "Radio/Next", "previousButton": "Radio/Previous",
        "playIcon": "icon_play", "pauseIcon": "icon_pause", "PlayPuaseIcon": "Radio/Play/Icon", "Music_Text": "Radio/Title"}}],
   "children": [
     {"name": "Play", "components": [{"type": "Button"}], "children": [{"name": "Icon", "components": [{"type": "Image"}]}]},
     {"name": "Next", "components": [{"type": "Button"}]},
     {"name": "Previous", "components": [{"type": "Button"}]},
     {"name": "Title", "components": [{"type": "Text"}]}]}]})";

class MusicControllerTest : public ::testing::Test {
protected:
    // The component types are registered before the scene text is loaded, because the JSON names
    // them by type. The clips go in before the step, so the controller's first run already finds a
    // full list.
    void SetUp() override {
        registerCameraAndAmbienceTypes();
        registerUiTypes();
        registerAudioTypes();
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, kDashboard, error)) << error;
        // The names repeat Clips_text in the same order, so one index gives a matching clip and
        // title. At 120 seconds, no clip reaches its end in these tests, the longest of which runs
        // about three seconds.
        for (const char* n : {"Highway Song", "Desert Wind", "Night Drive"})
            music().audioClips.push_back(AudioClip::silent(n, 120.f));
        engine.step();
    }
    MusicController& music() { return test::require<MusicController>(engine, "Radio"); }
    AudioSource& source() { return test::require<AudioSource>(engine, "Radio"); }
    void click(const char* button) {
        test::require<Button>(engine, std::string("Radio/") + button).onClick.invoke();
    }
    const std::string& title() { return test::require<Text>(engine, "Radio/Title").text; }
    const std::string& icon() { return test::require<Image>(engine, "Radio/Play/Icon").sprite; }
    // Gives "-" when the source is paused or stopped, so comparing the result with a clip name
    // also proves that the music is sounding. The clip is not dereferenced unless the source is
    // playing.
    std::string playingClip() {
        return source().isPlaying() ? source().playingClip()->name : std::string("-");
    }

    Engine engine{test::headlessConfig()};
};

TEST_F(MusicControllerTest, StartsIdleWithThePlayIcon) {
    EXPECT_EQ(title(), "Play Multimedia");
    EXPECT_EQ(icon(), "icon_play");
    EXPECT_FALSE(music().isPlaying);
    EXPECT_FALSE(source().isPlaying());
}

// The controller starts the music in its own first run, which may come before or after the
// player's in the same frame: either way the player shows what the music does, and the first
// tap pauses it.
class MusicFirstRunOrder : public ::testing::TestWithParam<bool> {};

// With true, the toggle comes before the only engine step and the first run must leave the playing
// state on show. With false, the first run sees idle music and the toggle itself must update the
// title and icon, as no step follows it.
TEST_P(MusicFirstRunOrder, ShownStateFollowsTheMusic) {
    const bool startedBeforeFirstRun = GetParam();
    registerCameraAndAmbienceTypes();
    registerUiTypes();
    registerAudioTypes();
    Engine engine{test::headlessConfig()};
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, kDashboard, error)) << error;
    auto& music = test::require<MusicController>(engine, "Radio");
    music.audioClips.push_back(AudioClip::silent("Highway Song", 120.f));
    if (startedBeforeFirstRun) music.TogglePlayPause();
    engine.step();
    if (!startedBeforeFirstRun) music.TogglePlayPause();
    auto& source = test::require<AudioSource>(engine, "Radio");
    // Title and icon are held by reference, so the checks after the click below read the changed
    // strings and not copies taken here.
    const auto& title = test::require<Text>(engine, "Radio/Title").text;
    const auto& icon = test::require<Image>(engine, "Radio/Play/Icon").sprite;
    ASSERT_TRUE(source.isPlaying());
    EXPECT_EQ(title, "Highway Song");
    EXPECT_EQ(icon, "icon_pause");

    test::require<Button>(engine, "Radio/Play").onClick.invoke();
    EXPECT_TRUE(source.isPaused());
    EXPECT_EQ(title, "Play Multimedia");
    EXPECT_EQ(icon, "icon_play");
}

INSTANTIATE_TEST_SUITE_P(Orders, MusicFirstRunOrder, ::testing::Bool(), [](const auto& p) {
    return std::string(p.param ? "ControllerFirst" : "PlayerFirst");
});

TEST_F(MusicControllerTest, PlayPauseTogglesAndResumesWhereItWas) {
    click("Play");
    EXPECT_EQ(playingClip(), "Highway Song");
    EXPECT_EQ(title(), "Highway Song");
    EXPECT_EQ(icon(), "icon_pause");
    EXPECT_TRUE(music().isPlaying);

    // At 60 frames a second, 120 frames come to 2 seconds of music, which is the position checked
    // below. The tolerance allows for a few frames at either end.
    engine.runFrames(120);
    click("Play");
    EXPECT_TRUE(source().isPaused());
    EXPECT_EQ(title(), "Play Multimedia");
    EXPECT_EQ(icon(), "icon_play");
    EXPECT_FALSE(music().isPlaying);
    const float pausedAt = source().time();
    EXPECT_NEAR(pausedAt, 2.f, 0.05f);

    // These 60 frames would move an unpaused clip on by another second. Finding the same position
    // after the toggle shows that the pause held it and that playback resumed from there.
    engine.runFrames(60);
    music().TogglePlayPause();  // what the gameplay controller calls
    EXPECT_TRUE(source().isPlaying());
    EXPECT_FLOAT_EQ(source().time(), pausedAt) << "resumed, not restarted";
    EXPECT_EQ(title(), "Highway Song");
}

struct StepCase {
    const char* name;
    int startIndex;
    const char* button;
    int expectedIndex;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class MusicStep : public MusicControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MusicStep, NextAndPreviousWrapRoundTheList) {
    const StepCase& c = GetParam();
    // The index is set directly and nothing plays yet, so the click has to step from the stored
    // index. With three clips, Next from 2 gives 0 and Previous from 0 gives 2.
    music().currentClipIndex = c.startIndex;
    click(c.button);
    EXPECT_EQ(music().currentClipIndex, c.expectedIndex);
    // Clip and title are both looked up with the expected index, so a step that moved one without
    // the other would fail here.
    EXPECT_EQ(playingClip(), music().audioClips[size_t(c.expectedIndex)].get()->name);
    EXPECT_EQ(title(), music().Clips_text[size_t(c.expectedIndex)]);
    EXPECT_EQ(icon(), "icon_pause");
    EXPECT_TRUE(music().isPlaying);
    EXPECT_FLOAT_EQ(source().time(), 0.f) << "from the beginning";
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicStep,
                         ::testing::Values(StepCase{"NextFromFirst", 0, "Next", 1},
                                           StepCase{"NextFromLastGoesToFirst", 2, "Next", 0},
                                           StepCase{"PreviousFromFirstGoesToLast", 0, "Previous", 2},
                                           StepCase{"PreviousFromMiddle", 1, "Previous", 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(MusicControllerTest, NextWhilePausedRestartsOnTheNewClip) {
    click("Play");
    engine.runFrames(60);
    click("Play");
    // The first clip is paused about one second in. Next must start the new clip at zero, neither
    // staying paused nor carrying the old position over.
    click("Next");
    EXPECT_EQ(playingClip(), "Desert Wind");
    EXPECT_FLOAT_EQ(source().time(), 0.f);
    click("Play");
    EXPECT_TRUE(source().isPaused());
    click("Play");
    EXPECT_EQ(playingClip(), "Desert Wind") << "play/pause keeps the clip chosen";
}

TEST_F(MusicControllerTest, CutsceneStoppingTheSourceThenPlayStartsTheClipAgain) {
    click("Play");
    engine.runFrames(60);
    // Stop is called on the source and not through the controller, so the controller's isPlaying
    // stays true. It therefore takes two clicks to hear music again: the first clears the flag,
    // the second starts the clip from zero.
    source().Stop();  // a cutscene silences the radio
    click("Play");    // isPlaying was still set: this pauses the display
    EXPECT_EQ(title(), "Play Multimedia");
    click("Play");
    EXPECT_TRUE(source().isPlaying());
    EXPECT_FLOAT_EQ(source().time(), 0.f);
}

TEST_F(MusicControllerTest, BadListsAreLoggedAndNothingBreaks) {
    LogCapture log;
    // Two titles are left for three clips, so index 2 has a clip but no title. The clip must still
    // play, with the text emptied so that it doesn't show another song's name.
    music().Clips_text.pop_back();
    music().currentClipIndex = 2;
    music().PlayClip();
    EXPECT_EQ(playingClip(), "Night Drive");
    EXPECT_TRUE(log.contains("Clips_text has no title for clip 2"));
    EXPECT_EQ(title(), "");

    music().audioClips.clear();
    // PlayClip above left the flag set. Without this reset, the Play click below would take the
    // pause path and never reach the empty list.
    music().isPlaying = false;
    music().currentClipIndex = 0;
    // With no clips there is no index to wrap to, so both buttons must leave currentClipIndex at
    // 0.
    click("Next");
    click("Previous");
    EXPECT_EQ(music().currentClipIndex, 0);
    click("Play");
    EXPECT_TRUE(log.contains("no clip at currentClipIndex 0 (0 clips)"));
    EXPECT_FALSE(music().isPlaying);
}

TEST_F(MusicControllerTest, UnsetButtonsAreLoggedAndTheOthersWork) {
    // The capture starts before the scene is loaded and stepped, so the messages about unset
    // buttons are caught whenever in that span they are logged.
    LogCapture log;
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, R"({"objects": [
      {"name": "Radio 2", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "MusicController", "fields": {"audioSource": "Radio 2", "nextButton": "Radio 2/Next", "Clips_text": ["A", "B"]}}],
       "children": [{"name": "Next", "components": [{"type": "Button"}]}]}]})",
                              error))
        << error;
    auto& radio = test::require<MusicController>(engine, "Radio 2");
    // This second radio joins the fixture's one in the same engine. Its clips are set before its
    // first step, as in SetUp.
    radio.audioClips = {AudioClip::silent("A", 10), AudioClip::silent("B", 10)};
    engine.step();
    EXPECT_TRUE(log.contains("playPauseButton is not set"));
    EXPECT_TRUE(log.contains("previousButton is not set"));
    // Next moves from index 0 to 1 and starts the music, although this radio also has no icon or
    // title text set.
    test::require<Button>(engine, "Radio 2/Next").onClick.invoke();
    EXPECT_EQ(radio.currentClipIndex, 1);
    EXPECT_TRUE(radio.isPlaying);
}

TEST_F(MusicControllerTest, ButtonOutlivingThePlayerDoesNothing) {
    // The button is looked up first and outlives the controller, as destroy gets the
    // MusicController component and not its object. The source on that object is still looked up
    // at the end, and the click must not reach the destroyed controller.
    Button& next = test::require<Button>(engine, "Radio/Next");
    engine.destroy(music());
    engine.step();
    next.onClick.invoke();
    EXPECT_FALSE(source().isPlaying());
}

}  // namespace
}  // namespace hw
