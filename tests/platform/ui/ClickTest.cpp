// Clicks: which ones reach a control, what they raise, and what a click on the screen hits.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// What scene-wired clicks call.
class Receiver : public Component {
public:
    int hits = 0;
    int total = 0;
    void Hit() { ++hits; }
    void Add(int n) { total += n; }
};

void registerTestTypes() {
    registerUiTypes();
    TypeRegistry::instance()
        .component<Receiver>("Receiver")
        .op("Hit", &Receiver::Hit)
        .op("Add", &Receiver::Add);
}

// A pause menu as a scene file would have it: the OK button's click calls two operations.
// The canvas keeps the 1920 x 1080 layout of its reference size; the headless screen is
// 1280 x 720, so the button's centre is the screen centre.
const char* kMenu = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "Receiver"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}],
   "children": [
     {"name": "Panel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "CanvasGroup"}],
      "children": [
        {"name": "Inner", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
           {"type": "CanvasGroup"}],
         "children": [
           {"name": "OkButton", "components": [
              {"type": "RectTransform", "fields": {"sizeDelta": [300, 120]}},
              {"type": "Image"},
              {"type": "Button", "fields": {"onClick": [
                 {"object": "Receiver", "component": "Receiver", "op": "Hit"},
                 {"object": "Receiver", "component": "Receiver", "op": "Add", "arg": 5}]}}],
            "children": [
              {"name": "Label", "components": [
                 {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                 {"type": "Text", "fields": {"text": "OK"}}]}]}]}]}]}]})";

class MenuClickTest : public testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, kMenu, error)) << error;
        engine.step();
        receiver = engine.find("Receiver")->getComponent<Receiver>();
        ok = engine.find("Canvas/Panel/Inner/OkButton");
        ASSERT_NE(ok, nullptr);
    }
    Engine engine{test::headlessConfig()};
    UiSystem& ui = engine.system<UiSystem>();
    Receiver* receiver = nullptr;
    GameObject* ok = nullptr;
};

TEST_F(MenuClickTest, ClickRaisesTheWiredCallsOnce) {
    ASSERT_TRUE(ui.click(*ok));
    EXPECT_EQ(receiver->hits, 1);
    EXPECT_EQ(receiver->total, 5);

    // The same through a path and through the screen: the label on top passes the click to
    // its button.
    ASSERT_TRUE(ui.clickPath("Canvas/Panel/Inner/OkButton"));
    ASSERT_TRUE(ui.clickAt({640.f, 360.f}));
    EXPECT_EQ(receiver->hits, 3);
    EXPECT_EQ(receiver->total, 15);
    EXPECT_EQ(ui.hitTest({640.f, 360.f})->gameObject().name(), "Label");
}

TEST_F(MenuClickTest, ButtonRectangleFollowsTheCanvasScale) {
    // 300 x 120 reference units at 2/3 scale: 200 x 80 pixels around the centre.
    EXPECT_TRUE(ui.clickAt({541.f, 321.f}));
    EXPECT_TRUE(ui.clickAt({739.f, 399.f}));
    EXPECT_FALSE(ui.clickAt({539.f, 360.f}));
    EXPECT_FALSE(ui.clickAt({640.f, 401.f}));
    EXPECT_EQ(receiver->hits, 2);
}

struct BlockedCase {
    const char* name;
    std::function<void(Engine&)> change;
    bool reacts;
};

void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }

class BlockedClickTest : public MenuClickTest, public testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedClickTest, ClickOnlyReachesAnActiveInteractableButton) {
    GetParam().change(engine);
    LogCapture log;
    const bool direct = ui.click(*ok);
    const bool byPath = ui.clickPath("Canvas/Panel/Inner/OkButton");
    const bool onScreen = ui.clickAt({640.f, 360.f});
    const int reacted = GetParam().reacts ? 3 : 0;
    EXPECT_EQ(direct, GetParam().reacts);
    EXPECT_EQ(byPath, GetParam().reacts);
    EXPECT_EQ(onScreen, GetParam().reacts);
    EXPECT_EQ(receiver->hits, reacted);
    EXPECT_EQ(receiver->total, 5 * reacted);
    // Ignored clicks are normal for bots: nothing is logged.
    EXPECT_EQ(log.lines().size(), 0u);
}

template <typename T> T& on(Engine& e, const char* path) { return test::require<T>(e, path); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedClickTest,
    testing::Values(
        BlockedCase{"OwnFlagOff",
                    [](Engine& e) { on<Button>(e, "Canvas/Panel/Inner/OkButton").interactable = false; },
                    false},
        BlockedCase{"ButtonDisabled",
                    [](Engine& e) { on<Button>(e, "Canvas/Panel/Inner/OkButton").setEnabled(false); }, false},
        BlockedCase{"ButtonInactive",
                    [](Engine& e) { e.find("Canvas/Panel/Inner/OkButton")->setActive(false); }, false},
        BlockedCase{"ParentInactive", [](Engine& e) { e.find("Canvas/Panel")->setActive(false); }, false},
        BlockedCase{"GroupNotInteractable",
                    [](Engine& e) { on<CanvasGroup>(e, "Canvas/Panel").interactable = false; }, false},
        BlockedCase{"CanvasDisabled", [](Engine& e) { on<Canvas>(e, "Canvas").setEnabled(false); }, false},
        // A switched-off group has no say; an inner group that ignores its parents shields
        // the button from the outer one.
        BlockedCase{"DisabledGroupNotInteractable",
                    [](Engine& e) {
                        auto& g = on<CanvasGroup>(e, "Canvas/Panel");
                        g.interactable = false;
                        g.setEnabled(false);
                    },
                    true},
        BlockedCase{"InnerGroupIgnoresParents",
                    [](Engine& e) {
                        on<CanvasGroup>(e, "Canvas/Panel").interactable = false;
                        on<CanvasGroup>(e, "Canvas/Panel/Inner").ignoreParentGroups = true;
                    },
                    true},
        // Opacity alone hides, it does not block.
        BlockedCase{"GroupTransparent", [](Engine& e) { on<CanvasGroup>(e, "Canvas/Panel").alpha = 0.f; },
                    true}),
    [](const testing::TestParamInfo<BlockedCase>& p) { return std::string(p.param.name); });

TEST_F(MenuClickTest, WrongPathsAreLoggedButInactiveOnesAreNot) {
    engine.find("Canvas/Panel")->setActive(false);
    LogCapture log;
    EXPECT_FALSE(ui.clickPath("Canvas/Panel/Inner/OkButton"));
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_FALSE(ui.clickPath("Canvas/Panel/Inner/NoSuchButton"));
    EXPECT_TRUE(log.contains("Canvas/Panel/Inner/NoSuchButton"));
}

TEST_F(MenuClickTest, AHandlerThatHidesItsPanelStopsTheNextClick) {
    on<Button>(engine, "Canvas/Panel/Inner/OkButton").onClick.addListener([this] {
        engine.find("Canvas/Panel")->setActive(false);
    });
    EXPECT_TRUE(ui.clickAt({640.f, 360.f}));
    EXPECT_FALSE(ui.clickAt({640.f, 360.f}));
    EXPECT_EQ(receiver->hits, 1);
}

// ---- what a click on the screen hits ----

struct HitCase {
    const char* name;
    std::function<void(Engine&)> change;
    const char* clicked;  // button that reacts; null for none
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitTest : public testing::TestWithParam<HitCase> {
protected:
    // Two overlapping buttons on a canvas, a third canvas-level button elsewhere, and a second
    // canvas holding a blocker panel that does not cover the buttons until a case moves it.
    void SetUp() override {
        registerUiTypes();
        auto& canvas = test::pixelCanvas(engine, "Main");
        for (const char* name : {"Back", "Front"}) {
            const float x = std::string(name) == "Back" ? 100.f : 150.f;
            test::imageButton(engine, name, canvas.gameObject(), x, 100.f, 100.f, 100.f)
                .onClick.addListener([this, name] { clicked.push_back(name); });
        }
        auto& popup = test::pixelCanvas(engine, "Popup", 5);
        auto& blocker = test::box(engine, "Blocker", popup.gameObject(), 600.f, 600.f, 10.f, 10.f);
        blocker.addComponent<Image>().color = Color::clear();
        engine.step();
    }
    Engine engine{test::headlessConfig()};
    std::vector<std::string> clicked;
};

TEST_P(HitTest, TheTopmostTargetTakesTheClick) {
    GetParam().change(engine);
    const bool reacted = engine.system<UiSystem>().clickAt({175.f, 150.f});  // where both buttons overlap
    if (GetParam().clicked) {
        EXPECT_TRUE(reacted);
        EXPECT_EQ(clicked, std::vector<std::string>{GetParam().clicked});
    } else {
        EXPECT_FALSE(reacted);
        EXPECT_TRUE(clicked.empty());
    }
}

void coverButtons(Engine& e) {
    auto& rt = test::require<RectTransform>(e, "Popup/Blocker");
    rt.anchoredPosition = Vec2(0.f);
    rt.sizeDelta = Vec2(1280.f, 720.f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    testing::Values(
        HitCase{"LaterSiblingIsOnTop", [](Engine&) {}, "Front"},
        HitCase{"MovedToTheBack", [](Engine& e) { e.find("Main/Front")->setSiblingIndex(0); }, "Back"},
        HitCase{"NotARaycastTarget", [](Engine& e) { on<Image>(e, "Main/Front").raycastTarget = false; },
                "Back"},
        // The top button's click is swallowed, not passed to the one below.
        HitCase{"TopNotInteractable", [](Engine& e) { on<Button>(e, "Main/Front").interactable = false; },
                nullptr},
        HitCase{"GroupLetsClicksThrough",
                [](Engine& e) { e.find("Main/Front")->addComponent<CanvasGroup>().blocksRaycasts = false; },
                "Back"},
        // An invisible panel of a higher canvas still blocks, until it stops catching clicks.
        HitCase{"BlockerOnHigherCanvas", coverButtons, nullptr},
        HitCase{"BlockerOnLowerCanvas",
                [](Engine& e) {
                    coverButtons(e);
                    on<Canvas>(e, "Popup").sortingOrder = -1;
                },
                "Front"},
        HitCase{"BlockerNotTarget",
                [](Engine& e) {
                    coverButtons(e);
                    on<Image>(e, "Popup/Blocker").raycastTarget = false;
                },
                "Front"},
        HitCase{"BlockerCanvasInactive",
                [](Engine& e) {
                    coverButtons(e);
                    e.find("Popup")->setActive(false);
                },
                "Front"},
        // A scale pop on the front button shrinks it about its corner pivot, off the point.
        HitCase{"ScaledAwayFromThePoint",
                [](Engine& e) { e.find("Main/Front")->transform().setLocalScale(Vec3(0.2f, 0.2f, 1.f)); },
                "Back"},
        // A quarter turn about its bottom-left corner swings the front button to the left of
        // the corner, off the point its upright rectangle covers.
        HitCase{"TurnedAwayFromThePoint",
                [](Engine& e) {
                    e.find("Main/Front")->transform().setLocalEulerAngles({0.f, 0.f, 90.f});
                },
                "Back"},
        // Moved right, off the point, then turned back over it: hit where it is drawn.
        HitCase{"TurnedOntoThePoint",
                [](Engine& e) {
                    test::require<RectTransform>(e, "Main/Front").anchoredPosition = Vec2(250.f, 100.f);
                    e.find("Main/Front")->transform().setLocalEulerAngles({0.f, 0.f, 90.f});
                },
                "Front"}),
    [](const testing::TestParamInfo<HitCase>& p) { return std::string(p.param.name); });

TEST(UiClick, ButtonAndToggleOnOneObjectBothHearTheClick) {
    registerUiTypes();
    Engine engine{test::headlessConfig()};
    auto& canvas = test::pixelCanvas(engine);
    auto& button = test::imageButton(engine, "Level1", canvas.gameObject(), 0, 0, 50, 50);
    auto& toggle = button.gameObject().addComponent<Toggle>();
    toggle.isOn = false;
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    engine.step();
    auto& ui = engine.system<UiSystem>();
    EXPECT_TRUE(ui.clickAt({25, 25}));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle.isOn);

    // A locked level: only the toggle is switched off; the button still takes the click.
    toggle.interactable = false;
    EXPECT_TRUE(ui.click(button.gameObject()));
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(toggle.isOn);

    LogCapture log;
    auto& plain = engine.createObject("Plain", &canvas.gameObject());
    EXPECT_FALSE(ui.click(plain));
    EXPECT_TRUE(log.contains("no control"));
}

}  // namespace
}  // namespace hw
