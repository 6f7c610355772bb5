// The driving screen's on-screen controls on a small pixel canvas: the saved scheme picks
// what shows, a pointer held on a pedal, an arrow or the wheel drives, and the controls leave
// with the driving HUD. Then on GamePlay: the stored scheme's controls show after the
// hand-back.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Setup.h"
#include "gameplay/GameController.h"
#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/DrivingControls.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// A finger (the mouse): held or not, somewhere on the screen.
class Pointer final : public InputSource {
public:
    bool held = false;
    // In canvas pixels as well as screen pixels, because the test canvases use a constant pixel
    // size.
    Vec2 at{0.f};
    void sample(InputFrame& frame, double, uint64_t) override {
        // The position below is reported with the button up too, so a release and a move can
        // arrive in the same frame.
        if (held) frame.mouseHeld.insert(MouseButton::Left);
        frame.mousePosition = at;
    }
};

// Builds the JSON of one UI object. Anchors and pivot are 0, so x and y place its low corner
// relative to the parent's low corner. `extra` is pasted straight after the Image component and
// must begin with a comma; `children` must be a complete JSON array.
std::string box(const std::string& name, float x, float y, float w, float h, const std::string& extra = "",
                const std::string& children = "[]", bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " +
           std::to_string(h) + R"(]}}, {"type": "Image"})" + extra + R"(], "children": )" + children + "}";
}

// Pedals at the right (gas 1100..1200 x 50..250), arrows at the left (left 50..150, right
// 200..300, y 50..150), the wheel at the left (50..350 x 50..350), on a canvas of screen pixels.
std::string scene() {
    const std::string t = "/Drive/Touch";
    // Offsets add to the parent's corner at (1050, 50): gas spans x 1150..1250 and brake, with its
    // negative offset, x 1000..1100. The tests' pointer at x 1150 is therefore on the gas pedal's
    // left edge.
    const std::string pedals = "[" + box("Gas", 100, 0, 100, 200, R"(, {"type": "Button"})") + ", " +
                               box("Brake", -50, 0, 100, 150, R"(, {"type": "Button"})") + "]";
    const std::string arrows = "[" + box("Left", 0, 0, 100, 100, R"(, {"type": "Button"})") + ", " +
                               box("Right", 150, 0, 100, 100, R"(, {"type": "Button"})") + "]";
    // The rim fills its parent, so its centre is (200, 200). It carries no Button, unlike the
    // pedals and arrows.
    const std::string wheel = "[" + box("Rim", 0, 0, 300, 300) + "]";
    // Hud is a separate root, not a parent of Touch: switching it off reaches the controls only
    // through the ShowWith field. The Wheel group starts inactive, so it shows only if something
    // switches it on for the scheme.
    return R"({"objects": [
      {"name": "Hud", "components": [{"type": "Canvas", "fields": {"scaleMode": "ConstantPixelSize"}}]},
      {"name": "Drive", "components": [{"type": "DrivingControlsPanel"}], "children": [
        {"name": "Touch", "components": [
           {"type": "Canvas", "fields": {"scaleMode": "ConstantPixelSize"}},
           {"type": "OnScreenControls", "fields": {
              "Pedals": ")" +
           t + R"(/Pedals", "Arrows": ")" + t + R"(/Arrows", "Wheel": ")" + t + R"(/Wheel",
              "Options": ")" +
           t + R"(/Options",
              "GasPedal": ")" +
           t + R"(/Pedals/Gas", "BrakePedal": ")" + t + R"(/Pedals/Brake",
              "LeftArrow": ")" +
           t + R"(/Arrows/Left", "RightArrow": ")" + t + R"(/Arrows/Right",
              "SteeringWheel": ")" +
           t + R"(/Wheel/Rim", "ShowWith": "/Hud"}}],
         "children": [)" +
           box("Pedals", 1050, 50, 200, 250, "", pedals) + ", " +
           box("Arrows", 50, 50, 300, 100, "", arrows) + ", " +
           box("Wheel", 50, 50, 300, 300, "", wheel, false) + ", " + box("Options", 500, 600, 100, 50) +
           "]}]}]}";
}

class OnScreenControlsTest : public testing::Test {
protected:
    void SetUp() override {
        // Types have to be registered before load(), which finds components by the type names in
        // the JSON.
        app::registerAllTypes();
        engine.system<Input>().setSource(pointer);
    }
    // Kept out of SetUp so that a test can store a scheme first. The one step lets the loaded
    // components run before anything is checked.
    void load() {
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, scene(), error)) << error;
        engine.step();
    }
    // Relies on find() passing over inactive objects: null means hidden, by the object's own
    // switch or a parent's.
    bool shown(const char* path) { return engine.find(path) != nullptr; }
    // Holds the pointer at a spot for a few frames (a press reaches the truck a frame later).
    void hold(Vec2 at, bool held = true) {
        // The pointer keeps this state after the call, so a second hold() elsewhere continues the
        // same press as a drag. A new press needs a hold() with `held` false in between.
        pointer->at = at;
        pointer->held = held;
        engine.step();
        engine.step();
    }
    // Declared before `controls`, whose initialiser already uses the engine.
    Engine engine{test::headlessConfig()};
    std::shared_ptr<Pointer> pointer = std::make_shared<Pointer>();
    DrivingControls& controls = DrivingControls::of(engine);
    LogCapture log;
};

// One saved value and what it should lead to. With `store` false nothing is written and `stored`
// is ignored; `scheme` is the value expected after loading.
struct SchemeCase {
    const char* name;
    bool store;
    int stored;
    int scheme;
    bool arrows, wheel;
    bool warns;
};

class OnScreenControlsScheme : public OnScreenControlsTest, public testing::WithParamInterface<SchemeCase> {};

TEST_P(OnScreenControlsScheme, TheStoredSchemePicksWhatShows) {
    // Has to come before load(), so that the value is there when the scene's components first run.
    if (GetParam().store) engine.savedState().setInt(keys::Controller, GetParam().stored);
    load();
    EXPECT_EQ(int(controls.controlScheme()), GetParam().scheme);
    // Pedals and options are expected under every scheme; only the arrows and the wheel depend on
    // it.
    EXPECT_TRUE(shown("Drive/Touch/Pedals/Gas"));
    EXPECT_TRUE(shown("Drive/Touch/Options"));
    EXPECT_EQ(shown("Drive/Touch/Arrows/Left"), GetParam().arrows);
    EXPECT_EQ(shown("Drive/Touch/Wheel/Rim"), GetParam().wheel);
    EXPECT_EQ(log.contains("saved \"Controller\" is"), GetParam().warns);
}

// A missing key acts like a stored 0, without a warning. Scheme 2 shows neither arrows nor wheel.
// Values outside 0..2 fall back to 0 and are logged: 7 gives scheme 0, arrows and a warning.
INSTANTIATE_TEST_SUITE_P(Stored, OnScreenControlsScheme,
                         testing::Values(SchemeCase{"Nothing", false, 0, 0, true, false, false},
                                         SchemeCase{"TouchButtons", true, 0, 0, true, false, false},
                                         SchemeCase{"SteeringWheel", true, 1, 1, false, true, false},
                                         SchemeCase{"Tilt", true, 2, 2, false, false, false},
                                         SchemeCase{"OutOfRange", true, 7, 0, true, false, true},
                                         SchemeCase{"Negative", true, -3, 0, true, false, true}),
                         [](const testing::TestParamInfo<SchemeCase>& p) {
                             // Becomes part of the test's name, so the case names must stay unique
                             // and free of spaces and punctuation.
                             return std::string(p.param.name);
                         });

TEST_F(OnScreenControlsTest, APointerHeldOnAPedalOrArrowDrivesUntilLetGo) {
    load();
    hold({1150, 100});
    EXPECT_EQ(controls.throttle(), 1.f);
    // Same spot with the button up: the release alone must end the throttle.
    hold({1150, 100}, false);
    EXPECT_EQ(controls.throttle(), 0.f);
    hold({1050, 100});
    EXPECT_EQ(controls.brake(), 1.f);
    // Still the press that began on the brake: an arrow takes a pointer that slides onto it,
    // without a new press.
    hold({100, 100});
    EXPECT_EQ(controls.brake(), 0.f) << "sliding off the pedal lets it go";
    EXPECT_EQ(controls.steer(), -1.f);
    hold({250, 100});
    EXPECT_EQ(controls.steer(), 1.f);
    // A spot outside every control, with the pointer still held.
    hold({640, 400});
    EXPECT_EQ(controls.steer(), 0.f);
    EXPECT_EQ(controls.throttle(), 0.f);
}

TEST_F(OnScreenControlsTest, TheWheelTurnsWithADragThatStartedOnItAndSpringsBack) {
    engine.savedState().setInt(keys::Controller, 1);
    load();
    // Pressed beside the wheel and dragged onto it: nothing.
    hold({600, 200});
    // x 350 is the rim's right edge, reached by a press that began outside it.
    hold({350, 200});
    EXPECT_EQ(controls.steer(), 0.f);
    // Ends that press; otherwise the next hold would only continue the drag that started beside
    // the wheel.
    hold({600, 200}, false);
    // Pressed at the centre (200, 200), dragged right by half the wheel's width: full lock.
    hold({200, 200});
    EXPECT_NEAR(controls.steer(), 0.f, 1e-5f);
    // 75 pixels from the press, out of the 150 that make full lock: 0.5.
    hold({275, 200});
    EXPECT_NEAR(controls.steer(), 0.5f, 1e-3f);
    // 300 pixels from the press, twice the full-lock distance, so the value has to be clamped.
    hold({500, 200});
    EXPECT_NEAR(controls.steer(), 1.f, 1e-5f) << "past the rim stays at full lock";
    float turn = engine.find("Drive/Touch/Wheel/Rim")->transform().localEulerAngles().z;
    // Euler angles may come back as 0..360, where -120 reads as 240; folding gives 240 - 360 =
    // -120.
    if (turn > 180.f) turn -= 360.f;
    EXPECT_NEAR(turn, -120.f, 0.5f) << "the picture turns clockwise, by its full lock";
    hold({500, 200}, false);
    EXPECT_EQ(controls.steer(), 0.f);
}

TEST_F(OnScreenControlsTest, ASchemeChangedWhileDrivingIsFollowedAndPressesAreLetGo) {
    load();
    hold({100, 100});
    ASSERT_EQ(controls.steer(), -1.f);
    // The pointer is still down on the left arrow when the scheme changes.
    controls.setControlScheme(1);
    engine.step();
    EXPECT_FALSE(shown("Drive/Touch/Arrows/Left"));
    EXPECT_TRUE(shown("Drive/Touch/Wheel/Rim"));
    // Steering would stay at -1 here if the arrow's press outlived the arrow.
    hold({640, 400}, false);
    EXPECT_EQ(controls.steer(), 0.f);
}

TEST_F(OnScreenControlsTest, TheControlsLeaveWithTheDrivingHud) {
    load();
    hold({1150, 100});
    ASSERT_EQ(controls.throttle(), 1.f);
    // The pointer stays on the gas pedal, so the throttle can only drop because the controls go
    // away.
    engine.find("Hud")->setActive(false);
    engine.step();
    EXPECT_FALSE(shown("Drive/Touch/Pedals"));
    EXPECT_FALSE(shown("Drive/Touch/Arrows"));
    EXPECT_FALSE(shown("Drive/Touch/Options"));
    // The throttle is checked one frame after the controls have gone.
    engine.step();
    EXPECT_EQ(controls.throttle(), 0.f) << "a pedal held as the HUD goes is let go";
}

// GamePlay: after the hand-back and the first objective, the stored scheme's controls show.
TEST(OnScreenControlsGamePlay, TheStoredSchemesControlsShowOnTheDrivingScreen) {
    for (int scheme : {0, 1}) {
        app::registerAllTypes();
        // A fresh engine for each scheme, so that no saved state or scene carries over.
        Engine engine{test::headlessConfig()};
        app::loadBuildList(engine);
        SavedState& state = engine.savedState();
        // The saved values must be in place before GamePlay loads.
        state.setInt(keys::TotalLevels, 5);
        state.setInt(keys::UnlockedLevelsCount, 1);
        state.setInt(keys::Controller, scheme);
        ASSERT_TRUE(engine.scenes().load("GamePlay"));
        auto& ui = engine.system<UiSystem>();
        auto shown = [&](const char* path) { return engine.find(path) != nullptr; };
        // The last argument is a limit in frames: 900 is 15 seconds at 60 frames a second. A
        // failed ASSERT ends the whole test, so the second scheme would not run.
        ASSERT_TRUE(test::stepUntil(
            engine, [&] { return shown("MainCanvas/SkipCSButton/SkipButton"); }, 900));
        EXPECT_FALSE(shown("DriveControls/Touch/Pedals/Gas")) << "no pedals in the cutscene";
        ASSERT_TRUE(ui.clickPath("MainCanvas/SkipCSButton/SkipButton"));
        ASSERT_TRUE(test::stepUntil(
            engine, [&] { return shown("MainCanvas/ObjectivePanel/OkButton"); }, 1200));
        ASSERT_TRUE(ui.clickPath("MainCanvas/ObjectivePanel/OkButton"));
        // The controls are awaited only after OK is clicked, with 120 frames for them to appear.
        ASSERT_TRUE(test::stepUntil(
            engine, [&] { return shown("DriveControls/Touch/Pedals/Gas"); }, 120))
            << "scheme " << scheme;
        EXPECT_EQ(shown("DriveControls/Touch/Arrows/Left"), scheme == 0) << "scheme " << scheme;
        EXPECT_EQ(shown("DriveControls/Touch/Wheel/Rim"), scheme == 1) << "scheme " << scheme;
        EXPECT_EQ(int(DrivingControls::of(engine).controlScheme()), scheme);
    }
}

}  // namespace
}  // namespace hw
