// The CPU renderer on small fixture scenes: what is in front of the camera shows in its
// material's colour, lit from the sun's side; depth keeps the nearer object; a ground plane
// that reaches behind the camera is clipped, not dropped; the UI draws over the scene with
// its alpha, in canvas order, and hidden panels do not draw; rotated UI draws turned about
// its pivot, labels included.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/capture/Capture.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Renders small scenes with the CPU renderer and checks single pixels, or counts and bounds of
// bright ones, instead of comparing whole pictures. SetUp registers the render and UI types, sets
// a 160 x 90 screen and installs the renderer, so that captureScreen goes through it. Tests join
// JSON pieces from helpers such as camera() and box(), load them, let one frame run and then
// capture. Materials are made in code under the names the scenes use. Tests that load more than
// one scene destroy the old objects and step before the next load.
class SoftwareRendererTest : public testing::Test {
protected:
    void SetUp() override {
        registerRenderTypes();
        registerUiTypes();
        engine.system<Screen>().setSize(160, 90);
        installSoftwareRenderer(engine);
    }
    // Takes the scene's objects as JSON separated by commas, without the surrounding array. A
    // failed ASSERT here leaves this helper but not the test that called it, which goes on to
    // capture whatever was loaded.
    void load(const std::string& objects) {
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, R"({"objects": [)" + objects + "]}", error)) << error;
        // One frame runs before the capture, so the picture is taken of a scene that has been
        // updated once.
        engine.step();
    }
    // A camera at the origin looking along +Z, clearing to a dark blue.
    static std::string camera() {
        return R"({"name": "Cam", "components": [{"type": "Camera",
                   "fields": {"clearToColor": true, "backgroundColor": [0, 0, 0.2, 1], "fieldOfView": 60}}]})";
    }
    // A cube on the camera's axis, centred at distance z, so its front face is at z - size / 2.
    // The colour argument is the name of a material.
    static std::string box(const std::string& name, float z, const char* color, float size = 2.f) {
        const std::string s = std::to_string(size);
        return R"({"name": ")" + name + R"(", "position": [0, 0, )" + std::to_string(z) +
               R"(], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [)" + s +
               "," + s + "," + s + R"(]}}, {"type": "MeshRenderer", "fields": {"materials": [")" + color +
               R"("]}}]})";
    }
    // On the 160 x 90 screen this is pixel (80, 45), where the camera's axis meets the image.
    Color centre(const PixelImage& shot) const { return shot.getPixel(shot.width() / 2, shot.height() / 2); }

    Engine engine{test::headlessConfig()};
};

TEST_F(SoftwareRendererTest, NearerObjectHidesTheFartherOneAndTheBackgroundShowsAround) {
    auto& lib = engine.system<MaterialLibrary>();
    lib.create("TestRed")->setColor(Color{1, 0, 0, 1});
    lib.create("TestGreen")->setColor(Color{0, 1, 0, 1});
    load(camera() + "," + box("Far", 40, "TestGreen", 16) + "," + box("Near", 8, "TestRed"));
    const PixelImage shot = captureScreen(engine);
    const Color c = centre(shot);
    EXPECT_GT(c.r, 0.3f) << "the red box is in front";
    EXPECT_LT(c.g, 0.1f);
    // With a 60 degree vertical view, one unit at distance 1 covers 45 / tan 30, about 78 pixels.
    // The red box's front face is 7 away and reaches 78 / 7, about 11 pixels, from the centre; the
    // green one, 8 units to a side and 32 away, reaches about 19. An offset of 16 falls between
    // the two.
    const Color side = shot.getPixel(shot.width() / 2 + 16, shot.height() / 2);
    EXPECT_GT(side.g, 0.3f) << "the bigger green box shows beside the red one";
    const Color corner = shot.getPixel(1, 1);
    EXPECT_NEAR(corner.b, 0.2f, 0.02f) << "the background colour fills the rest";
    EXPECT_LT(corner.r + corner.g, 0.02f);
}

TEST_F(SoftwareRendererTest, AMirroredObjectShowsItsFrontNotItsInside) {
    // Lit from the camera's side: the face towards the camera is bright, the far one is not.
    engine.system<MaterialLibrary>().create("TestWhite")->setColor(Color{1, 1, 1, 1});
    const std::string sun =
        R"({"name": "Sun", "components": [{"type": "Light", "fields": {"type": "Directional"}}]})";
    // Entry 0 holds the plain box and entry 1 the mirrored one.
    Color seen[2];
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        // A scale of -1 on one axis reverses the winding of the triangles. A renderer that picks
        // front faces by winding must allow for that, or it would draw the unlit inside of the far
        // face.
        load(
            camera() + "," + sun + R"(, {"name": "Box", "position": [0, 0, 8], "scale": [)" +
            (mirrored ? "-1" : "1") +
            R"(, 1, 1], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [2, 2, 2]}},
                                        {"type": "MeshRenderer", "fields": {"materials": ["TestWhite"]}}]})");
        seen[mirrored] = centre(captureScreen(engine));
        // The next pass loads the same names again, so this scene has to be gone first; the step
        // lets the destruction take effect.
        for (const char* name : {"Cam", "Sun", "Box"}) engine.destroy(*engine.find(name));
        engine.step();
    }
    // Makes sure the plain box is lit at all, as two equally dark boxes would pass the comparison
    // below.
    EXPECT_GT(seen[0].r, 0.5f);
    EXPECT_NEAR(seen[1].r, seen[0].r, 0.02f) << "the mirrored box is drawn inside out";
}

TEST_F(SoftwareRendererTest, AGroundPlaneReachingBehindTheCameraIsClippedNotDropped) {
    engine.system<MaterialLibrary>().create("TestGround")->setColor(Color{0.2f, 0.8f, 0.2f, 1});
    // The slab is 400 units wide and centred under the camera, so its large faces have corners up
    // to 200 units behind it. Such points cannot be projected, so the triangles must be cut at the
    // near side; dropping them whole would leave the ground missing.
    load(R"({"name": "Cam", "position": [0, 2, 0], "components": [{"type": "Camera",
            "fields": {"clearToColor": true, "backgroundColor": [0, 0, 0, 1]}}]},
           {"name": "Ground", "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [400, 0.1, 400]}},
                                             {"type": "MeshRenderer", "fields": {"materials": ["TestGround"]}}]})");
    const PixelImage shot = captureScreen(engine);
    // Row 0 is the top of the image. The camera looks level, so the horizon is at half height and
    // the second row from the bottom sees the ground.
    const Color below = shot.getPixel(shot.width() / 2, shot.height() - 2);
    const Color above = shot.getPixel(shot.width() / 2, 2);
    EXPECT_GT(below.g, 0.3f) << "the ground fills the lower half";
    EXPECT_LT(above.g, 0.05f) << "the sky above stays clear";
}

TEST_F(SoftwareRendererTest, TheUiDrawsOverTheSceneWithItsAlphaAndSkipsHiddenPanels) {
    engine.system<MaterialLibrary>().create("TestRed")->setColor(Color{1, 0, 0, 1});
    // The reference size equals the screen, so a canvas unit is a pixel. Tint and Hidden are
    // anchored to both corners with no extra size and cover the whole canvas. Corner is anchored
    // and pivoted at the top left, which puts it on columns 0 to 19 and rows 0 to 9.
    load(camera() + "," + box("Near", 8, "TestRed") + R"(,
        {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [160, 90]}}], "children": [
          {"name": "Tint", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                                          {"type": "Image", "fields": {"color": [0, 0, 1, 0.5]}}]},
          {"name": "Hidden", "active": false, "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
              {"type": "Image", "fields": {"color": [1, 1, 1, 1]}}]},
          {"name": "Corner", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1],
                                             "pivot": [0, 1], "sizeDelta": [20, 10]}},
                                            {"type": "Image", "fields": {"color": [1, 1, 0, 1]}}]}]})");
    const PixelImage shot = captureScreen(engine);
    const Color c = centre(shot);
    // Half-transparent blue over a red box gives 0.5 x 1 + 0.5 x 0 = 0.5 blue and leaves half of
    // the red. If the hidden white panel were drawn, the centre would be white and red would break
    // its upper limit.
    EXPECT_NEAR(c.b, 0.5f, 0.1f) << "half of the blue tint";
    EXPECT_GT(c.r, 0.2f) << "the red box shows through";
    EXPECT_LT(c.r, 0.8f);
    const Color topLeft = shot.getPixel(2, 2);
    // The corner image comes after the tint among the children and is opaque, so it must show
    // unmixed yellow.
    EXPECT_GT(topLeft.r, 0.9f) << "the yellow image sits in the top-left corner";
    EXPECT_GT(topLeft.g, 0.9f);
    // The same spot mirrored vertically, which would be yellow if the canvas's upward y were not
    // turned over for the image's rows.
    const Color bottomLeft = shot.getPixel(2, shot.height() - 3);
    EXPECT_LT(bottomLeft.g, 0.1f) << "and not at the bottom";
}

TEST_F(SoftwareRendererTest, LabelsDrawTheirTextInTheirColour) {
    load(camera() + R"(,
        {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [160, 90]}}], "children": [
          {"name": "Label", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [150, 40]}},
                                           {"type": "Text", "fields": {"text": "HAUL", "fontSize": 30, "color": [1, 1, 1, 1],
                                                                        "alignment": "MiddleCenter"}}]}]})");
    const PixelImage shot = captureScreen(engine);
    // The background has no red, so a pixel this red can only come from the white text. The upper
    // limit is 160 x 90 / 4 = 3600 pixels, and a filled 150 x 40 label would have 6000.
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.getPixel(x, y).r > 0.9f) ++lit;
    EXPECT_GT(lit, 40) << "the letters are drawn";
    EXPECT_LT(lit, shot.width() * shot.height() / 4) << "as letters, not a filled box";
    EXPECT_LT(shot.getPixel(1, 1).r, 0.1f) << "nothing far from the label";
}

// A 1:1 canvas over the 160 x 90 screen (one unit is one pixel) holding `children`.
std::string pixelCanvas(const std::string& children) {
    return R"({"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [160, 90]}}],
               "children": [)" +
           children + "]}";
}

struct TurnCase {
    const char* name;
    const char* children;
    // Target pixels (row 0 at the top) the yellow must cover, and ones it must leave alone.
    std::vector<std::pair<int, int>> covered, clear;
};

TEST_F(SoftwareRendererTest, TurnedImagesDrawWhereTheirTurnTakesThem) {
    // The bar's centre is (80, 45), and (105, 20) lies 25 right and 25 up, about 35 of its 50
    // units along the turned bar; a clockwise turn would miss it. Unturned, the bar would cover
    // (120, 45). The tip moves from 40 right to 40 up and is itself turned, to 10 wide and 20
    // high, so it spans columns 75 to 85. Pixel (88, 5) would be covered if the tip had moved
    // without turning.
    const TurnCase cases[] = {
        // A 100 x 10 bar across the centre, turned 45 degrees anticlockwise about its centre.
        {"turned about its pivot",
         R"({"name": "Bar", "rotation": [0, 0, 45], "components": [
               {"type": "RectTransform", "fields": {"sizeDelta": [100, 10]}},
               {"type": "Image", "fields": {"color": [1, 1, 0, 1]}}]})",
         {{105, 20}, {55, 70}, {80, 45}},
         {{120, 45}, {40, 45}}},
        // An arm turned a quarter round carries its tip from the right of the centre to above it.
        {"carried round by its parent",
         R"({"name": "Arm", "rotation": [0, 0, 90], "components": [{"type": "RectTransform", "fields": {"sizeDelta": [20, 20]}}],
             "children": [{"name": "Tip", "components": [
               {"type": "RectTransform", "fields": {"anchoredPosition": [40, 0], "sizeDelta": [20, 10]}},
               {"type": "Image", "fields": {"color": [1, 1, 0, 1]}}]}]})",
         {{80, 8}, {83, 4}},
         {{120, 45}, {88, 5}}},
    };
    for (const TurnCase& c : cases) {
        load(camera() + "," + pixelCanvas(c.children));
        const PixelImage shot = captureScreen(engine);
        // Green tells yellow from the background, which has none.
        for (auto [x, y] : c.covered)
            EXPECT_GT(shot.getPixel(x, y).g, 0.9f) << c.name << ": (" << x << ", " << y << ") is covered";
        for (auto [x, y] : c.clear)
            EXPECT_LT(shot.getPixel(x, y).g, 0.1f) << c.name << ": (" << x << ", " << y << ") stays clear";
        // Both cases use these names, so the objects are removed before the next load.
        for (const char* name : {"Cam", "Canvas"}) engine.destroy(*engine.find(name));
        engine.step();
    }
}

TEST_F(SoftwareRendererTest, ALabelTurnsWithItsRectangle) {
    struct Case {
        float degrees;
        bool upright;  // the letters spread across the screen, else down it
    } cases[] = {{0.f, true}, {90.f, false}};
    for (const Case& c : cases) {
        load(camera() + "," +
             pixelCanvas(R"({"name": "Label", "rotation": [0, 0, )" + std::to_string(c.degrees) +
                         R"(], "components": [
               {"type": "RectTransform", "fields": {"sizeDelta": [150, 40]}},
               {"type": "Text", "fields": {"text": "HAUL", "fontSize": 30, "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}}]})"));
        const PixelImage shot = captureScreen(engine);
        // The box starts inside out, with the lows past the far edges and the highs at -1. The
        // first lit pixel sets all four, and with none lit x1 stays below x0, which the ASSERT
        // below catches.
        int x0 = shot.width(), x1 = -1, y0 = shot.height(), y1 = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.getPixel(x, y).r > 0.9f) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, x0) << c.degrees << " degrees: the letters are drawn";
        // The word is wider than it is high, so upright letters spread further across than down
        // and a quarter turn swaps the two. Comparing the spreads avoids relying on exact glyph
        // sizes.
        EXPECT_EQ(x1 - x0 > y1 - y0, c.upright)
            << c.degrees << " degrees: " << x1 - x0 + 1 << " wide, " << y1 - y0 + 1 << " high";
        for (const char* name : {"Cam", "Canvas"}) engine.destroy(*engine.find(name));
        engine.step();
    }
}

}  // namespace
}  // namespace hw
