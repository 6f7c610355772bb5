// The cab's steering wheel on a small vehicle: a body without gravity (so a set velocity
// stays), a vehicle controller without wheels whose steering input the test sets, and a cab
// with a wheel model that starts tilted, so a turn about the wrong axis shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "gameplay/CutSceneManager.h"
#include "gameplay/SteeringWheelRotation.h"
#include "gameplay/register.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistration.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

using Json = nlohmann::json;

constexpr float kFrame = 1.f / 60.f;

Json sceneJson(const Json& wheelFields) {
    Json wheel = {{"name", "Wheel"}, {"rotation", {20.0, 0.0, 0.0}}};
    Json cab = {{"name", "Cab"},
                {"children", Json::array({wheel})},
                {"components", Json::array({{{"type", "SteeringWheelRotation"}, {"fields", wheelFields}}})}};
    Json truck = {
        {"name", "Truck"},
        {"children", Json::array({cab})},
        {"components",
         Json::array(
             {{{"type", "RigidBody"}, {"fields", {{"useGravity", false}, {"canSleep", false}}}},
              {{"type", "VehicleController"}, {"fields", {{"canControl", false}, {"maxSpeed", 1000.0}}}}})}};
    return Json{{"name", "SteeringFixture"}, {"objects", Json::array({truck})}};
}

Json wiredFields() { return Json{{"steerWheel", "Truck/Cab/Wheel"}, {"RB", "Truck"}}; }

// One scene per case, so the tables run each case on a fresh engine.
struct Rig {
    explicit Rig(const Json& fields, uint64_t seed = 1) : engine(test::headlessConfig(seed)) {
        std::string error;
        built = loadSceneText(engine, sceneJson(fields).dump(), error);
        EXPECT_TRUE(built) << error;
        if (!built) return;
        truck = engine.find("Truck");
        wheel = truck->findChild("Cab/Wheel");
        steering = truck->findChild("Cab")->getComponent<SteeringWheelRotation>();
        initial = wheel->transform().localRotation();
    }
    void drive(float metresPerSecond, float steer) {
        test::require<RigidBody>(*truck).setVelocity(Vec3(0.f, 0.f, metresPerSecond));
        test::require<VehicleController>(*truck).setInputs(steer, 0.f, 0.f, false);
    }
    // How far the wheel is from the initial rotation turned by `degrees` about its own y axis.
    float gapTo(float degrees) const {
        const Quat want = initial * glm::angleAxis(glm::radians(degrees), Vec3(0.f, 1.f, 0.f));
        return 1.f - std::abs(glm::dot(wheel->transform().localRotation(), want));
    }

    Engine engine;
    bool built = false;
    GameObject* truck = nullptr;
    GameObject* wheel = nullptr;
    SteeringWheelRotation* steering = nullptr;
    Quat initial{1.f, 0.f, 0.f, 0.f};
};

class SteeringTest : public testing::Test {
protected:
    void SetUp() override {
        registerPhysicsTypes();
        registerVehicleTypes();
        registerCutsceneTypes();
    }
    LogCapture log;
};

TEST_F(SteeringTest, StandingVehicleWithoutInputKeepsTheInitialRotation) {
    Rig rig(wiredFields());
    ASSERT_TRUE(rig.built);
    rig.drive(0.f, 0.f);
    rig.engine.runFrames(180);
    EXPECT_LT(rig.gapTo(0.f), 1e-6f);
    EXPECT_FLOAT_EQ(rig.steering->steerwheelOffset, 0.f);
}

TEST_F(SteeringTest, NotControlledLeavesTheWheelAlone) {
    Json fields = wiredFields();
    fields["controlled"] = false;
    Rig rig(fields);
    ASSERT_TRUE(rig.built);
    rig.drive(20.f, 1.f);
    rig.engine.runFrames(120);
    EXPECT_LT(rig.gapTo(0.f), 1e-6f);
    EXPECT_FLOAT_EQ(rig.steering->steerWheelAngle, 0.f);
}

// From a standstill the wheel blends toward 320 degrees x input by frame time x rate each
// frame, turning about its own (tilted) y axis.
TEST_F(SteeringTest, BlendsTowardTheStandstillAngleAtItsRate) {
    struct Case {
        float rate;
        float steer;
        int frames;
    };
    const Case cases[] = {
        {1.f, 1.f, 60}, {1.f, -1.f, 30}, {0.5f, 1.f, 90}, {60.f, 1.f, 1}, {120.f, -0.5f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + ", steer " + std::to_string(c.steer));
        Json fields = wiredFields();
        fields["steerWheelRotateFactor"] = c.rate;
        Rig rig(fields);
        ASSERT_TRUE(rig.built);
        rig.drive(0.f, c.steer);
        rig.engine.runFrames(static_cast<uint64_t>(c.frames));

        const float keep = 1.f - std::min(kFrame * c.rate, 1.f);
        const float expected = 320.f * c.steer * (1.f - std::pow(keep, static_cast<float>(c.frames)));
        EXPECT_NEAR(rig.steering->steerWheelAngle, expected, 0.05f);
        EXPECT_LT(rig.gapTo(rig.steering->steerWheelAngle), 1e-6f);
    }
}

// The angle factor falls from 32 at a standstill to 1 at 45 m/s and stays there; the tremble
// offset is renewed within a second and never exceeds 0.4 degrees per km/h.
TEST_F(SteeringTest, AngleFallsWithSpeedAndTremblesWithinItsBound) {
    struct Case {
        float metresPerSecond;
        float steer;
        float angleFactor;  // expected currentSteerAngle
    };
    const Case cases[] = {{0.f, 1.f, 32.f}, {0.f, -0.5f, -16.f}, {22.5f, 1.f, 16.5f},
                          {45.f, 1.f, 1.f}, {90.f, 1.f, 1.f},    {22.5f, 0.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.metresPerSecond) + " m/s, steer " + std::to_string(c.steer));
        Json fields = wiredFields();
        fields["steerWheelRotateFactor"] = 60.0;  // the wheel reaches its target every frame
        Rig rig(fields, 7);
        ASSERT_TRUE(rig.built);
        rig.drive(c.metresPerSecond, c.steer);

        const float kmh = c.metresPerSecond * 3.6f;
        SteeringWheelRotation& s = *rig.steering;
        std::set<float> offsets;
        for (int frame = 0; frame < 180; ++frame) {
            rig.engine.step();
            ASSERT_NEAR(s.speed, kmh, 0.01f);
            ASSERT_NEAR(s.currentSteerAngle, c.angleFactor, 1e-3f);
            ASSERT_LE(std::abs(s.steerwheelOffset), 0.4f * kmh + 1e-3f);
            ASSERT_NEAR(s.steerWheelAngle, s.currentSteerAngle * 10.f + s.steerwheelOffset, 1e-2f);
            ASSERT_LT(rig.gapTo(s.steerWheelAngle), 1e-5f);
            offsets.insert(s.steerwheelOffset);
        }
        if (kmh > 0.f) {
            EXPECT_GE(offsets.size(), 3u) << "a new offset at least once a second";
        }
    }
}

TEST_F(SteeringTest, BadSetupLogsOnceAndKeepsRunning) {
    struct Case {
        const char* name;
        Json fields;
        const char* line;
    };
    Json zeroSpeed = wiredFields();
    zeroSpeed["lowestSpeedAtSteer"] = 0.0;
    const Case cases[] = {{"no wheel", Json{{"RB", "Truck"}}, "steerWheel is not set"},
                          {"no body", Json{{"steerWheel", "Truck/Cab/Wheel"}}, "RB is not set"},
                          {"zero reference speed", zeroSpeed, "lowestSpeedAtSteer 0 is not above 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture caseLog;
        Rig rig(c.fields);
        ASSERT_TRUE(rig.built);
        rig.drive(0.f, 1.f);
        rig.engine.runFrames(30);
        EXPECT_EQ(caseLog.count(c.line), 1);
        EXPECT_EQ(caseLog.countLevel(LogLevel::Error), 0);
    }
    // With no reference speed every speed counts as full speed.
    Rig rig(zeroSpeed);
    ASSERT_TRUE(rig.built);
    rig.drive(0.f, 1.f);
    rig.engine.step();
    EXPECT_FLOAT_EQ(rig.steering->currentSteerAngle, 1.f);
}

}  // namespace
}  // namespace hw
