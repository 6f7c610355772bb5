// The network's on-screen adverts in headless screenshots: the CPU renderer draws the same
// overlay the window draws, so a capture with a banner shown has the test banner, with its
// text, in the banner's rectangle, and a full-screen advert covers the game with its panel
// and its close button.

#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/AdOverlay.h"
#include "platform/capture/Capture.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Screen.h"
#include "services/AdTestHelpers.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Draws a 1280 x 720 picture of an engine with a simulated advert network and judges it by the
// mean colour and luminance range of chosen rectangles. The fixture sets up the engine, network,
// CPU renderer and overlay; the tests then request an advert, step until the network reports it,
// capture the screen and sample where the advert should and should not be. Screen positions count
// y from the bottom and picture rows from the top, so y is flipped between them.
struct Region {
    Color mean{0, 0, 0, 0};
    float darkest = 1.f, lightest = 0.f;  // luminance
};

// Rows counted from the top, as in the picture.
Region region(const PixelImage& image, int x0, int y0, int x1, int y1) {
    // The rectangle is half-open and cut to the image. If nothing is left of it, the mean stays
    // zero, darkest stays 1 and lightest stays 0.
    Region r;
    double sr = 0, sg = 0, sb = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
            const Color c = image.getPixel(x, y);
            sr += c.r, sg += c.g, sb += c.b, ++n;
            const float l = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
            r.darkest = std::min(r.darkest, l);
            r.lightest = std::max(r.lightest, l);
        }
    if (n) r.mean = {float(sr / n), float(sg / n), float(sb / n), 1};
    return r;
}

class AdOverlayShot : public testing::Test {
protected:
    void SetUp() override {
        // The scene text below names its Camera component by type, so the types are registered
        // before it is loaded.
        registerRenderTypes();
        engine.system<Screen>().setSize(1280, 720);
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, R"({"objects": [{"name": "Cam", "components": [{"type": "Camera",
            "fields": {"clearToColor": true, "backgroundColor": [0.1, 0.3, 0.1, 1]}}]}]})",
                                  error))
            << error;
        // Equal bounds make the latency a fixed 0.1 seconds; the long showing time and no
        // automatic closing keep a full-screen advert up while it is captured.
        settings.latencyMinSeconds = settings.latencyMaxSeconds = 0.1;
        settings.fullScreenSeconds = 30;
        settings.autoClose = false;
        network = &adsdk::installSimulatedAdNetwork(engine, settings);
        installSoftwareRenderer(engine);
        frontend::installAdOverlay(engine);
        engine.step();
    }

    Engine engine{test::headlessConfig()};
    adsdk::AdNetworkSettings settings;
    // Not owned: it points at the network the install call returned, and SetUp sets it for each
    // test.
    adsdk::SimulatedAdNetwork* network = nullptr;
};

TEST_F(AdOverlayShot, ABannerShowsAsALabelledStripAtItsPositionAndSize) {
    auto r = adsdk::test::requestAd(engine, *network, adsdk::AdFormat::Banner,
                                    std::string(adsdk::sampleAdUnitId(adsdk::AdFormat::Banner)));
    ASSERT_TRUE(test::stepUntil(
        engine, [&] { return r->bannerLoaded; }, 600));
    ASSERT_EQ(network->displayedBanners().size(), 1u);
    const PixelImage shot = captureScreen(engine, 1);
    ASSERT_EQ(shot.width(), 1280);
    // A 320 x 50 banner at the bottom, centred, in the network's density-independent pixels
    // (800 x 360 of them on this screen: 1.6 pixels each).
    const float dp = std::min(1280.f / float(settings.screenWidthDp), 720.f / float(settings.screenHeightDp));
    // With dp = min(1280 / 800, 720 / 360) = 1.6 the strip is 512 x 80 pixels, its left edge at
    // 384 and its top row at 640.
    const int w = int(320 * dp), h = int(50 * dp), x0 = (1280 - w) / 2, y0 = 720 - h;
    const Region banner = region(shot, x0 + 4, y0 + 4, x0 + w - 4, 720 - 2);
    EXPECT_GT(banner.mean.r, 0.75f) << "the strip is the test banner's pale colour";
    EXPECT_GT(banner.mean.b, 0.6f);
    // The mean hardly shows thin lettering, so the darkest single pixel is what proves there is
    // text.
    EXPECT_LT(banner.darkest, 0.35f) << "its text (format, size and unit) is written on it";
    const Region above = region(shot, x0, y0 - 20, x0 + w, y0 - 4);
    // 0.3 is the green of the camera's background, so a match means that only the cleared scene is
    // there.
    EXPECT_NEAR(above.mean.g, 0.3f, 0.02f) << "nothing of it above its rectangle";
    const Region beside = region(shot, 0, y0 + 4, x0 - 4, 720);
    EXPECT_NEAR(beside.mean.g, 0.3f, 0.02f) << "nor beside it";

    r->banner->hide();
    engine.step();
    EXPECT_NEAR(region(captureScreen(engine, 1), x0, y0, x0 + w, 720).mean.g, 0.3f, 0.02f)
        << "a hidden banner is not drawn";
}

TEST_F(AdOverlayShot, AFullScreenAdvertCoversTheGameWithItsPanelAndCloseButton) {
    auto r = adsdk::test::requestAd(engine, *network, adsdk::AdFormat::Interstitial,
                                    std::string(adsdk::sampleAdUnitId(adsdk::AdFormat::Interstitial)));
    // A call without an advert is not enough, because showAd is given the dereferenced pointer.
    ASSERT_TRUE(test::stepUntil(
        engine, [&] { return r->calls > 0 && r->ad; }, 600));
    adsdk::test::showAd(*r->ad);
    ASSERT_TRUE(test::stepUntil(
        engine, [&] { return network->currentFullScreen().has_value(); }, 600));
    const PixelImage shot = captureScreen(engine, 1);
    const Region panel = region(shot, 200, 190, 1080, 530);
    EXPECT_GT(panel.mean.b, 0.6f) << "the test advert's blue panel";
    EXPECT_GT(panel.lightest, 0.9f) << "with its white lines (\"Test Ad\", the format, the unit)";
    const Region corner = region(shot, 0, 0, 100, 100);
    // The bare background would give 0.3 here, so a value under half of that can only come from
    // something drawn over it.
    EXPECT_LT(corner.mean.g, 0.15f) << "the game is covered";
    Vec2 min, max;
    // max.y is the upper edge and so becomes the top row: a button from y = 660 to 700 would be
    // sampled in rows 22 to 57, after the inset of 2 pixels.
    ASSERT_TRUE(frontend::AdOverlay(engine).closeButton(min, max));
    // Screen pixels (origin bottom left) to picture rows.
    const Region close =
        region(shot, int(min.x) + 2, 720 - int(max.y) + 2, int(max.x) - 2, 720 - int(min.y) - 2);
    EXPECT_GT(close.lightest, 0.9f) << "the close button's label";
    EXPECT_LT(close.darkest, 0.1f) << "on its dark button";
}

}  // namespace
}  // namespace hw
