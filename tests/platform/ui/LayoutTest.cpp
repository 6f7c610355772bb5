// Where UI elements land on the screen for different anchors, pivots and screen sizes.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// The position and size are in canvas units, while the expected rectangle is in pixels, after the
// canvas scale. LayoutCheckTest.cpp has a different struct of this name; the unnamed namespaces
// keep the two apart.
struct LayoutCase {
    const char* name;
    int screenW, screenH;
    float match;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect expected;  // pixels
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

// Builds canvas, panel and element for one row and compares the four edges of the element's
// rectangle. The panel in between means that anchors are tested against a parent that neither
// starts at the origin nor fills the screen.
TEST_P(LayoutTest, ElementLandsWhereItsAnchorsSay) {
    registerUiTypes();
    const LayoutCase& c = GetParam();
    Engine engine{test::headlessConfig()};
    engine.system<Screen>().setSize(c.screenW, c.screenH);
    auto& canvasObject = engine.createObject("Canvas");
    auto& canvas = canvasObject.addComponent<Canvas>();
    canvas.referenceResolution = {1920.f, 1080.f};
    // 0 scales by the width ratio and 1 by the height ratio. The rows at 0.5 keep the reference
    // shape, where both ratios are equal, so they don't test how the two are blended.
    canvas.matchWidthOrHeight = c.match;
    // A panel stretched over the canvas with a margin of 100 units, then the element in it.
    auto& panel = engine.createObject("Panel", &canvasObject).addComponent<RectTransform>();
    panel.stretchToParent();
    // On a stretched axis sizeDelta is added to the parent's size: 1920 - 200 = 1720 units,
    // centred, which leaves 100 on each side.
    panel.sizeDelta = Vec2(-200.f);
    auto& rt = engine.createObject("Element", &panel.gameObject()).addComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    // Asked for straight after building, with no engine step, so the rectangle has to be worked
    // out from the current fields.
    const auto rect = rt.screenRect();
    // The rectangle is optional. A fatal check here keeps the comparisons below from reading an
    // empty one.
    ASSERT_TRUE(rect.has_value());
    EXPECT_NEAR(rect->min.x, c.expected.min.x, 0.01f);
    EXPECT_NEAR(rect->min.y, c.expected.min.y, 0.01f);
    EXPECT_NEAR(rect->max.x, c.expected.max.x, 0.01f);
    EXPECT_NEAR(rect->max.y, c.expected.max.y, 0.01f);
}

// Y grows upwards. TopRightCorner: the anchor is the panel's corner (1820, 980), the offset moves
// it to (1810, 970), and a pivot of (1, 1) makes the box reach left and down from there to (1610,
// 870). StretchedBottomBar: 1720 - 40 = 1680 wide about x = 960 gives 120..1800, and it starts 20
// above the panel's bottom at 100. WideMatchHeight: the panel ends at 2520 - 100 = 2420, which is
// the box's right edge. WideMatchWidth: the margin and the size are both 100 units, so the box
// runs from 131.25 to 262.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    testing::Values(
        // At the reference size one unit is one pixel; the panel spans 100..1820 x 100..980.
        LayoutCase{"CentredBox",
                   1920,
                   1080,
                   0.5f,
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {200, 100},
                   {{860, 490}, {1060, 590}}},
        LayoutCase{"TopRightCorner",
                   1920,
                   1080,
                   0.5f,
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -10},
                   {200, 100},
                   {{1610, 870}, {1810, 970}}},
        LayoutCase{"StretchedBottomBar",
                   1920,
                   1080,
                   0.5f,
                   {0, 0},
                   {1, 0},
                   {0.5f, 0},
                   {0, 20},
                   {-40, 60},
                   {{120, 120}, {1800, 180}}},
        // Half the size: everything halves.
        LayoutCase{"HalfScreen",
                   960,
                   540,
                   0.5f,
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -10},
                   {200, 100},
                   {{805, 435}, {905, 485}}},
        // A wider screen matched on height: scale 1, the canvas is 2520 units wide.
        LayoutCase{"WideMatchHeight",
                   2520,
                   1080,
                   1.f,
                   {1, 0.5f},
                   {1, 0.5f},
                   {1, 0.5f},
                   {0, 0},
                   {200, 100},
                   {{2220, 490}, {2420, 590}}},
        // The same matched on width: scale 2520/1920 = 1.3125.
        LayoutCase{"WideMatchWidth",
                   2520,
                   1080,
                   0.f,
                   {0, 0},
                   {0, 0},
                   {0, 0},
                   {0, 0},
                   {100, 100},
                   {{131.25f, 131.25f}, {262.5f, 262.5f}}}),
    [](const testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

TEST(UiLayout, ScaleShrinksAboutThePivotAndCarriesToChildren) {
    registerUiTypes();
    Engine engine{test::headlessConfig()};
    auto& canvasObject = engine.createObject("Canvas");
    // One unit is one pixel here, so the numbers below depend only on the button's own scale.
    canvasObject.addComponent<Canvas>().scaleMode = CanvasScaleMode::ConstantPixelSize;
    // A 200 x 100 button centred on (400, 300), popped down to half its size.
    auto& button = engine.createObject("Button", &canvasObject);
    auto& rt = button.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0.f);
    rt.anchoredPosition = Vec2(400.f, 300.f);
    rt.sizeDelta = Vec2(200.f, 100.f);
    // The scale is set on the transform and leaves sizeDelta alone. The box stays centred on (400,
    // 300) and measures 100 x 50 pixels: 350..450 x 275..325.
    button.transform().setLocalScale(Vec3(0.5f, 0.5f, 1.f));
    auto& label = engine.createObject("Label", &button).addComponent<RectTransform>();
    label.stretchToParent();
    // In the button's units the label is 180 x 80. Under the button's half scale that is 90 x 40
    // pixels, and the margin of 10 shows as 5.
    label.sizeDelta = Vec2(-20.f, -20.f);  // a 10-unit margin
    EXPECT_EQ(rt.screenRect(), (UiRect{{350, 275}, {450, 325}}));
    EXPECT_EQ(label.screenRect(), (UiRect{{355, 280}, {445, 320}}));
}

TEST(UiLayout, ATurnGoesRoundThePivotThroughTheParentsScaleAndLeavesTheLayoutUpright) {
    registerUiTypes();
    Engine engine{test::headlessConfig()};
    auto& canvas = test::pixelCanvas(engine);
    // A 200 x 200 panel at (100, 100) stretched to twice its width about its corner, holding
    // a 20 x 10 bar at its centre turned a quarter round.
    auto& panel = test::box(engine, "Panel", canvas.gameObject(), 100.f, 100.f, 200.f, 200.f);
    // Only x is stretched, so the order of turning and scaling shows in the result; with an even
    // scale both orders would give the same corners. The panel now covers 100..500 x 100..300 and
    // its centre is (300, 200).
    panel.transform().setLocalScale(Vec3(2.f, 1.f, 1.f));
    auto& bar = engine.createObject("Bar", &panel);
    auto& rt = bar.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0.5f);
    rt.sizeDelta = Vec2(20.f, 10.f);
    bar.transform().setLocalEulerAngles({0.f, 0.f, 90.f});
    // The quarter turn is left out of this rectangle: 20 x 10 units under the panel's stretch are
    // 40 x 10 pixels about (300, 200).
    EXPECT_EQ(rt.screenRect(), (UiRect{{280, 195}, {320, 205}})) << "the layout stays upright";
    const auto frame = rt.screenFrame();
    ASSERT_TRUE(frame && frame->turned);
    // Turned in the panel's own units, then stretched with it: 10 x 20 units, 20 x 20 pixels.
    // (Turned in screen pixels it would come out 10 x 40.)
    struct Corner {
        Vec2 upright, drawn;
    } corners[] = {{{280, 195}, {310, 190}}, {{320, 205}, {290, 210}}, {{300, 200}, {300, 200}}};
    // Take (280, 195): it lies (-20, -5) pixels from the pivot, which is (-10, -5) in the panel's
    // units. A quarter turn anticlockwise makes that (5, -10), and stretching it again gives (10,
    // -10), so it is drawn at (310, 190). The last entry is the pivot itself, which must not move.
    for (const Corner& c : corners) {
        const Vec2 at = frame->drawnAt(c.upright);
        EXPECT_NEAR(at.x, c.drawn.x, 1e-3f) << c.upright.x << ", " << c.upright.y;
        EXPECT_NEAR(at.y, c.drawn.y, 1e-3f) << c.upright.x << ", " << c.upright.y;
    }
    bar.transform().setLocalEulerAngles({0.f, 0.f, 0.f});
    EXPECT_FALSE(rt.screenFrame()->turned) << "back upright, it draws as laid out";
}

TEST(UiLayout, DrawListPutsHigherCanvasesLastAndCombinesGroupOpacity) {
    registerUiTypes();
    Engine engine{test::headlessConfig()};
    // Makes a canvas with one image stretched over it and returns the canvas object, so that the
    // test can add groups or change the render mode afterwards.
    auto make = [&](const char* name, int order) -> GameObject& {
        auto& o = engine.createObject(name);
        o.addComponent<Canvas>().sortingOrder = order;
        auto& img = engine.createObject(std::string(name) + "Image", &o);
        img.addComponent<RectTransform>().stretchToParent();
        img.addComponent<Image>();
        return o;
    };
    // Made first although it has to be drawn after Bottom, so the order of creation alone can't
    // produce the expected list.
    make("Top", 10);
    auto& bottom = make("Bottom", 0);
    auto& world = make("World", 20);
    // With an order of 20 this canvas would come last in the list. The count of two below shows
    // that a world-space canvas is left out of it.
    test::require<Canvas>(world).renderMode = CanvasRenderMode::WorldSpace;
    bottom.addComponent<CanvasGroup>().alpha = 0.5f;
    // One group on the canvas and one on its image multiply: 0.5 x 0.5 = 0.25.
    bottom.child(0)->addComponent<CanvasGroup>().alpha = 0.5f;
    const auto items = engine.system<UiSystem>().drawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic->gameObject().name(), "BottomImage");
    EXPECT_FLOAT_EQ(items[0].groupAlpha, 0.25f);
    EXPECT_EQ(items[1].graphic->gameObject().name(), "TopImage");
    EXPECT_EQ(items[1].screenRect, (UiRect{{0, 0}, {1280, 720}}));
}

}  // namespace
}  // namespace hw
