// The layout check on small pixel canvases: each kind of fault is caught, and the look-alikes
// that are not faults (a modal panel over the controls below, a label under an opaque cover,
// dark text on a light panel over a dark scene) pass.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/capture/PixelImage.h"
#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

using test::box;
using test::imageButton;
using test::pixelCanvas;

// Opaque, so the scene behind never shows through it, and dark enough that the default white label
// stands at roughly 17:1 against it. Cases that use it under white text are therefore about size
// or position, not contrast.
constexpr Color kDark{0.1f, 0.1f, 0.15f, 1.f};

// Hangs a Text on a new box under the parent. The position is relative to that parent: labels
// inside a panel start at 0, 0 and repeat the panel's size to fill it. With no size or colour
// given, the text is white at 24.
Text& label(Engine& engine, GameObject& parent, const std::string& name, const std::string& text, float x,
            float y, float w, float h, int size = 24, Color color = Color::white()) {
    auto& t = box(engine, name, parent, x, y, w, h).addComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.alignment = TextAnchor::MiddleCenter;
    return t;
}

// A plain coloured rectangle, with no button on it. It returns the object rather than the image,
// so that a case can hang labels, buttons or a CanvasGroup under it.
GameObject& panel(Engine& engine, GameObject& parent, const std::string& name, float x, float y, float w,
                  float h, Color color) {
    auto& o = box(engine, name, parent, x, y, w, h);
    o.addComponent<Image>().color = color;
    return o;
}

// Only these two parts of a fault are compared in the table; its wording is left to the scale test
// at the end.
struct Expected {
    LayoutFaultKind kind;
    std::string path;
};

struct LayoutCase {
    const char* name;
    // Builds under a pixel canvas ("Canvas") on the 1280 x 720 headless screen.
    std::function<void(Engine&, GameObject& canvas)> build;
    // Order counts, because the test compares index by index. An empty list means that the layout
    // has to pass with no fault at all.
    std::vector<Expected> faults;
    Color scene = Color::black();  // what the 3D picture behind the UI shows
};

// Found by GoogleTest through the namespace of LayoutCase. Without it a failing case would be
// shown as raw bytes, since the struct has no printable form of its own.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ScreenLayoutCheck : public testing::TestWithParam<LayoutCase> {};

// Each case gets a fresh engine and canvas, runs its builder, steps one frame and hands the result
// to checkLayout. Both the number of faults and their order have to match, so an extra fault fails
// a case just as a missed one does.
TEST_P(ScreenLayoutCheck, FindsExactlyTheFaultsOfTheFixture) {
    registerUiTypes();
    Engine engine{test::headlessConfig()};
    GameObject& canvas = pixelCanvas(engine).gameObject();
    GetParam().build(engine, canvas);
    engine.step();
    // The picture has the screen's 16:9 shape but is far smaller. It is filled with a single
    // colour, so it makes no difference which pixel lies behind a given text. The options hold
    // only its address, so it has to outlive the check.
    PixelImage scene(32, 18);
    scene.fill(GetParam().scene);
    LayoutCheckOptions options;
    options.scene = &scene;
    const std::vector<LayoutFault> faults = checkLayout(engine, options);
    std::string all;
    for (const LayoutFault& f : faults) all += describe(f) + "\n";
    // Fatal on purpose: the loop below indexes the expected list by the number of faults found,
    // and would read past its end if more were found than expected.
    ASSERT_EQ(faults.size(), GetParam().faults.size()) << all;
    for (size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(faults[i].kind, GetParam().faults[i].kind) << all;
        EXPECT_EQ(faults[i].path, GetParam().faults[i].path) << all;
    }
}

// Within a case the order of building matters: a sibling built later is drawn over the earlier
// ones, which is how the covers, veils and modals below come to lie on top.
const LayoutCase kCases[] = {
    {"FittingLabelOnDarkPanel",
     [](Engine& e, GameObject& c) {
         GameObject& p = panel(e, c, "Panel", 100, 100, 400, 200, kDark);
         label(e, p, "Title", "Level failed", 0, 0, 400, 200, 40);
     },
     {}},
    {"WordWiderThanItsButton",
     [](Engine& e, GameObject& c) {
         auto& b = imageButton(e, "Indicator", c, 100, 100, 80, 60);
         b.getComponent<Image>()->color = kDark;
         // A single word offers no place to wrap, so it has to fit the 80 units whole. The fault
         // names the label, not the button that holds it.
         label(e, b.gameObject(), "Label", "Indicator", 0, 0, 80, 60, 24);
     },
     {{LayoutFaultKind::TextOverflow, "Canvas/Indicator/Label"}}},
    {"CaptionThatWrapsIntoTooManyLines",
     [](Engine& e, GameObject& c) {
         auto& b = imageButton(e, "Horn", c, 100, 100, 90, 60);
         b.getComponent<Image>()->color = kDark;
         // Broken at both spaces the caption takes three lines, at least 72 units of type in a box
         // 60 high.
         label(e, b.gameObject(), "Label", "Train horn (ad)", 0, 0, 90, 60, 24);
     },
     {{LayoutFaultKind::TextOverflow, "Canvas/Horn/Label"}}},
    {"CaptionThatWrapsOntoTwoLinesAndFits",
     [](Engine& e, GameObject& c) {
         auto& b = imageButton(e, "Horn", c, 100, 100, 150, 70);
         b.getComponent<Image>()->color = kDark;
         // The same caption with room for two lines: 48 units of type, which leaves 22 of the 70
         // for line spacing.
         label(e, b.gameObject(), "Label", "Train horn (ad)", 0, 0, 150, 70, 24);
     },
     {}},
    {"WrappedLinesTallerThanTheBox",
     [](Engine& e, GameObject& c) {
         GameObject& p = panel(e, c, "Panel", 100, 100, 300, 200, kDark);
         // The text is held to its own box, not to the panel. The panel has 200 units of height to
         // spare, but the box has 40, and two lines of 24 already need 48.
         label(e, p, "Text", "one two three four five six seven eight nine ten", 0, 0, 300, 40, 24);
     },
     {{LayoutFaultKind::TextOverflow, "Canvas/Panel/Text"}}},
    {"WrappedLinesThatFit",
     [](Engine& e, GameObject& c) {
         GameObject& p = panel(e, c, "Panel", 100, 100, 300, 200, kDark);
         label(e, p, "Text", "one two three four five six", 0, 0, 300, 200, 24);
     },
     {}},
    {"OverlappingButtons",
     [](Engine& e, GameObject& c) {
         // A covers 100..300 x 100..180 and B covers 250..450 x 150..230, so they share a patch of
         // 50 x 30. The pair gives one fault, under the name of the button built first.
         imageButton(e, "A", c, 100, 100, 200, 80).getComponent<Image>()->color = kDark;
         imageButton(e, "B", c, 250, 150, 200, 80).getComponent<Image>()->color = kDark;
     },
     {{LayoutFaultKind::ControlsOverlap, "Canvas/A"}}},
    {"ButtonsThatTouchOnlyAtAnEdge",
     [](Engine& e, GameObject& c) {
         // A ends at x = 300, exactly where B begins, so the shared area has no width.
         imageButton(e, "A", c, 100, 100, 200, 80);
         imageButton(e, "B", c, 300, 100, 200, 80);
     },
     {}},
    {"OverlapOfAButtonThatTakesNoClicks",
     [](Engine& e, GameObject& c) {
         imageButton(e, "A", c, 100, 100, 200, 80);
         // Same rectangles as in OverlappingButtons. Only the switched-off button differs, so this
         // case fails if the check stops looking at interactable.
         imageButton(e, "B", c, 250, 150, 200, 80).interactable = false;
     },
     {}},
    {"ModalPanelOverTheButtonsBelow",
     [](Engine& e, GameObject& c) {
         // Hud and Ok share 150..300 x 120..180 and both take clicks. What keeps them from
         // counting as an overlap is the full-screen panel drawn between them.
         imageButton(e, "Hud", c, 100, 100, 200, 80);
         GameObject& modal = panel(e, c, "Modal", 0, 0, 1280, 720, Color{0, 0, 0, 0.8f});
         imageButton(e, "Ok", modal, 150, 120, 200, 80);
     },
     {}},
    {"ButtonPartlyOffTheLeftEdge",
     [](Engine& e, GameObject& c) { imageButton(e, "Pause", c, -40, 600, 100, 100); },
     {{LayoutFaultKind::OffScreen, "Canvas/Pause"}}},
    {"InvisibleImageBeyondTheEdge",
     [](Engine& e, GameObject& c) {
         // It reaches x = 1500 and y = 900 on a 1280 x 720 screen, but with an alpha of 0 there is
         // nothing to see cut off.
         panel(e, c, "Ghost", 1200, 600, 300, 300, Color{1, 1, 1, 0});
     },
     {}},
    {"FullScreenBackdropIsOnScreen",
     [](Engine& e, GameObject& c) { panel(e, c, "Backdrop", 0, 0, 1280, 720, kDark); },
     {}},
    {"GreyTextOnWhite",
     [](Engine& e, GameObject& c) {
         GameObject& p = panel(e, c, "Panel", 100, 100, 400, 200, Color::white());
         // Grey 0.6 on white comes to about 2.85:1.
         label(e, p, "Text", "Coins", 0, 0, 400, 200, 30, Color{0.6f, 0.6f, 0.6f, 1});
     },
     {{LayoutFaultKind::LowContrast, "Canvas/Panel/Text"}}},
    {"WhiteTextOnATranslucentPanelOverABrightScene",
     [](Engine& e, GameObject& c) {
         // Black at 0.3 lets 70% of the scene through: 0.9 behind it becomes 0.63, and white on
         // that is only about 2.6:1.
         GameObject& p = panel(e, c, "Panel", 100, 100, 400, 200, Color{0, 0, 0, 0.3f});
         label(e, p, "Text", "Paused", 0, 0, 400, 200, 30);
     },
     {{LayoutFaultKind::LowContrast, "Canvas/Panel/Text"}},
     Color{0.9f, 0.9f, 0.9f, 1}},
    {"WhiteTextOnTheSamePanelOverADarkScene",
     [](Engine& e, GameObject& c) {
         // Identical to the case before except for the scene, which stays at its default black.
         // The pair shows that the picture behind a translucent panel takes part in the contrast.
         GameObject& p = panel(e, c, "Panel", 100, 100, 400, 200, Color{0, 0, 0, 0.3f});
         label(e, p, "Text", "Paused", 0, 0, 400, 200, 30);
     },
     {}},
    {"TitleBehindAnOpaqueBoxInItsMiddle",
     [](Engine& e, GameObject& c) {
         // Title and Box are both centred on (400, 350), so the box lies over the middle of the
         // words. At an alpha of 0.9 it lets a tenth of what is below through: the red channel is
         // 0.595 over a letter and 0.505 beside it.
         GameObject& p = panel(e, c, "Panel", 100, 300, 600, 100, kDark);
         label(e, p, "Title", "Level failed", 0, 0, 600, 100, 56, Color{1, 0.3f, 0.3f, 1});
         // A lighter box over part of the title, then a translucent veil: what shows of the
         // title's red is dull against the veiled box.
         panel(e, c, "Box", 250, 320, 300, 60, Color{0.55f, 0.55f, 0.6f, 0.9f});
     },
     {{LayoutFaultKind::LowContrast, "Canvas/Panel/Title"}}},
    {"DimmingLayerDrawnOverTheText",
     [](Engine& e, GameObject& c) {
         // Without the layer, white on this panel is about 12:1. Black at 0.85 leaves 0.15 of each
         // colour, so the text drops to 0.15 and the panel to about 0.03, roughly 1.3:1.
         GameObject& p = panel(e, c, "Panel", 100, 100, 400, 200, Color{0.2f, 0.2f, 0.25f, 1});
         label(e, p, "Text", "Caption", 0, 0, 400, 200, 30);
         panel(e, c, "Dim", 0, 0, 1280, 720, Color{0, 0, 0, 0.85f});
     },
     {{LayoutFaultKind::LowContrast, "Canvas/Panel/Text"}}},
    {"ScreenBelowAModalDialogIsOutOfPlay",
     [](Engine& e, GameObject& c) {
         // Yellow on a 0.9 scene would fail for contrast if it were judged. It is left out because
         // the shade covers the whole screen and carries a button of its own, unlike the lone Fade
         // further down.
         label(e, c, "Title", "Driver profile", 100, 500, 400, 80, 40, Color{1, 0.85f, 0.2f, 1});
         GameObject& modal = panel(e, c, "Privacy", 0, 0, 1280, 720, Color{0, 0, 0, 0.75f});
         panel(e, modal, "Panel", 300, 150, 680, 400, kDark);
         imageButton(e, "Accept", modal, 500, 200, 200, 80).getComponent<Image>()->color = kDark;
     },
     {},
     Color{0.9f, 0.9f, 0.9f, 1}},
    {"ScreenBelowAModalWhoseShadeIsASiblingOfItsPanel",
     [](Engine& e, GameObject& c) {
         label(e, c, "Title", "Driver profile", 100, 500, 400, 80, 40, Color{1, 0.85f, 0.2f, 1});
         // The dialog's root draws nothing itself, and the button sits under Panel rather than
         // under the shade. Accept still lands at (500, 200), as in the case before, so only the
         // nesting differs.
         GameObject& modal = box(e, "Privacy", c, 0, 0, 1280, 720);
         panel(e, modal, "Shade", 0, 0, 1280, 720, Color{0, 0, 0, 0.75f});
         GameObject& p = panel(e, modal, "Panel", 300, 150, 680, 400, kDark);
         imageButton(e, "Accept", p, 200, 50, 200, 80).getComponent<Image>()->color = kDark;
     },
     {},
     Color{0.9f, 0.9f, 0.9f, 1}},
    {"CaptionUnderACanvasWideFadeIsStillChecked",
     [](Engine& e, GameObject& c) {
         imageButton(e, "Pause", c, 20, 620, 80, 80).getComponent<Image>()->color = kDark;
         label(e, c, "Caption", "Hitch the trailer", 300, 60, 700, 80, 34);
         // As large as a modal's shade, but with no control on it, so the screen below stays in
         // play. White under it falls to 0.2 on black, about 1.7:1.
         panel(e, c, "Fade", 0, 0, 1280, 720, Color{0, 0, 0, 0.8f});
     },
     {{LayoutFaultKind::LowContrast, "Canvas/Caption"}}},
    {"LabelFullyUnderAnOpaqueCoverIsNotShown",
     [](Engine& e, GameObject& c) {
         GameObject& p = panel(e, c, "Panel", 100, 100, 100, 40, Color::white());
         // This label would fail twice if it were judged: the text is too long for its box, and
         // 0.9 grey on white is about 1.25:1. The case passes only if hidden text is skipped
         // altogether.
         label(e, p, "Text", "far too long a label for this", 0, 0, 100, 40, 24, Color{0.9f, 0.9f, 0.9f, 1});
         panel(e, c, "Cover", 0, 0, 1280, 720, Color::black());
     },
     {}},
    {"TransparentGroupHidesItsLabel",
     [](Engine& e, GameObject& c) {
         GameObject& p = panel(e, c, "Panel", 100, 100, 100, 40, Color::white());
         // The group sits on the panel and the label is its child, so the opacity has to be
         // followed up the tree. The label itself is the faulty one from the case above.
         p.addComponent<CanvasGroup>().alpha = 0.f;
         label(e, p, "Text", "far too long a label for this", 0, 0, 100, 40, 24, Color{0.9f, 0.9f, 0.9f, 1});
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(ScreenLayoutFixtures, ScreenLayoutCheck, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LayoutCase>& p) {
                             // GoogleTest makes this part of the test's name, so a case name may
                             // hold only letters, digits and underscores and has to be unique in
                             // the table.
                             return std::string(p.param.name);
                         });

TEST(ScreenLayoutContrast, RatiosOfKnownPairs) {
    EXPECT_NEAR(contrastRatio(Color::black(), Color::white()), 21.f, 0.01f);
    EXPECT_NEAR(contrastRatio(Color::white(), Color::black()), 21.f, 0.01f);
    EXPECT_NEAR(contrastRatio(Color{0.5f, 0.5f, 0.5f, 1}, Color{0.5f, 0.5f, 0.5f, 1}), 1.f, 1e-4f);
    // #777777 on white is the classic just-failing grey (4.48:1).
    const float g = float(0x77) / 255.f;
    EXPECT_NEAR(contrastRatio(Color{g, g, g, 1}, Color::white()), 4.48f, 0.02f);
}

TEST(ScreenLayoutCheckScale, ALabelThatFitsAtOneSizeOverflowsWhenTheCanvasShrinksItsBox) {
    // A constant-pixel canvas keeps the font at its size while a stretched box shrinks with
    // the screen: the same label passes at 1280 wide, wraps onto two lines at 640 and fails
    // at 480, where its longest word no longer fits.
    registerUiTypes();
    Engine engine{test::headlessConfig()};
    GameObject& canvas = pixelCanvas(engine).gameObject();
    auto& o = engine.createObject("Wide", &canvas);
    auto& rt = o.addComponent<RectTransform>();
    // The anchors span 0.4 of the width and 0.2 of the height, and a zero sizeDelta adds nothing
    // to that. The box is 512 units wide at 1280, 256 at 640 and 192 at 480, and 144 high
    // throughout.
    rt.anchorMin = {0.3f, 0.4f};
    rt.anchorMax = {0.7f, 0.6f};
    rt.sizeDelta = Vec2(0.f);
    auto& t = o.addComponent<Text>();
    t.text = "Loading advertisement";
    t.fontSize = 34;
    t.color = Color::white();
    t.alignment = TextAnchor::MiddleCenter;
    engine.step();
    EXPECT_TRUE(checkLayout(engine).empty());
    // No frame is stepped after the resize, so the check has to work from the new screen size by
    // itself.
    engine.system<Screen>().setSize(640, 720);
    EXPECT_TRUE(checkLayout(engine).empty());
    engine.system<Screen>().setSize(480, 720);
    const auto faults = checkLayout(engine);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].kind, LayoutFaultKind::TextOverflow);
    // Matches the start of the message only, so any details after the quoted text can change
    // without failing the test.
    EXPECT_NE(describe(faults[0]).find("Canvas/Wide: text overflow: \"Loading advertisement\""),
              std::string::npos)
        << describe(faults[0]);
}

}  // namespace
}  // namespace hw
