// The screenshot tool on a small fixture scene, headless with the CPU renderer: numbered
// files that continue across runs and never overwrite, the camera captures with their size
// factor and the transparent-background rule, everything a capture changes put back, frame
// recording that keeps the game time running, keys read every frame, and the mouse and
// scroll moving the camera.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/capture/Png.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderImage.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Screen.h"
#include "support/TestSupport.h"
#include "tools/ScreenShotScript.h"
#include "tools/register.h"

namespace hw {
namespace {

// Runs the tool inside a real engine on a data folder that belongs to one test. SetUp registers
// the component types before start() loads a scene that names them, and start() may be called
// again within a test to play a second run on the same folder.
class ScreenShotScriptTest : public testing::Test {
protected:
    void SetUp() override {
        registerRenderTypes();
        registerToolTypes();
        start();
    }
    // A fresh engine on the same data folder: a new run of the game.
    void start(const std::string& toolFields = R"({"resolutionX": 1})") {
        // The old engine goes before the new one opens the same folder. From here until the
        // lookups at the end of start(), tool and camera point at destroyed objects.
        engine.reset();
        EngineConfig c = test::headlessConfig();
        // headlessConfig turns saving off. It has to be on here, in the test's own folder, for the
        // image counter to carry over to the next start().
        c.persistState = true;
        c.dataDir = data.path();
        engine = std::make_unique<Engine>(c);
        // The expected sizes and pixel positions in the tests rest on this: (80, 45) is the middle
        // of the picture, and a factor of 2 gives 320 by 180.
        engine->system<Screen>().setSize(160, 90);
        installSoftwareRenderer(*engine);
        // Made before the scene is loaded, because the box's renderer refers to it by name.
        engine->system<MaterialLibrary>().create("ShotRed")->setColor(Color{1, 0, 0, 1});
        std::string error;
        ASSERT_TRUE(loadSceneText(*engine,
                                  R"({"objects": [
            {"name": "Cam", "components": [{"type": "Camera", "fields": {"clearToColor": true, "backgroundColor": [0.2, 0.4, 0.6, 1]}},
                                           {"type": "ScreenShotScript", "fields": )" +
                                      toolFields + R"(}]},
            {"name": "Box", "position": [0, 0, 6], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [2, 2, 2]}},
                                                               {"type": "MeshRenderer", "fields": {"materials": ["ShotRed"]}}]}]})",
                                  error))
            << error;
        engine->step();
        tool = engine->findObjectOfType<ScreenShotScript>();
        camera = engine->findObjectOfType<Camera>();
    }
    std::filesystem::path file(int n) const {
        return data.path() / "screenshots" / ("Image " + std::to_string(n) + ".png");
    }
    // Releases a key: held for one frame, up the next.
    void press(Key key) {
        // Two frames pass per call. Ending with the key up makes a second call with the same key a
        // new press instead of one long hold.
        auto& in = engine->system<Input>().scripted();
        in.setHeld(key, true);
        engine->step();
        in.setHeld(key, false);
        engine->step();
    }

    // Declared before the engine, so it is destroyed after it: the folder is removed only once
    // nothing runs on it.
    test::TempDir data;
    std::unique_ptr<Engine> engine;
    // Both pointers are owned by the engine's scene and hold only until the next start(), so a
    // test must not keep copies across one.
    ScreenShotScript* tool = nullptr;
    Camera* camera = nullptr;
};

// The counter goes 1, 2 with files, then 3 without one. After the restart it resumes at 3, finds 4
// taken and writes 5.
TEST_F(ScreenShotScriptTest, FilesAreNumberedAcrossRunsAndNeverOverwritten) {
    press(Key::F);
    press(Key::F);
    EXPECT_TRUE(std::filesystem::exists(file(1)));
    EXPECT_TRUE(std::filesystem::exists(file(2)));
    // Type 3 only advances the counter.
    tool->CaptureType = 3;
    press(Key::F);
    EXPECT_FALSE(std::filesystem::exists(file(3)));
    // The counter reached the disk with each capture, without a save of the game's own.
    start();
    EXPECT_EQ(tool->imageName, 3) << "the next run goes on from the saved number";
    // A file left with the next number (a counter that went back) is passed over.
    std::ofstream(file(4)) << "not ours";
    // The restart built a new tool from the scene text, so the type 3 set earlier is gone and this
    // press writes a file again.
    press(Key::F);
    EXPECT_TRUE(std::filesystem::exists(file(5)));
    std::ifstream kept(file(4));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "not ours") << "an existing file is never overwritten";
    // The number saved is the one really used, 5, not the 4 that was skipped.
    EXPECT_EQ(engine->savedState().getInt("ImageName"), 5);
}

struct SizeCase {
    int type;
    int resolutionX;
    int width, height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SizeCase. It makes a failing case readable where the default would print raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << "type " << testing::PrintToString(c.type);
    *os << ", resolutionX " << testing::PrintToString(c.resolutionX);
    *os << ", height " << testing::PrintToString(c.height);
}

class CaptureSizes : public ScreenShotScriptTest, public testing::WithParamInterface<SizeCase> {};

// On the 160 by 90 screen a factor of 2 doubles both sides, while 0 and -3 both give the plain
// screen size.
TEST_P(CaptureSizes, TheSizeFactorScalesTheScreenAndBelowOneCountsAsOne) {
    tool->CaptureType = GetParam().type;
    tool->resolutionX = GetParam().resolutionX;
    press(Key::F);
    const auto image = readImageFile(file(1));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), GetParam().width);
    EXPECT_EQ(image->height(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Types, CaptureSizes,
                         testing::Values(SizeCase{0, 2, 320, 180}, SizeCase{0, 0, 160, 90},
                                         SizeCase{1, 2, 320, 180}, SizeCase{1, -3, 160, 90},
                                         SizeCase{2, 0, 160, 90}));

TEST_F(ScreenShotScriptTest, CameraCapturesShowTheBoxAndPutTheCameraBack) {
    // A target of its own, unlike the default, shows whether the tool restores this very image:
    // comparing the shared pointers tests identity, not content.
    auto previous = std::make_shared<RenderImage>(8, 8);
    camera->targetImage = previous;
    tool->CaptureType = 1;
    press(Key::F);
    EXPECT_EQ(camera->targetImage, previous) << "type 1 gives the camera back its own target";
    const auto opaque = readImageFile(file(1));
    ASSERT_TRUE(opaque);
    // The box sits straight ahead of the camera and fills the centre, while pixel (1, 1) in the
    // corner shows background only.
    EXPECT_GT(opaque->getPixel(80, 45).r, 0.3f) << "the box in the middle";
    EXPECT_EQ(opaque->getPixel32(1, 1).a, 255) << "type 1 has no alpha";

    tool->CaptureType = 2;
    press(Key::F);
    EXPECT_EQ(camera->targetImage, previous);
    EXPECT_TRUE(camera->clearToColor);
    // The scene's colour is neither black nor white, the two backgrounds the pixel rule compares,
    // so one left behind by the capture would be noticed.
    EXPECT_EQ(camera->backgroundColor, (Color{0.2f, 0.4f, 0.6f, 1})) << "the background colour is put back";
    const auto clear = readImageFile(file(2));
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->getPixel32(1, 1).a, 0) << "the background comes out transparent";
    EXPECT_EQ(clear->getPixel32(80, 45).a, 255) << "the box stays opaque";
    EXPECT_GT(clear->getPixel(80, 45).r, 0.3f);
}

// Alpha follows from how much the background shows through. In the half covered case each channel
// differs by 127 between black and white, so alpha is 255 - 127 = 128, and red 60 divided by
// 128/255 gives about 120. With alpha 0 there is no colour to recover, hence all zeros.
TEST(ScreenShotTransparency, ThePixelRule) {
    struct Case {
        Rgba8 onBlack, onWhite, out;
    } cases[] = {
        {{200, 100, 50, 255},
         {200, 100, 50, 255},
         {200, 100, 50, 255}},                                        // the same on both: opaque, unchanged
        {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}},         // the background itself
        {{60, 30, 0, 255}, {187, 157, 127, 255}, {120, 60, 0, 128}},  // half covered
    };
    for (const Case& c : cases) {
        const Rgba8 r = ScreenShotScript::transparentPixel(c.onBlack, c.onWhite);
        // The tolerance of 2 leaves room for rounding in the 8-bit channels.
        EXPECT_NEAR(r.r, c.out.r, 2);
        EXPECT_NEAR(r.g, c.out.g, 2);
        EXPECT_NEAR(r.b, c.out.b, 2);
        EXPECT_NEAR(r.a, c.out.a, 2);
    }
}

TEST_F(ScreenShotScriptTest, RecordingWritesFramesAtItsRateAndTheGameTimeRunsOn) {
    tool->VideoRecordingFPS = 10;
    press(Key::I);
    const double start = engine->time().time();
    for (int i = 0; i < 120; ++i) engine->step();
    EXPECT_TRUE(tool->TakingScreenShots);
    EXPECT_GT(engine->time().time() - start, 1.6) << "the game does not freeze after a recorded frame";
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.path() / "screenshots"))
        files += e.is_regular_file();
    // Ten frames a second over a little more than 1.6 seconds makes at least 16 captures. The
    // bounds leave slack at both ends, yet would catch a file written on each of the 120 steps.
    EXPECT_GE(files, 15);
    EXPECT_LE(files, 22);
    press(Key::O);
    // Read after press() has run its two frames, so a last frame written while O goes down is
    // already counted.
    const int stopped = tool->imageName;
    for (int i = 0; i < 60; ++i) engine->step();
    EXPECT_EQ(tool->imageName, stopped) << "O stops the recording";
    EXPECT_EQ(engine->time().timeScale(), 1.f);
}

TEST_F(ScreenShotScriptTest, KeysAreReadEveryFrameSoTheyWorkWhilePaused) {
    press(Key::P);
    // These two are ASSERTs because the key checks below prove nothing unless the game is really
    // paused.
    ASSERT_TRUE(tool->paused);
    ASSERT_EQ(engine->time().timeScale(), 0.f) << "paused: no physics steps from here";
    press(Key::I);
    EXPECT_TRUE(tool->StartRecording) << "I was heard without a physics step";
    press(Key::O);
    EXPECT_FALSE(tool->StartRecording);
    press(Key::P);
    EXPECT_EQ(engine->time().timeScale(), 1.f);
}

TEST_F(ScreenShotScriptTest, TheMouseTurnsAndTheWheelZoomsUpToItsLimit) {
    tool->AllowMovement = true;
    // Limits the turn to the horizontal axis, so the whole move shows up in the y angle.
    tool->axes = ScreenShotScript::RotationAxes::MouseX;
    auto& in = engine->system<Input>().scripted();
    // 10 pixels is one unit of a typical mouse move: 15 degrees at the default sensitivity.
    in.moveMouse({10.f, 0.f}, engine->time().realTime());
    engine->step();
    EXPECT_NEAR(camera->transform().localEulerAngles().y, 15.f, 0.1f);

    tool->MaxZoom = 0.25f;
    const float moves[] = {1.f, 0.5f, 0.f};  // notches of 0.1 toward a limit 0.25 away
    for (float expected : moves) {
        // Taken anew for each notch, so the expected values are the travel of that notch alone: a
        // full unit, then half of one, then none once the limit is reached.
        const Vec3 before = camera->transform().position();
        in.scroll(1.f, engine->time().realTime());
        engine->step();
        EXPECT_NEAR(glm::length(camera->transform().position() - before), expected, 1e-3f);
    }
}

}  // namespace
}  // namespace hw
