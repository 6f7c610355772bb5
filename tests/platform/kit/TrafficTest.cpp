// Traffic cars along their roads: moving only while the traffic root is on, keeping their
// distance, going round.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kit/KitTypes.h"
#include "platform/kit/TrafficCar.h"
#include "platform/kit/TrafficPath.h"
#include "platform/kit/TrafficSystem.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

class TrafficTest : public testing::Test {
protected:
    // A square ring road of 100 m sides (400 m a round) under the traffic root, which starts
    // switched off as the gameplay scene has it.
    void SetUp() override {
        registerKitTypes();
        root = &engine.createObject("Environment_Traffic");
        root->setActive(false);
        system = &root->addComponent<TrafficSystem>();
        auto& road = engine.createObject("Ring", root);
        path = &road.addComponent<TrafficPath>();
        for (const Vec3& p : {Vec3(0, 0, 0), Vec3(0, 0, 100), Vec3(100, 0, 100), Vec3(100, 0, 0)})
            engine.createObject("Waypoint", &road).transform().setPosition(p);
    }
    TrafficCar& addCar(float startDistance, float speed, GameObject* parent = nullptr) {
        auto& car = engine.createObject("Car", parent ? parent : root).addComponent<TrafficCar>();
        car.startDistance = startDistance;
        car.speed = speed;
        return car;
    }
    Engine engine{test::headlessConfig()};
    GameObject* root = nullptr;
    TrafficSystem* system = nullptr;
    TrafficPath* path = nullptr;
};

TEST_F(TrafficTest, CarsDriveOnlyWhileTheRootIsActive) {
    TrafficCar& car = addCar(10.f, 10.f);
    const Vec3 parked = car.transform().position();
    engine.runFrames(120);
    EXPECT_EQ(car.transform().position(), parked);

    root->setActive(true);
    engine.runFrames(60);  // one second at 10 m/s: from 10 m to 20 m along the first side
    EXPECT_NEAR(car.distance(), 20.f, 0.2f);
    EXPECT_NEAR(glm::length(car.transform().position() - Vec3(0, 0, 20)), 0.f, 0.2f);
    EXPECT_NEAR(glm::dot(car.transform().forward(), Vec3(0, 0, 1)), 1.f, 1e-3f);

    root->setActive(false);
    const Vec3 stopped = car.transform().position();
    engine.runFrames(120);
    EXPECT_EQ(car.transform().position(), stopped);

    // Back on, it carries on from where it stood.
    root->setActive(true);
    engine.runFrames(60);
    EXPECT_NEAR(car.distance(), 30.f, 0.3f);
}

TEST_F(TrafficTest, CarsGoRoundTheRingAndTurnAtCorners) {
    TrafficCar& car = addCar(95.f, 10.f);
    root->setActive(true);
    engine.runFrames(60);  // past the first corner: 5 m along the second side
    EXPECT_NEAR(glm::length(car.transform().position() - Vec3(5, 0, 100)), 0.f, 0.2f);
    EXPECT_NEAR(glm::dot(car.transform().forward(), Vec3(1, 0, 0)), 1.f, 1e-3f);
    engine.runFrames(60 * 40);  // 400 m more: a full round
    EXPECT_NEAR(car.distance(), 105.f, 1.f);
}

TEST_F(TrafficTest, AFasterCarKeepsItsGapBehindASlowOne) {
    system->minGap = 8.f;
    TrafficCar& slow = addCar(30.f, 2.f);
    TrafficCar& fast = addCar(10.f, 15.f);
    root->setActive(true);
    float closest = 1e9f;
    for (int i = 0; i < 600; ++i) {
        engine.step();
        closest = std::min(closest, slow.distance() - fast.distance());
    }
    EXPECT_GE(closest, 8.f - 1e-3f);
    EXPECT_NEAR(closest, 8.f, 0.1f);
    // Held up: it goes at the slow car's pace.
    EXPECT_NEAR(fast.currentSpeed(), 2.f, 0.05f);
    EXPECT_NEAR(slow.distance(), 50.f, 0.3f);
}

TEST_F(TrafficTest, CarUnderItsRoadStartsWhereTheSceneLeftIt) {
    // Cars placed as children of the road, standing on it; they are not waypoints.
    auto& road = path->gameObject();
    TrafficCar& car = addCar(-1.f, 10.f, &road);
    car.transform().setPosition(Vec3(100.5f, 0, 50));  // half-way down the third side
    root->setActive(true);
    engine.step();
    EXPECT_NEAR(car.distance(), 250.f + 10.f / 60.f, 0.05f);
    EXPECT_EQ(path->points().size(), 4u);
}

TEST_F(TrafficTest, RoadWithOneWaypointIsLoggedOnceAndItsCarsStay) {
    auto& broken = engine.createObject("Stub", root);
    auto& stub = broken.addComponent<TrafficPath>();
    engine.createObject("Only", &broken);
    TrafficCar& car = addCar(0.f, 10.f);
    car.path = &stub;
    LogCapture log;
    root->setActive(true);
    engine.runFrames(30);
    EXPECT_EQ(log.count("Stub"), 1);
    EXPECT_FALSE(car.placed());
}

// The route is worked out once a frame: a waypoint moved between frames is followed at the
// next one, and cars and roads added, switched or taken away later are seen at once.
TEST_F(TrafficTest, ChangedRoadsAndCarsTakeEffectTheNextFrame) {
    TrafficCar& first = addCar(10.f, 10.f);
    root->setActive(true);
    engine.runFrames(30);
    EXPECT_NEAR(first.distance(), 15.f, 0.2f);

    // The second waypoint moves out sideways: the first side now leans towards +x.
    path->gameObject().child(1)->transform().setPosition(Vec3(100, 0, 100));
    engine.step();
    const Vec3 dir = glm::normalize(first.transform().position());
    EXPECT_NEAR(glm::dot(dir, glm::normalize(Vec3(1, 0, 1))), 1.f, 1e-3f);
    EXPECT_NEAR(path->length(), std::sqrt(2.f) * 100.f + 100.f + 100.f, 0.01f);
    const TrafficPath::Route route = path->route();
    ASSERT_EQ(route.legs.size(), 4u);
    EXPECT_EQ(route.legs[1].length, 0.f) << "the moved waypoint doubles the third";
    EXPECT_NEAR(route.length, path->length(), 1e-4f);

    TrafficCar& second = addCar(200.f, 10.f);
    engine.step();
    EXPECT_TRUE(second.placed());
    EXPECT_NEAR(second.distance(), 200.f + 10.f / 60.f, 0.01f);

    // A second road under the root: a car that names it drives there.
    auto& other = engine.createObject("Straight", root);
    auto& straight = other.addComponent<TrafficPath>();
    straight.closed = false;
    engine.createObject("A", &other).transform().setPosition(Vec3(0, 0, -50));
    engine.createObject("B", &other).transform().setPosition(Vec3(50, 0, -50));
    second.path = &straight;
    engine.step();
    EXPECT_NEAR(second.transform().position().z, -50.f, 1e-3f);

    engine.destroy(first.gameObject());
    engine.step();
    second.gameObject().setActive(false);
    const float parked = second.distance();
    engine.runFrames(10);
    EXPECT_EQ(second.distance(), parked) << "a car switched off with its object stays put";
}

TEST_F(TrafficTest, RoadsLeftWithoutCarsAreLeftAloneAndMayGo) {
    auto& spur = engine.createObject("Spur", root);
    auto& spurPath = spur.addComponent<TrafficPath>();
    spurPath.closed = false;
    engine.createObject("A", &spur).transform().setPosition(Vec3(0, 0, -50));
    GameObject& b = engine.createObject("B", &spur);
    b.transform().setPosition(Vec3(50, 0, -50));
    TrafficCar& car = addCar(0.f, 10.f);
    car.path = &spurPath;
    root->setActive(true);
    engine.runFrames(10);
    EXPECT_NEAR(car.transform().position().z, -50.f, 1e-3f) << "on the spur";

    // The car goes over to the ring. The spur, carless now, is not asked for its route: broken
    // it says nothing, and it may go.
    car.path = path;
    LogCapture log;
    engine.runFrames(3);
    engine.destroy(b);
    engine.runFrames(3);
    engine.destroy(spur);
    engine.runFrames(27);
    EXPECT_EQ(log.count("Traffic:"), 0);
    EXPECT_NEAR(car.distance(), 33.f / 60.f * 10.f, 0.01f);
    EXPECT_NEAR(car.transform().position().z, car.distance(), 1e-3f) << "along the ring's first side";
}

}  // namespace
}  // namespace hw
