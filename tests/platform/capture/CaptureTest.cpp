// Screen and camera captures: sizes, what headless captures show, and hand-over to an
// installed frame renderer.

#include <gtest/gtest.h>

#include <vector>

#include "platform/capture/Capture.h"
#include "platform/capture/Png.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderImage.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Screen.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Captures small images from a headless engine and compares their size and pixels with what the
// cameras are set to show. With no renderer installed, a capture is one flat clear colour, so
// comparing the whole image with a single value is enough. Installing FakeRenderer hands the
// drawing over to it; it records its calls and can be told to fail, which shows the fallback to
// the flat colour. The fixture sets a 32 x 18 screen, from which the expected screen sizes are
// worked out.
bool allPixels(const PixelImage& img, Rgba8 want) {
    // An image with no pixels passes, so where a capture could come back empty the size needs its
    // own check.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.getPixel32(x, y) != want) return false;
    return true;
}

class CaptureTest : public testing::Test {
protected:
    void SetUp() override {
        registerRenderTypes();
        engine.system<Screen>().setSize(32, 18);
    }
    Camera& addCamera(const char* name, float depth) {
        auto& cam = engine.createObject(name).addComponent<Camera>();
        // Screen cameras draw in order of rising depth, so the highest one is what a screen
        // capture shows.
        cam.depth = depth;
        return cam;
    }
    Engine engine{test::headlessConfig()};
};

struct FactorCase {
    int factor;
    int width, height;
    // How many warnings the capture should log, which is one for a factor below 1.
    int warnings;
};

void PrintTo(const FactorCase& c, std::ostream* os) {
    *os << "factor " << testing::PrintToString(c.factor);
    *os << ", height " << testing::PrintToString(c.height);
    *os << ", warnings " << testing::PrintToString(c.warnings);
}

class ScreenCaptureSize : public CaptureTest, public testing::WithParamInterface<FactorCase> {};

TEST_P(ScreenCaptureSize, IsScreenTimesFactor) {
    LogCapture log;
    // A factor of 0 or less is treated as 1: the capture still succeeds at 32 x 18, with a
    // warning.
    const PixelImage shot = captureScreen(engine, GetParam().factor);
    EXPECT_EQ(shot.width(), GetParam().width);
    EXPECT_EQ(shot.height(), GetParam().height);
    EXPECT_EQ(log.countLevel(LogLevel::Warning), GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(Factors, ScreenCaptureSize,
                         testing::Values(FactorCase{1, 32, 18, 0}, FactorCase{2, 64, 36, 0},
                                         FactorCase{4, 128, 72, 0}, FactorCase{0, 32, 18, 1},
                                         FactorCase{-3, 32, 18, 1}),
                         [](const auto& p) {
                             // Test names may not contain a minus sign, so negative factors are
                             // moved above 100: -3 becomes "x103", clear of the names of the other
                             // factors.
                             return "x" + std::to_string(p.param.factor < 0 ? 100 - p.param.factor
                                                                            : p.param.factor);
                         });

TEST_F(CaptureTest, ScreenShowsTheLastScreenCameraToDraw) {
    EXPECT_TRUE(allPixels(captureScreen(engine), {0, 0, 0, 255})) << "no camera: black";
    Camera& back = addCamera("Back", -1);
    back.clearToColor = true;
    back.backgroundColor = {1, 0, 0, 1};
    Camera& front = addCamera("Front", 5);
    front.clearToColor = true;
    front.backgroundColor = {0, 1, 0, 1};
    // Draws into its own image, not the screen.
    Camera& mirror = addCamera("Mirror", 10);
    mirror.clearToColor = true;
    mirror.backgroundColor = {0, 0, 1, 1};
    // This camera has the highest depth and would win the screen if its target did not keep it
    // out.
    mirror.targetImage = std::make_shared<RenderImage>(4, 4);
    EXPECT_TRUE(allPixels(captureScreen(engine, 2), {0, 255, 0, 255}));
    // With the front camera off, the red one behind it is the last to draw.
    front.setEnabled(false);
    EXPECT_TRUE(allPixels(captureScreen(engine), {255, 0, 0, 255}));
}

struct ClearCase {
    const char* label;
    bool clearToColor;
    Color background;
    bool withSky;
    Rgba8 expected;
};

void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.label; }

class CameraClear : public CaptureTest, public testing::WithParamInterface<ClearCase> {};

TEST_P(CameraClear, HeadlessCaptureIsTheClearColour) {
    const ClearCase c = GetParam();
    Camera& cam = addCamera("Cam", 0);
    cam.clearToColor = c.clearToColor;
    cam.backgroundColor = c.background;
    if (c.withSky) {
        auto sky = engine.system<MaterialLibrary>().create("TestSky", "Skybox/Procedural");
        // The tint's alpha is well below 1 on purpose: the expected pixel still has alpha 255, so
        // a sky's alpha must not reach the image.
        sky->setColor("_Tint", {0, 0, 1, 0.2f});
        engine.system<RenderSettings>().skybox = sky;
    }
    const PixelImage img = captureCamera(cam, 20, 10);
    EXPECT_EQ(img.width(), 20);
    EXPECT_EQ(img.height(), 10);
    EXPECT_TRUE(allPixels(img, c.expected)) << img.getPixel32(0, 0).a;
    EXPECT_EQ(cam.targetImage, nullptr) << "the camera's own target is left alone";
}

// With a colour clear, the background's alpha is kept and the sky is ignored, even when the alpha
// is 0. Without one, the sky's tint is used, or the background colour if there is no sky material,
// and both come out opaque.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraClear,
    testing::Values(ClearCase{"transparent", true, {0, 0, 0, 0}, false, {0, 0, 0, 0}},
                    ClearCase{"transparentOverSky", true, {1, 1, 1, 0}, true, {255, 255, 255, 0}},
                    ClearCase{"solid", true, {1, 0, 0, 1}, false, {255, 0, 0, 255}},
                    // Without a colour clear the sky shows, and skies are opaque.
                    ClearCase{"skyIsOpaque", false, {0, 0, 0, 0}, true, {0, 0, 255, 255}},
                    ClearCase{"noSkyMaterial", false, {0, 1, 0, 0}, false, {0, 255, 0, 255}}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(CaptureTest, RenderCameraFillsItsTargetImage) {
    Camera& cam = addCamera("Cam", 0);
    cam.clearToColor = true;
    cam.backgroundColor = {0, 0, 0, 0};
    LogCapture log;
    // Without a target image there is nothing to fill, so the call fails and the log names the
    // camera.
    EXPECT_FALSE(renderCamera(cam));
    EXPECT_TRUE(log.contains("Cam"));

    cam.targetImage = std::make_shared<RenderImage>(8, 6);
    // Starting from white shows that the render replaces old pixels, since blending a transparent
    // clear over them would leave them white.
    cam.targetImage->fill(Color::white());
    EXPECT_EQ(cam.pixelWidth(), 8);
    ASSERT_TRUE(renderCamera(cam));
    EXPECT_TRUE(allPixels(*cam.targetImage, {0, 0, 0, 0}));
    cam.targetImage.reset();
    EXPECT_EQ(cam.pixelWidth(), 32) << "without a target the camera draws at screen size";

    // Oversized and empty requests.
    log.clear();
    // The width is four times the limit, so both sides are divided by four. The height goes from 8
    // to 2 and the shape is kept.
    const PixelImage wide = captureCamera(cam, 4 * kMaxCaptureSide, 8);
    EXPECT_EQ(wide.width(), kMaxCaptureSide);
    EXPECT_EQ(wide.height(), 2);
    EXPECT_TRUE(captureCamera(cam, 0, 10).empty());
    // One message for the shrunken request and one for the empty one.
    EXPECT_EQ(log.count("camera capture"), 2);
}

// Draws a marker so the test can tell its pixels from a fill.
class FakeRenderer final : public FrameRenderer {
public:
    bool renderCamera(const Camera& camera, PixelImage& target) override {
        // Calls are recorded before the failure check, so a refused request is still counted.
        cameras.push_back(&camera);
        sizes.emplace_back(target.width(), target.height());
        // Returning false leaves the target undrawn, and the capture then has to supply the
        // picture itself.
        if (!works) return false;
        target.fill(Color{0.2f, 0.4f, 0.6f, 0.8f});
        return true;
    }
    bool renderScreen(PixelImage& target) override {
        sizes.emplace_back(target.width(), target.height());
        ++screens;
        if (!works) return false;
        target.fill(Color::white());
        return true;
    }
    bool works = true;
    int screens = 0;
    std::vector<const Camera*> cameras;
    std::vector<std::pair<int, int>> sizes;
};

TEST_F(CaptureTest, InstalledRendererDrawsAndAFailingOneFallsBack) {
    auto fake = std::make_shared<FakeRenderer>();
    engine.system<CaptureSystem>().setRenderer(fake);
    Camera& cam = addCamera("Cam", 0);
    cam.clearToColor = true;
    cam.backgroundColor = {0, 0, 0, 0};

    EXPECT_TRUE(allPixels(captureCamera(cam, 12, 7), toRgba8({0.2f, 0.4f, 0.6f, 0.8f})));
    EXPECT_TRUE(allPixels(captureScreen(engine, 3), {255, 255, 255, 255}));
    ASSERT_EQ(fake->cameras.size(), 1u);
    EXPECT_EQ(fake->cameras[0], &cam);
    // The camera capture passes on the size asked for, and the screen capture passes 32 x 18 times
    // 3.
    EXPECT_EQ(fake->sizes, (std::vector<std::pair<int, int>>{{12, 7}, {96, 54}}));

    fake->works = false;
    LogCapture log;
    // The renderer refuses, so the result is the camera's own clear colour, transparent black,
    // with one warning.
    EXPECT_TRUE(allPixels(captureCamera(cam, 4, 4), {0, 0, 0, 0}));
    EXPECT_EQ(log.countLevel(LogLevel::Warning), 1);
}

TEST_F(CaptureTest, ScreenCaptureToFileWritesAReadablePng) {
    test::TempDir dir;
    Camera& cam = addCamera("Main", 0);
    cam.clearToColor = true;
    cam.backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    const auto file = dir.path() / "Image 3.png";
    ASSERT_TRUE(captureScreenToFile(engine, file, 2));
    const auto back = readImageFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 64);
    EXPECT_EQ(back->height(), 36);
    // The last pixel of the last row would differ or be missing if rows were cut short.
    EXPECT_EQ(back->getPixel32(63, 35), toRgba8(cam.backgroundColor));
    LogCapture log;
    // The folder does not exist and is not made for the caller; the write fails and the log names
    // the path.
    EXPECT_FALSE(captureScreenToFile(engine, dir.path() / "missing" / "x.png"));
    EXPECT_TRUE(log.contains("missing"));
}

}  // namespace
}  // namespace hw
