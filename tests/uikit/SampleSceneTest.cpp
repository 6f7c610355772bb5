// The UiToolkitSample scene, run as whoever writes a menu would run it: the panel shows,
// breathes, the Play button punches and the panel hides, in that order and on time; the
// screenshots show the panel growing in; the rest of the scene's components do their part.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "UiKitFixture.h"
#include "platform/capture/Capture.h"
#include "platform/capture/Png.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessing.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"
#include "uikit/UIViewAnimationEvents.h"

namespace hw::test {
namespace {

struct Note {
    std::string text;
    double at;
};

// "UiToolkitSample: panel show started at 0.03 s" lines, in order.
std::vector<Note> notesIn(const std::string& output) {
    std::vector<Note> notes;
    const std::regex line(R"(UiToolkitSample: (.+) at ([0-9.]+) s)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator();
         ++it)
        notes.push_back({(*it)[1].str(), std::stod((*it)[2].str())});
    return notes;
}

TEST(UiToolkitSample, ShowLoopClickAndHideAreLoggedInOrderAndTheShotsShowTheShow) {
    TempDir dir;
    const std::string a = (dir.path() / "a.png").string(), b = (dir.path() / "b.png").string();
    const CommandResult r =
        runHaulway("run-scene UiToolkitSample --seconds 6 --click Canvas/Panel/PlayButton@2 --screenshot " +
                   a + "@0.1 --screenshot " + b + "@1 --data-dir " + dir.str());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<Note> notes = notesIn(r.output);
    const std::vector<std::pair<std::string, double>> expected = {
        {"panel show started", 0.0},
        {"panel show completed", 0.6},
        {"panel loop started", 0.6},
        {"button click animation started", 2.0},
        {"button click animation completed", 2.5},
        {"panel hide started", 2.5},
        {"panel hide completed", 2.9},
    };
    ASSERT_EQ(notes.size(), expected.size()) << r.output;
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].text, expected[i].first) << r.output;
        EXPECT_NEAR(notes[i].at, expected[i].second, 0.05) << notes[i].text;
    }
    EXPECT_EQ(r.output.find("rror"), std::string::npos) << r.output;

    const auto before = readImageFile(a), after = readImageFile(b);
    ASSERT_TRUE(before && after);
    // The panel grows from a fifth of its size and fades in: at 0.1 s its edge is not there
    // yet, at 1 s it is.
    const int x = before->width() / 2 + 330 * before->width() / 1920, y = before->height() / 2;
    const Color edgeBefore = before->getPixel(x, y), edgeAfter = after->getPixel(x, y);
    const Color background = after->getPixel(5, y);
    EXPECT_LT(std::abs(edgeBefore.r - background.r) + std::abs(edgeBefore.b - background.b), 0.05f);
    EXPECT_GT(std::abs(edgeAfter.r - background.r) + std::abs(edgeAfter.b - background.b), 0.2f)
        << "the panel's dark blue covers the edge once shown";
}

// The same scene stepped in this process, for what the log does not show.
class SampleTest : public UiKitTest {
protected:
    void SetUp() override {
        engine.scenes().addToBuildList({"UiToolkitSample", "scenes/UiToolkitSample.json", {}});
        ASSERT_TRUE(engine.scenes().load("UiToolkitSample"));
        engine.step();
    }
    bool active(const char* path) { return engine.find(path) != nullptr; }
};

TEST_F(SampleTest, TheSmallComponentsDoTheirPartOnTime) {
    runSeconds(1.0);
    EXPECT_TRUE(active("Canvas/Toast"));
    EXPECT_TRUE(active("Canvas/Curtain"));
    EXPECT_FALSE(active("Canvas/Footer"));
    runSeconds(2.5);
    EXPECT_FALSE(active("Canvas/Toast")) << "destroyed after 3 s";
    runSeconds(1.0);
    EXPECT_FALSE(active("Canvas/Curtain")) << "switched off after 4 s";
    EXPECT_TRUE(active("Canvas/Footer")) << "brought back as the curtain went";
    EXPECT_TRUE(active("Canvas/Done")) << "enabled once the footer was on";
    EXPECT_FALSE(active("Watcher")) << "the watcher destroyed itself";
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

TEST_F(SampleTest, TheToggleAnimatesAndSwitchesItsLabels) {
    runSeconds(1.0);
    ASSERT_TRUE(engine.system<UiSystem>().clickPath("Canvas/Panel/SoundToggle"));
    runSeconds(0.5);
    EXPECT_TRUE(active("Canvas/Panel/SoundToggle/Off"));
    EXPECT_FALSE(active("Canvas/Panel/SoundToggle/On"));
    EXPECT_TRUE(log.contains("toggle value animation started"));
    EXPECT_TRUE(log.contains("toggle value animation completed"));
}

TEST_F(SampleTest, SwitchedOffCameraEffectsStayOff) {
    engine.savedState().setInt("DontUseCameraEffects", 1);
    engine.step();
    EXPECT_FALSE(test::require<PostProcessing>(engine, "Main Camera").enabled());
}

TEST_F(SampleTest, APlainObjectFadedByAnEntryFadesInTheScreenshot) {
    installSoftwareRenderer(engine);
    // The spinning cube, faded out through its own renderer only.
    GameObject& cube = *engine.find("Spinner");
    auto& player = cube.addComponent<UIAnimationEventsBase>();
    UIAnimationEvent e;
    e.Time = 0.1f;
    e.Fade.enabled = true;
    e.Fade.Alpha = 0.f;
    auto redAt = [&](const PixelImage& shot) {
        int red = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width() / 3; x += 4)
                if (const Color c = shot.getPixel(x, y); c.r > 0.45f && c.g < 0.3f) ++red;
        return red;
    };
    const int before = redAt(captureScreen(engine));
    EXPECT_GT(before, 20) << "the red cube shows at the left";
    player.PlayTween(e, "", "");
    runSeconds(0.2);
    EXPECT_EQ(redAt(captureScreen(engine)), 0) << "faded out";
    EXPECT_FLOAT_EQ(test::require<MeshRenderer>(cube).sharedMaterial(0)->color().a, 1.f);
}

}  // namespace
}  // namespace hw::test
