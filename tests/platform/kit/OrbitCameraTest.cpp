// The showroom camera: dragging orbits the current target at its distance, scrolling zooms
// within limits, switching the target moves the orbit, and UI keeps its clicks.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/kit/KitTypes.h"
#include "platform/kit/OrbitCamera.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// A mouse held down and moved by the test, frame by frame.
class TestMouse final : public InputSource {
public:
    bool held = false;
    Vec2 position{0.f};
    Vec2 delta{0.f};
    float scroll = 0.f;
    void sample(InputFrame& frame, double, uint64_t) override {
        frame = InputFrame{};
        if (held) frame.mouseHeld.insert(MouseButton::Left);
        frame.mousePosition = position;
        frame.mouseDelta = delta;
        frame.scroll = scroll;
    }
};

class OrbitCameraTest : public testing::Test {
protected:
    void SetUp() override {
        registerKitTypes();
        engine.system<Input>().setSource(mouse);
        truckA = &engine.createObject("TruckA");
        truckB = &engine.createObject("TruckB");
        truckB->transform().setPosition(Vec3(30, 0, 0));
        camera = &engine.createObject("ShowroomCamera");
        camera->transform().setPosition(Vec3(0, 0, -10));
        orbit = &camera->addComponent<OrbitCamera>();
        orbit->target = truckA;
        orbit->minPitch = -80.f;
        engine.step();
    }
    // Drags for `frames` frames by `perFrame` pixels, then lets go.
    void drag(Vec2 perFrame, int frames, Vec2 at = {640, 360}) {
        mouse->position = at;
        mouse->held = true;
        mouse->delta = Vec2(0.f);
        engine.step();  // press
        mouse->delta = perFrame;
        engine.runFrames(uint64_t(frames));
        mouse->held = false;
        mouse->delta = Vec2(0.f);
        engine.step();
    }
    float distanceTo(const GameObject* o) const {
        return glm::length(camera->transform().position() - o->transform().position());
    }
    // How straight the camera looks at the object (1: dead on).
    float aimAt(const GameObject* o) const {
        return glm::dot(camera->transform().forward(),
                        glm::normalize(o->transform().position() - camera->transform().position()));
    }

    Engine engine{test::headlessConfig()};
    std::shared_ptr<TestMouse> mouse = std::make_shared<TestMouse>();
    GameObject* truckA = nullptr;
    GameObject* truckB = nullptr;
    GameObject* camera = nullptr;
    OrbitCamera* orbit = nullptr;
};

TEST_F(OrbitCameraTest, StillMouseLeavesTheCameraAlone) {
    camera->transform().setPosition(Vec3(3, 4, 5));  // code (a tween) placing the camera
    engine.runFrames(10);
    EXPECT_EQ(camera->transform().position(), Vec3(3, 4, 5));
}

TEST_F(OrbitCameraTest, DragOrbitsTheTargetAtItsDistance) {
    drag({10.f, 0.f}, 30);  // 30 x 10 px x 0.3 degrees: 90 degrees round
    EXPECT_NEAR(distanceTo(truckA), 10.f, 1e-3f);
    EXPECT_NEAR(aimAt(truckA), 1.f, 1e-4f);
    EXPECT_NEAR(glm::length(camera->transform().position() - Vec3(-10, 0, 0)), 0.f, 1e-3f);

    // Upward and downward drags stop at the pitch limits.
    drag({0.f, -50.f}, 30);
    EXPECT_NEAR(orbit->pitch(), orbit->maxPitch, 1e-3f);
    drag({0.f, 50.f}, 60);
    EXPECT_NEAR(orbit->pitch(), orbit->minPitch, 1e-3f);
    EXPECT_NEAR(distanceTo(truckA), 10.f, 1e-3f);
}

TEST_F(OrbitCameraTest, ScrollZoomsWithinLimits) {
    mouse->scroll = 3.f;
    engine.step();
    EXPECT_NEAR(distanceTo(truckA), 7.f, 1e-3f);
    engine.runFrames(10);
    EXPECT_NEAR(distanceTo(truckA), orbit->minDistance, 1e-3f);
    mouse->scroll = -100.f;
    engine.step();
    EXPECT_NEAR(distanceTo(truckA), orbit->maxDistance, 1e-3f);
    EXPECT_NEAR(aimAt(truckA), 1.f, 1e-4f);
}

TEST_F(OrbitCameraTest, NewTargetIsOrbitedFromWhereTheCameraIs) {
    drag({10.f, 0.f}, 30);  // on A's orbit first
    orbit->setTarget(truckB);
    const float before = distanceTo(truckB);
    const Vec3 start = camera->transform().position();
    drag({5.f, 2.f}, 20);
    EXPECT_GT(glm::length(camera->transform().position() - start), 5.f);
    EXPECT_NEAR(distanceTo(truckB), before, 1e-3f);
    EXPECT_NEAR(aimAt(truckB), 1.f, 1e-4f);

    // Moved by other code (the showroom's camera glide) in between, the next drag starts
    // from the new place.
    camera->transform().setPosition(truckB->transform().position() + Vec3(0, 0, -6));
    drag({3.f, 0.f}, 10);
    EXPECT_NEAR(distanceTo(truckB), 6.f, 1e-3f);
}

TEST_F(OrbitCameraTest, CameraOnTheTargetTurnsWhereItStands) {
    // The showroom sets a camera spot as the target and glides the camera onto it.
    auto& spot = engine.createObject("Spot");
    spot.transform().setPosition(Vec3(5, 2, 5));
    orbit->setTarget(&spot);
    camera->transform().setPosition(Vec3(5, 2, 5));
    const Vec3 before = camera->transform().forward();
    drag({10.f, 0.f}, 10);
    EXPECT_NEAR(glm::length(camera->transform().position() - Vec3(5, 2, 5)), 0.f, 1e-4f);
    EXPECT_LT(glm::dot(camera->transform().forward(), before), 0.99f);
}

TEST_F(OrbitCameraTest, DragsStartingOnAButtonAreLeftToTheUi) {
    auto& canvas = test::pixelCanvas(engine);
    test::imageButton(engine, "Next", canvas.gameObject(), 600, 320, 80, 80);
    engine.system<UiSystem>();
    const Vec3 start = camera->transform().position();
    drag({10.f, 0.f}, 10, {640, 360});
    EXPECT_EQ(camera->transform().position(), start);
    drag({10.f, 0.f}, 10, {100, 100});
    EXPECT_NE(camera->transform().position(), start);
}

}  // namespace
}  // namespace hw
