// The truck on flat ground: top speed, turning, braking, resting; its controls, wheels and
// camera.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/ChangeableWheels.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/TruckDef.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Documented stopping distance of the default truck from 45 km/h on full brake.
constexpr float kStoppingDistance45 = 15.f;

// Every engine in these tests starts from this configuration: persistState is off and all other
// fields keep their defaults.
EngineConfig config() {
    EngineConfig c;
    c.persistState = false;
    return c;
}

// GoogleTest builds a new fixture for each test, so each one gets its own engine and ground. The
// ground is laid in SetUp, while trucks are added by the test itself, which lets a test place
// obstacles first.
class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPhysicsTypes();
        auto& g = engine.createObject("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height that the
        // wheel contact checks count from. It reaches 1000 m each way, and 30 s at 75 km/h covers
        // about 625 m.
        g.transform().setPosition(Vec3(0, -0.5f, 0));
        g.addComponent<BoxCollider>().size = Vec3(2000, 1, 2000);
    }

    // With canControl off, the values given to setInputs hold over many frames, which the tests
    // rely on when they set the throttle once and then run for seconds. Tests of the player's
    // controls switch it back on.
    VehicleController& truck(float maxSpeed = 75.f) {
        TruckDef def;
        def.maxSpeed = maxSpeed;
        def.canControl = false;  // the test drives
        GameObject& t = buildTruck(engine, def);
        return test::require<VehicleController>(t);
    }

    // Runs until `until` says stop or `seconds` pass; returns the seconds run.
    template <typename F> float drive(VehicleController& v, float seconds, F&& until) {
        // One step counts as 1/60 s, so 15 seconds are 900 steps. The condition is asked after
        // each step, so at least one step has run before it can stop the drive.
        const int frames = int(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            engine.step();
            if (until(v)) return float(i + 1) / 60.f;
        }
        // Running out of time gives the same result as succeeding on the last frame. Callers
        // therefore check the speed afterwards, or compare the time with a limit shorter than
        // `seconds`.
        return seconds;
    }

    // Degrees from +Z towards +X: facing +Z is 0 and facing +X is 90. The result jumps between 180
    // and -180, so a turn has to be summed from small differences.
    float heading(const VehicleController& v) const {
        const Vec3 f = v.transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    // Destroyed together with the fixture, so references returned by truck() must not outlive the
    // test.
    Engine engine{config()};
};

// The time limit counts from the moment the throttle is applied, after the truck has settled.
struct TopSpeedCase {
    float maxSpeed;       // km/h
    float withinSeconds;  // to reach 95 % of it from rest
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failure messages then show the values instead of raw bytes.
void PrintTo(const TopSpeedCase& c, std::ostream* os) {
    *os << "maxSpeed " << testing::PrintToString(c.maxSpeed);
    *os << ", withinSeconds " << testing::PrintToString(c.withinSeconds);
}

// VehicleTest derives from plain Test, so the parameter has to come in through WithParamInterface.
class TopSpeed : public VehicleTest, public ::testing::WithParamInterface<TopSpeedCase> {};

// Full throttle is held for 30 s, well past both time limits, so the run also shows whether the
// speed creeps over the maximum after reaching it.
TEST_P(TopSpeed, ReachedFromRestAndNeverExceeded) {
    VehicleController& v = truck(GetParam().maxSpeed);
    engine.runFrames(60);  // settle on the suspension
    v.setInputs(0, 1, 0, false);
    // -1 stands for not reached yet. The earliest real time is 1/60 s, so a check for more than 0
    // tells the two apart.
    float reachedAt = -1, top = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        engine.step();
        top = std::max(top, v.speed());
        if (reachedAt < 0 && v.speed() >= 0.95f * GetParam().maxSpeed) reachedAt = float(i + 1) / 60.f;
    }
    ASSERT_GT(reachedAt, 0) << "top speed " << top;
    EXPECT_LT(reachedAt, GetParam().withinSeconds);
    // Allows 5 % of overshoot: 47.25 km/h for the 45 km/h truck and 78.75 for the 75 km/h one.
    EXPECT_LE(top, GetParam().maxSpeed * 1.05f);
    EXPECT_GT(v.transform().up().y, 0.99f);
    std::printf("[ figures  ] %.0f km/h: 95 %% after %.2f s, highest %.2f km/h\n", GetParam().maxSpeed,
                reachedAt, top);
}

INSTANTIATE_TEST_SUITE_P(Trucks, TopSpeed, ::testing::Values(TopSpeedCase{45, 10}, TopSpeedCase{75, 15}));

TEST_F(VehicleTest, FullSteeringAt30TurnsWithoutRollingOver) {
    VehicleController& v = truck(75);
    engine.runFrames(60);
    v.setInputs(0, 1, 0, false);
    // The returned time is dropped, so the assertion on the speed is what notices a truck that
    // never got to 30 km/h.
    drive(v, 15, [](VehicleController& x) { return x.speed() >= 30; });
    ASSERT_GE(v.speed(), 29.f);
    const float startHeading = heading(v);
    float lowestUp = 1, turned = 0, last = startHeading;
    // The throttle is either full or off, never the brake, so the speed swings around 30 while the
    // wheel stays at full right lock for 6 s.
    for (int i = 0; i < 60 * 6; ++i) {
        // Hold about 30 km/h with full right lock.
        v.setInputs(1, v.speed() < 30 ? 1.f : 0.f, 0, false);
        engine.step();
        lowestUp = std::min(lowestUp, v.transform().up().y);
        float h = heading(v), d = h - last;
        // Undoes the jump at 180 degrees: going from 179 to -179 gives d = -358, which becomes the
        // true step of 2. This holds as long as the truck turns less than 180 degrees in a frame.
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        turned += d;
        last = h;
    }
    // An up.y of 0.9 is a lean of about 26 degrees, and the lowest value of the whole turn counts,
    // not the last one.
    EXPECT_GT(lowestUp, 0.9f);
    EXPECT_GT(turned, 180.f);  // steering right turns clockwise seen from above (+X from +Z)
    EXPECT_GT(v.speed(), 15.f);
}

TEST_F(VehicleTest, BrakingFrom45StopsWithinTheDocumentedDistance) {
    VehicleController& v = truck(75);
    engine.runFrames(60);
    v.setInputs(0, 1, 0, false);
    drive(v, 15, [](VehicleController& x) { return x.speed() >= 45; });
    ASSERT_GE(v.speed(), 44.f);
    // Taken right before the brake goes on, so the distance leaves out the run-up. 45 km/h is 12.5
    // m/s, and stopping within 15 m needs about 5.2 m/s² on average.
    const Vec3 from = v.transform().position();
    v.setInputs(0, 0, 1, false);
    // Holding the brake at rest would start reversing: stop the clock at the standstill.
    const float took = drive(v, 10, [](VehicleController& x) { return x.forwardSpeed() < 0.15f; });
    const float distance = glm::length(v.transform().position() - from);
    EXPECT_LT(distance, kStoppingDistance45);
    EXPECT_LT(took, 4.f);
    EXPECT_GT(v.transform().up().y, 0.98f);
    std::printf("[ figures  ] 45 km/h to rest in %.2f m, %.2f s\n", distance, took);
}

TEST_F(VehicleTest, ParkedTruckKeepsStill) {
    VehicleController& v = truck(45);
    engine.runFrames(180);  // settle
    // The reference position is taken after 3 s of settling, so sinking onto the suspension does
    // not count as movement.
    const Vec3 at = v.transform().position();
    float fastest = 0;
    for (int i = 0; i < 300; ++i) {
        engine.step();
        fastest = std::max(fastest, v.speed());
    }
    EXPECT_LT(fastest, 0.1f);
    // Stricter than the speed limit alone: creeping at just under 0.1 km/h for these 5 s would
    // move the truck about 14 cm and still pass the check on `fastest`.
    EXPECT_LT(glm::length(v.transform().position() - at), 0.01f);
    EXPECT_GT(v.transform().up().y, 0.999f);
}

TEST_F(VehicleTest, StoppedEngineDoesNotDrive) {
    VehicleController& v = truck(45);
    v.engineRunning = false;
    engine.runFrames(60);
    v.setInputs(0, 1, 0, false);
    engine.runFrames(180);
    EXPECT_LT(v.speed(), 0.5f);
    // The inputs are not set again: the throttle held since before the start must move the truck
    // as soon as the engine runs.
    v.startEngine();
    engine.runFrames(180);
    EXPECT_GT(v.speed(), 10.f);
}

// Holding the brake from a standstill for 10 s must end in reverse gear, with a negative forward
// speed and the size of the speed within 5 % of reverseMaxSpeed.
TEST_F(VehicleTest, BrakeAtRestReversesUpToTheReverseSpeed) {
    VehicleController& v = truck(45);
    engine.runFrames(60);
    v.setInputs(0, 0, 1, false);
    engine.runFrames(600);
    EXPECT_TRUE(v.isReversing());
    EXPECT_LT(v.forwardSpeed(), -1.f);
    EXPECT_LE(v.speed(), v.reverseMaxSpeed * 1.05f);
}

// Which input source turns the wheel, per scheme: keyboard always, the mobile control only in
// its own scheme.
struct SchemeCase {
    // The number handed to setControlScheme: 0 takes the buttons, 1 the on-screen wheel and 2 the
    // tilt.
    int scheme;
    // Picks the input the test body feeds in. It must match one of the strings compared there, or
    // nothing steers.
    const char* source;
    // Positive is right and negative is left, with 1 as full lock. A source outside its own scheme
    // must give 0.
    float expectedSteer;
};

void PrintTo(const SchemeCase& c, std::ostream* os) {
    *os << "scheme " << testing::PrintToString(c.scheme);
    *os << ", source " << testing::PrintToString(c.source);
    *os << ", expectedSteer " << testing::PrintToString(c.expectedSteer);
}

class ControlSchemes : public VehicleTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(ControlSchemes, MapPlayerInputToTheCurrentVehicle) {
    VehicleController& v = truck(45);
    v.canControl = true;
    DrivingControls& controls = DrivingControls::of(engine);
    controls.setControlScheme(GetParam().scheme);
    ASSERT_EQ(VehicleController::current(engine), &v);
    // Held as std::string so that == compares the text and not the pointers.
    const std::string source = GetParam().source;
    if (source == "right button") controls.pressRight(true);
    if (source == "wheel") controls.setWheelAngle(-0.5f);
    if (source == "tilt") engine.system<Input>().scripted().setTilt(0.3f);
    if (source == "keyboard") engine.system<Input>().scripted().setHeld(Key::A, true);
    controls.pressGas(true);
    // A single step must carry the input through the controls into the vehicle, so the checks look
    // at both ends. Gas is pressed in every case because the throttle does not depend on the
    // scheme.
    engine.step();
    EXPECT_FLOAT_EQ(controls.steer(), GetParam().expectedSteer);
    EXPECT_FLOAT_EQ(v.steerInput, GetParam().expectedSteer);
    EXPECT_EQ(v.throttleInput, 1.f);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ControlSchemes,
                         ::testing::Values(SchemeCase{0, "right button", 1.f},
                                           SchemeCase{1, "right button", 0.f}, SchemeCase{1, "wheel", -0.5f},
                                           SchemeCase{0, "wheel", 0.f}, SchemeCase{2, "tilt", 0.5f},
                                           SchemeCase{0, "tilt", 0.f}, SchemeCase{1, "keyboard", -1.f},
                                           SchemeCase{2, "keyboard", -1.f}));

TEST_F(VehicleTest, BadControlSchemeIsIgnored) {
    DrivingControls& controls = DrivingControls::of(engine);
    controls.setControlScheme(2);
    // Scheme 2 is set first, so the check shows that the earlier choice survives a bad number.
    controls.setControlScheme(7);
    EXPECT_EQ(controls.controlScheme(), ControlScheme::Tilt);
}

TEST_F(VehicleTest, ChangeWheelsCopiesTheTemplateOntoEveryWheelMirroredOnTheRight) {
    VehicleController& v = truck(45);
    auto& list = v.gameObject().addComponent<ChangeableWheels>();
    auto& tmpl = engine.createObject("OffroadTyre");
    tmpl.setActive(false);
    // Entry 0 has no template, and choosing it must leave the present models in place. Entry 1
    // holds the real one.
    list.wheels.push_back({nullptr});
    list.wheels.push_back({&tmpl});
    v.changableWheels = &list;
    engine.runFrames(30);
    // A Ref turns false once its object is gone, which is how the end of the test sees that the
    // old models were removed.
    std::vector<Ref<GameObject>> oldModels;
    for (auto& w : v.wheels) oldModels.push_back(w.model);

    v.changeWheelsByIndex(5);  // logged, nothing changes
    v.changeWheelsByIndex(0);
    EXPECT_EQ(v.wheels[0].model, oldModels[0]);

    v.changeWheelsByIndex(1);
    // A frame passes before the checks, so the old models need not vanish within the call itself.
    engine.step();
    for (size_t i = 0; i < v.wheels.size(); ++i) {
        GameObject* m = v.wheels[i].model.get();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->name(), "OffroadTyre");
        EXPECT_EQ(m->parent(), v.wheels[i].wheel.get());
        // Mounts with a positive local x are on the right side. Their copies get an x scale of -1,
        // so the same face of the tyre points outwards on both sides.
        const bool right = v.wheels[i].wheel->transform().localPosition().x > 0;
        EXPECT_EQ(m->transform().localScale().x, right ? -1.f : 1.f);
    }
    for (const Ref<GameObject>& old : oldModels) EXPECT_FALSE(old) << "old model kept";
}

TEST_F(VehicleTest, WheelModelsFollowSpinAndSteering) {
    VehicleController& v = truck(45);
    engine.runFrames(60);
    v.setInputs(1, 1, 0, false);
    engine.runFrames(60);
    const VehicleWheel& front = v.wheels[0];
    const VehicleWheel& rear = v.wheels[2];
    ASSERT_TRUE(front.steered);
    // A steered wheel points to the right of the truck; a rear wheel has turned about its axle.
    const Vec3 frontFwd =
        glm::inverse(v.transform().rotation()) * front.model->transform().rotation() * Vec3(1, 0, 0);
    // Steering right by an angle a turns the model's x axis to (cos a, 0, -sin a), so 0.1 asks for
    // nearly 6 degrees. Rolling spins the model about that same axis and does not disturb the
    // result.
    EXPECT_GT(-frontFwd.z, 0.1f);  // the axle swung with the steering
    const Quat rearLocal = glm::inverse(v.transform().rotation()) * rear.model->transform().rotation();
    // w is the cosine of half the angle, so this asks for a rotation of more than about 1.6
    // degrees. The absolute value is needed because q and -q are the same rotation.
    EXPECT_LT(std::abs(rearLocal.w), 0.9999f);
    // Models sit on the suspension, below the mount points.
    EXPECT_LT(front.model->transform().position().y, front.wheel->transform().position().y);
}

// Each tyre touches what is under it: a wheel's centre lies one radius up the truck's axis
// from the surface, on the ground and on a kerb under the front left wheel, turned with the
// truck that stands tilted on it.
TEST_F(VehicleTest, WheelsRestOnTheSurfaceUnderThem) {
    constexpr float kKerbTop = 0.15f;
    auto& kerb = engine.createObject("Kerb");
    // The box is 1 high, so a centre half a unit below kKerbTop puts its upper face at 0.15. It is
    // placed before the truck, which then settles onto it.
    kerb.transform().setPositionAndRotation(Vec3(-1.05f, kKerbTop - 0.5f, 2.6f),
                                            quatFromEuler(Vec3(0.f, 30.f, 0.f)));
    kerb.addComponent<BoxCollider>().size = Vec3(0.9f, 1.f, 0.9f);
    VehicleController& v = truck(45);
    engine.runFrames(240);  // settle
    ASSERT_LT(v.speed(), 0.1f);
    ASSERT_GT(v.transform().up().y, 0.99f);
    ASSERT_LT(v.transform().up().y, 0.9999f) << "the kerb should tilt the truck";
    for (size_t i = 0; i < v.wheels.size(); ++i) {
        const VehicleWheel& w = v.wheels[i];
        // Goes down along the truck's own axis, since world down would miss the contact on a
        // tilted truck: with up.y at 0.995 and a radius of 0.5 it is off by 0.0025, more than the
        // tolerance.
        const Vec3 contact = w.model->transform().position() - v.transform().up() * w.radius;
        EXPECT_NEAR(contact.y, i == 0 ? kKerbTop : 0.f, 1e-3f) << "wheel " << i;
    }
}

TEST_F(VehicleTest, DrivingCameraFollowsBehindAndWidensWithSpeed) {
    VehicleController& v = truck(45);
    auto& camObj = engine.createObject("DriveCam");
    auto& cam = camObj.addComponent<Camera>();
    auto& dc = camObj.addComponent<DrivingCamera>();
    dc.setTarget(&v);
    dc.distance = 12;
    dc.height = 4;
    dc.pitch = 10;
    dc.minFieldOfView = 40;
    dc.maxFieldOfView = 60;
    engine.runFrames(60);
    // The expected place is 12 back along the truck's heading and 4 up in the world.
    const Vec3 behind = v.transform().position() - v.transform().forward() * 12.f + Vec3(0, 4, 0);
    EXPECT_LT(glm::length(camObj.transform().position() - behind), 0.5f);
    EXPECT_NEAR(cam.fieldOfView, 40.f, 1.f);
    EXPECT_GT(glm::dot(camObj.transform().forward(), v.transform().forward()), 0.95f);
    // A pitch of 10 degrees gives a forward y of about -0.17.
    EXPECT_LT(camObj.transform().forward().y, -0.1f);  // looks down

    v.setInputs(0, 1, 0, false);
    engine.runFrames(60 * 12);
    EXPECT_GT(cam.fieldOfView, 58.f);
    // At rest the camera is about 12.6 away, so 20 leaves room for it to trail behind at full
    // speed but not to be left behind.
    EXPECT_LT(glm::length(camObj.transform().position() - v.transform().position()), 20.f);
}

TEST_F(VehicleTest, DrivingCameraWithoutATargetFollowsTheDrivenVehicle) {
    VehicleController& driven = truck(45);
    // Enabled last, so it would be the one driven if it stayed on.
    VehicleController& parked = truck(45);
    // Set 40 to the side, so a camera that followed the wrong truck would miss the expected place
    // by far more than 0.5.
    parked.transform().setPosition(Vec3(40, 0, 0));
    parked.canControl = driven.canControl = true;  // both are the player's
    parked.gameObject().setActive(false);          // as free roam switches off the trucks not chosen
    auto& camObj = engine.createObject("DriveCam");
    camObj.addComponent<Camera>();
    auto& dc = camObj.addComponent<DrivingCamera>();
    dc.distance = 12;
    dc.height = 4;
    engine.runFrames(30);
    const Vec3 behind = driven.transform().position() - driven.transform().forward() * 12.f + Vec3(0, 4, 0);
    EXPECT_LT(glm::length(camObj.transform().position() - behind), 0.5f);
}

// The truck comes wholly from text here: the wheels name their mounts by path, such as Truck/FL,
// and the speed limit is read from the fields. Reaching that limit shows that the values and paths
// arrived.
TEST_F(VehicleTest, SceneFileConfiguresATruck) {
    const char* scene = R"({ "name": "T", "objects": [
        { "name": "Truck", "tag": "Player", "position": [0, 0, 0],
          "components": [
            { "type": "RigidBody", "fields": { "mass": 5000, "centerOfMass": [0, 0.5, 0] } },
            { "type": "BoxCollider", "fields": { "size": [2.4, 1.4, 6], "center": [0, 1.4, 0] } },
            { "type": "VehicleController", "fields": { "maxSpeed": 45, "canControl": false,
                "wheels": [
                  { "wheel": "Truck/FL", "radius": 0.5, "suspensionLength": 0.35, "steered": true },
                  { "wheel": "Truck/FR", "radius": 0.5, "suspensionLength": 0.35, "steered": true },
                  { "wheel": "Truck/RL", "radius": 0.5, "suspensionLength": 0.35, "powered": true, "handbrake": true },
                  { "wheel": "Truck/RR", "radius": 0.5, "suspensionLength": 0.35, "powered": true, "handbrake": true }
                ] } } ],
          "children": [
            { "name": "FL", "position": [-1.05, 0.95, 2.2] }, { "name": "FR", "position": [1.05, 0.95, 2.2] },
            { "name": "RL", "position": [-1.05, 0.95, -2.2] }, { "name": "RR", "position": [1.05, 0.95, -2.2] } ] } ] })";
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, scene, error)) << error;
    auto* v = engine.find("Truck")->getComponent<VehicleController>();
    ASSERT_TRUE(v);
    engine.runFrames(60);
    v->setInputs(0, 1, 0, false);
    float top = 0;
    for (int i = 0; i < 60 * 15; ++i) {
        engine.step();
        top = std::max(top, v->speed());
    }
    EXPECT_GT(top, 0.95f * 45);
    EXPECT_LE(top, 1.05f * 45);
    // The truck starts at z = 0 facing +Z, so this shows that it really travelled and did not just
    // spin its wheels.
    EXPECT_GT(v->transform().position().z, 50.f);
}

}  // namespace
}  // namespace hw
