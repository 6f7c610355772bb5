// Press, hold and release through the UI's pointer path, as scripted presses (headless) and
// the window's mouse deliver them: a hold button acts for as long as it is held and lets go
// when the press ends or it is switched off; a plain button still gets its click from a
// release over it; the steering wheel turns with a drag round its centre.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/ScriptedPointer.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/SteeringWheelControl.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistration.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Stands in for whatever a control would drive. It writes down each call in order, so a test can
// see a repeated or missing event as well as a wrong one.
class Pedal : public Component {
public:
    std::vector<std::string> log;
    // One operation serves both ends of a hold: the scene text binds it to onPress with true and
    // to onRelease with false.
    void Down(bool down) { log.push_back(down ? "down" : "up"); }
    void Hit() { log.push_back("click"); }
};

// SetUp calls this for every test, but the type registry is shared by the whole process, so the
// flag lets the registration run just once. The operation names given here are the ones that the
// scene text refers to.
void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerUiTypes();
    registerPhysicsTypes();
    registerVehicleTypes();
    TypeRegistry::instance().component<Pedal>("Pedal").op("Down", &Pedal::Down).op("Hit", &Pedal::Hit);
}

// A pedal at the lower right, a plain button at the top, a steering wheel at the lower left
// of a 1920 x 1080 layout (the headless screen is 1280 x 720).
const char* kControls = R"({"objects": [
  {"name": "Pedal", "components": [{"type": "Pedal"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}],
   "children": [
     {"name": "Gas", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.8, 0.2], "anchorMax": [0.8, 0.2], "sizeDelta": [200, 200]}},
        {"type": "Image"},
        {"type": "HoldButton", "fields": {
           "onPress": [{"object": "Pedal", "component": "Pedal", "op": "Down", "arg": true}],
           "onRelease": [{"object": "Pedal", "component": "Pedal", "op": "Down", "arg": false}]}}]},
     {"name": "Ok", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.8], "anchorMax": [0.5, 0.8], "sizeDelta": [300, 100]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"object": "Pedal", "component": "Pedal", "op": "Hit"}]}}]},
     {"name": "Wheel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.2, 0.3], "anchorMax": [0.2, 0.3], "sizeDelta": [400, 400]}},
        {"type": "Image"},
        {"type": "SteeringWheelControl"}]}]}
]})";

// GoogleTest makes a new fixture for each test, so every test has its own engine, with the clock
// and the log starting afresh.
class PointerPress : public testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        std::string error;
        // The types have to be registered by now, since the scene names its components by type. A
        // fatal failure here also keeps the test body from running with a null pedal.
        ASSERT_TRUE(loadSceneText(engine, kControls, error)) << error;
        engine.step();
        pedal = engine.findObjectOfType<Pedal>();
    }
    // Steps until `seconds` of real time have passed since the start.
    void runTo(double seconds) {
        while (engine.time().realTime() < seconds - 1e-9) engine.step();
    }
    // Dereferences the result without a check, so the path has to exist in the scene.
    GameObject& object(const char* path) { return *engine.find(path); }

    Engine engine{test::headlessConfig()};
    Pedal* pedal = nullptr;
};

TEST_F(PointerPress, AHeldPedalActsFromThePressToTheRelease) {
    // Pressed at 1.0 and held for 2.0 seconds, so it is released at 3.0. runTo moves in whole
    // frames and can end slightly past its mark, which is why the checks stand 0.1 seconds to
    // either side of both moments.
    engine.system<ScriptedPointer>().press("Canvas/Gas", 1.0, 2.0);
    runTo(0.9);
    EXPECT_TRUE(pedal->log.empty());
    runTo(1.1);
    EXPECT_EQ(pedal->log, std::vector<std::string>{"down"});
    EXPECT_TRUE(engine.system<UiSystem>().pressedControl() == &object("Canvas/Gas"));
    runTo(2.9);
    EXPECT_EQ(pedal->log, std::vector<std::string>{"down"}) << "held: no repeat, no release";
    runTo(3.1);
    EXPECT_EQ(pedal->log, (std::vector<std::string>{"down", "up"})) << "the release's click adds nothing";
    EXPECT_EQ(engine.system<UiSystem>().pressedControl(), nullptr);
    EXPECT_TRUE(engine.system<ScriptedPointer>().failures().empty());
}

TEST_F(PointerPress, APedalSwitchedOffWhileHeldLetsGo) {
    engine.system<ScriptedPointer>().press("Canvas/Gas", 0.5, 3.0);
    runTo(1.0);
    // Switched off in the middle of the hold, which would have lasted until 3.5. The release has
    // to arrive within the next step, without waiting for the pointer.
    object("Canvas/Gas").setActive(false);
    engine.step();
    EXPECT_EQ(pedal->log, (std::vector<std::string>{"down", "up"}));
    runTo(4.0);
    EXPECT_EQ(pedal->log.size(), 2u) << "the press's end finds it gone and adds nothing";
}

TEST_F(PointerPress, ClicksStillLandOnButtonsAndPressAHoldButtonOnce) {
    struct Case {
        const char* what;
        const char* path;
        // Points are fractions of the control's rectangle: 0.5 is its centre, and values below 0
        // or above 1 lie outside it. An x of 3 is therefore two widths past the right edge.
        Vec2 start, end;
        std::vector<std::string> log;
    } cases[] = {
        {"a press released on the button is its click", "Canvas/Ok", {0.5f, 0.5f}, {0.5f, 0.5f}, {"click"}},
        {"dragged off before the release: no click", "Canvas/Ok", {0.5f, 0.5f}, {3.f, 0.5f}, {}},
        {"a pedal pressed and dragged off still lets go",
         "Canvas/Gas",
         {0.5f, 0.5f},
         {-2.f, 0.5f},
         {"down", "up"}},
    };
    double t = 0.5;
    for (const Case& c : cases) {
        pedal->log.clear();
        // Released at t + 0.5 and read at t + 0.7, while the next case starts at t + 1.0, so no
        // two presses overlap.
        engine.system<ScriptedPointer>().press(c.path, t, 0.5, c.start, c.end);
        runTo(t + 0.7);
        EXPECT_EQ(pedal->log, c.log) << c.what;
        t += 1.0;
    }
    pedal->log.clear();
    engine.system<UiSystem>().click(object("Canvas/Gas"));
    EXPECT_EQ(pedal->log, (std::vector<std::string>{"down", "up"}))
        << "a click in code is a press and a release";
}

// An inactive control and a path that doesn't exist are reported in the same words, in the order
// of the presses. Neither reaches the pedal.
TEST_F(PointerPress, APressOnNothingActiveIsReported) {
    object("Canvas/Gas").setActive(false);
    engine.system<ScriptedPointer>().press("Canvas/Gas", 0.2, 0.5);
    engine.system<ScriptedPointer>().press("Canvas/NoSuchThing", 0.2, 0.5);
    runTo(1.0);
    EXPECT_TRUE(pedal->log.empty());
    EXPECT_EQ(engine.system<ScriptedPointer>().failures(),
              (std::vector<std::string>{"press 'Canvas/Gas' (never active)",
                                        "press 'Canvas/NoSuchThing' (never active)"}));
}

TEST_F(PointerPress, TheWheelTurnsWithADragRoundItsCentreAndComesBack) {
    auto& controls = DrivingControls::of(engine);
    controls.setControlScheme(1);
    auto* wheel = object("Canvas/Wheel").getComponent<SteeringWheelControl>();
    struct Case {
        const char* what;
        // The wheel's centre is (0.5, 0.5). From (0.5, 1) to (1, 0.5) the pointer goes from
        // straight above it to its right, a quarter turn clockwise, which counts as positive.
        Vec2 start, end;
        float angle;
    } cases[] = {
        {"top to right: a quarter turn clockwise", {0.5f, 1.f}, {1.f, 0.5f}, 90.f},
        {"top to left: a quarter turn anticlockwise", {0.5f, 1.f}, {0.f, 0.5f}, -90.f},
    };
    double t = 0.5;
    for (const Case& c : cases) {
        // Held a while after the drag so the reading is taken before the release.
        engine.system<ScriptedPointer>().press("Canvas/Wheel", t, 1.0, c.start, c.end);
        runTo(t + 0.99);
        EXPECT_NEAR(wheel->angle(), c.angle, 8.f) << c.what;
        // Steering is the angle as a share of the wheel's maximum, so it carries the same sign as
        // the turn.
        EXPECT_NEAR(controls.steer(), c.angle / wheel->maximumSteeringAngle, 0.05f) << c.what;
        runTo(t + 2.0);
        // Compared exactly: one second after the release the wheel has to rest at 0, not merely
        // close to it. The next case can then start from a centred wheel.
        EXPECT_EQ(wheel->angle(), 0.f) << c.what << ": let go, it came back";
        t += 2.0;
    }
}

}  // namespace
}  // namespace hw
