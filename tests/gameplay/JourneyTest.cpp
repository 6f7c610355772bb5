// The journey: a truck with a real physics body driven through checkpoint chains, into
// obstacles, water and loose props; the trigger relay; the dummy cutscene trucks.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "JourneyFixture.h"
#include "gameplay/CheckpointManager.h"
#include "gameplay/CollisionAndTriggerHandler.h"
#include "gameplay/DummyTruckCheck.h"
#include "gameplay/OperationCases.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneFile.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

using test::JourneyScene;

// ---------------------------------------------------------------- checkpoint chain

class CheckpointChainLength : public ::testing::TestWithParam<int> {};

// Runs the same drive for each chain length. The truck keeps a steady 10 units a second and the
// chain has to switch its checkpoints by itself. Completion may be logged once, and the failed
// screen must stay down throughout.
TEST_P(CheckpointChainLength, DrivingThroughInOrderReachesTheEndCutsceneOnce) {
    const int count = GetParam();
    JourneyScene s(0, count);
    // Only the first checkpoint is up when the chain starts.
    for (int i = 0; i < count; ++i) EXPECT_EQ(s.checkpoints[size_t(i)]->activeSelf(), i == 0) << i;

    // With a single checkpoint the first is also the last, so there is no halfway state to look
    // at. For longer chains 1.2 s at 10 units a second covers 12 units, enough to pass z = 10 and
    // hand over to checkpoint 1.
    if (count > 1) {
        s.drive(Vec3(0, 0, 10), 1.2f);  // through the first one at z = 10
        EXPECT_FALSE(s.checkpoints[0]->activeSelf());
        EXPECT_TRUE(s.checkpoints[1]->activeSelf());
        EXPECT_EQ(s.chain->currentCheckpointIndex, 1);
        EXPECT_FALSE(s.gc->isGameCompleted);
    }
    // The time grows with the chain: for three checkpoints it is 3.5 s, or 35 more units.
    s.drive(Vec3(0, 0, 10), float(count) + 0.5f);

    EXPECT_EQ(s.log.count("Game Complete!"), 1);
    EXPECT_TRUE(s.gc->isGameCompleted);
    // The index stays on the last checkpoint and does not step past the end: 2 for a chain of
    // three, 0 for a chain of one.
    EXPECT_EQ(s.chain->currentCheckpointIndex, count - 1);
    EXPECT_TRUE(s.level().isEndCSOn);
    EXPECT_TRUE(s.level().levelEndCutScene->activeSelf());
    EXPECT_FALSE(s.failScreen->activeSelf());
}

// Length 1 covers a first checkpoint that is also the last; length 3 adds one that is neither.
INSTANTIATE_TEST_SUITE_P(Lengths, CheckpointChainLength, ::testing::Values(1, 3));

struct TouchCase {
    const char* name;
    int touched;  // the checkpoint the truck is placed in (switched on by other logic)
    bool completes;
    int currentAfter;
    // One entry per checkpoint from index 0. An empty list skips the check, since the loop over it
    // runs zero times.
    std::vector<bool> activeAfter;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class CheckpointTouch : public ::testing::TestWithParam<TouchCase> {};

// A touch is judged by the checkpoint's place in the chain. The current one moves the chain on,
// the last one completes the level whatever the index is, and one in between is ignored unless it
// is current.
TEST_P(CheckpointTouch, OnlyTheCurrentOrTheLastCheckpointCounts) {
    const TouchCase& c = GetParam();
    JourneyScene s(0, 3);
    // The chain leaves checkpoints 1 and 2 switched off at the start, so the touched one has to be
    // switched on before the truck is put into it.
    s.checkpoints[size_t(c.touched)]->setActive(true);
    s.placeTruck(s.checkpoints[size_t(c.touched)]->transform().position());
    // Placing the truck does not report a touch by itself; the engine has to step before the
    // overlap reaches the chain.
    s.engine.runFrames(3);

    EXPECT_EQ(s.gc->isGameCompleted, c.completes);
    EXPECT_EQ(s.log.count("Game Complete!"), c.completes ? 1 : 0);
    EXPECT_EQ(s.chain->currentCheckpointIndex, c.currentAfter);
    for (size_t i = 0; i < c.activeAfter.size(); ++i) {
        EXPECT_EQ(s.checkpoints[i]->activeSelf(), c.activeAfter[i]) << "checkpoint " << i;
    }
}

// All three cases start at index 0. Touching 0 moves to index 1 and swaps which checkpoint is up.
// Touching 1 changes nothing, so 0 stays up beside the 1 that the test switched on. Touching 2
// completes the level while the index is still 0.
INSTANTIATE_TEST_SUITE_P(Touches, CheckpointTouch,
                         ::testing::Values(TouchCase{"Current", 0, false, 1, {false, true, false}},
                                           TouchCase{"OutOfOrder", 1, false, 0, {true, true, false}},
                                           TouchCase{"LastOutOfOrder", 2, true, 0, {}}),
                         [](const auto& p) { return std::string(p.param.name); });

// Builds a bare route without the fixture, so there is a chain but no controller. It then calls
// the chain's handler directly, which lets it pass objects that a driving truck would not deliver,
// such as null.
TEST(CheckpointChain, UntaggedChildIsReportedAndTheChainCarriesOnWithoutAController) {
    test::registerJourneyTestTypes();
    Engine engine{test::headlessConfig()};
    LogCapture log;
    auto& root = engine.createObject("Route");
    auto& chain = root.addComponent<CheckpointManager>();
    std::vector<GameObject*> cps;
    for (int i = 0; i < 3; ++i) {
        cps.push_back(&engine.createObject("CP" + std::to_string(i), &root));
        // The tags have to be in place before the first step, because that is when the chain looks
        // through its children and reports the wrong one.
        cps.back()->setTag(i == 1 ? "Untagged" : "CheckPoint");
    }
    engine.step();
    // The instance is a static shared by the whole process, so the test stops here if one is set;
    // the later expectations hold only without a controller.
    ASSERT_EQ(GameController::Instance, nullptr);
    EXPECT_EQ(log.count("child 1 'CP1' is not tagged CheckPoint"), 1);
    // The untagged child leaves an empty slot instead of shortening the list, so CP2 is still the
    // third entry.
    EXPECT_FALSE(chain.checkpoints[1]);
    EXPECT_TRUE(cps[1]->activeSelf());  // not the chain's to switch

    chain.OnPlayerCollidedWithCheckpoint(cps[0]);
    // The index moves onto slot 1 although that slot is empty, so switching on the next checkpoint
    // has to cope with there being none.
    EXPECT_EQ(chain.currentCheckpointIndex, 1);
    EXPECT_FALSE(cps[0]->activeSelf());
    // Not a member of the chain.
    chain.OnPlayerCollidedWithCheckpoint(&root);
    // Null is a special case here: the current slot, 1, is empty, so a bare pointer comparison
    // would match it and move the chain on.
    chain.OnPlayerCollidedWithCheckpoint(nullptr);
    EXPECT_EQ(chain.currentCheckpointIndex, 1);
    EXPECT_FALSE(log.contains("Game Complete!"));

    // CP2 is last in the chain, so it completes the level although the index is still 1. The
    // missing controller is reported, and the completion is logged all the same.
    chain.OnPlayerCollidedWithCheckpoint(cps[2]);
    EXPECT_EQ(log.count("Game Complete!"), 1);
    EXPECT_TRUE(log.contains("no GameController in this scene"));
}

// No engine step runs, so the chain has not collected its children yet. A touch at that point must
// not be mistaken for the last checkpoint.
TEST(CheckpointChain, TouchBeforeTheChainIsBuiltIsIgnored) {
    test::registerJourneyTestTypes();
    Engine engine{test::headlessConfig()};
    LogCapture log;
    auto& root = engine.createObject("Route");
    auto& chain = root.addComponent<CheckpointManager>();
    auto& cp = engine.createObject("CP0", &root);
    cp.setTag("CheckPoint");
    // The physics step of the first frame comes before the first-run hooks.
    chain.OnPlayerCollidedWithCheckpoint(&cp);
    EXPECT_FALSE(log.contains("Game Complete!"));
}

// ---------------------------------------------------------------- hazards

GameObject& wall(JourneyScene& s, const std::string& tag, float z) {
    auto& w = s.make("Wall");
    w.setTag(tag);
    w.transform().setPosition(Vec3(0, 0, z));
    // The box is 1 deep and centred on z, so its near face is half a unit closer. For z = 6 that
    // is 5.5, which a truck starting at 0 with its nose 2 units ahead reaches after 3.5 units.
    w.addComponent<BoxCollider>().size = Vec3(6, 4, 1);
    return w;
}

// Pairs a wall's tag with whether hitting it fails the level; the wall stops the truck in each
// case.
struct ObstacleCase {
    const char* tag;
    bool fails;
};

void PrintTo(const ObstacleCase& c, std::ostream* os) {
    *os << "tag " << testing::PrintToString(c.tag);
    *os << ", fails " << testing::PrintToString(c.fails);
}

class Obstacle : public ::testing::TestWithParam<ObstacleCase> {};

// The crash has two stages. The failed flag and the loss of the driving controls come at once,
// while the failed screen and the cutscene ears follow five seconds later.
TEST_P(Obstacle, OnlyAHitObstacleFailsTheLevelFiveSecondsLater) {
    JourneyScene s;
    wall(s, GetParam().tag, 6.f);
    s.drive(Vec3(0, 0, 10), 0.5f);                      // the truck's nose reaches the wall at about 0.35 s
    EXPECT_LT(s.truck->transform().position().z, 4.f);  // stopped by it

    EXPECT_EQ(s.gc->isGameFailed, GetParam().fails);
    EXPECT_EQ(s.gc->DriveCanvas->activeSelf(), !GetParam().fails);
    // The hit comes at about 0.35 s and the drive ends at 0.5 s. Another 4.3 s makes 4.8 s, about
    // 4.45 s after the hit, so nothing may show yet. The next 0.8 s leads to 5.6 s, about 5.25 s
    // after it.
    s.runSeconds(4.3f);
    EXPECT_FALSE(s.failScreen->activeSelf());
    EXPECT_FALSE(s.cutsceneEars->enabled());
    s.runSeconds(0.8f);
    EXPECT_EQ(s.failScreen->activeSelf(), GetParam().fails);
    EXPECT_EQ(s.cutsceneEars->enabled(), GetParam().fails);
}

INSTANTIATE_TEST_SUITE_P(Tags, Obstacle,
                         ::testing::Values(ObstacleCase{"Hit", true}, ObstacleCase{"Untagged", false},
                                           ObstacleCase{"rbobject", false}),
                         [](const auto& p) { return std::string(p.param.tag); });

// Each crash can leave its own delayed call pending, so several may come due one after another.
// The counter on the failed screen shows whether it was switched on again.
TEST(Hazards, RepeatedCrashesShowTheFailedScreenOnce) {
    JourneyScene s;
    wall(s, "Hit", 6.f);
    for (int crash = 0; crash < 3; ++crash) {
        s.drive(Vec3(0, 0, 10), 0.5f);
        s.drive(Vec3(0, 0, -10), 0.3f);  // back off, so the next run is a new contact
    }
    // Three rounds of 0.8 s take 2.4 s, so even the first crash's five seconds are not over.
    EXPECT_EQ(s.failShown->enables, 0);
    s.runSeconds(8.f);  // every crash's call has run
    EXPECT_TRUE(s.failScreen->activeSelf());
    EXPECT_EQ(s.failShown->enables, 1);
}

// A missing canvas is reported and skipped; it must not stop the failed flag from being set or the
// delayed screen from being scheduled.
TEST(Hazards, CrashWithoutDrivingControlsSetStillFailsTheLevel) {
    JourneyScene s;
    s.gc->DriveCanvas = nullptr;
    wall(s, "Hit", 6.f);
    s.drive(Vec3(0, 0, 10), 0.5f);
    EXPECT_TRUE(s.gc->isGameFailed);
    EXPECT_GE(s.log.count("DriveCanvas is not set"), 1);
    s.runSeconds(5.f);
    EXPECT_TRUE(s.failScreen->activeSelf());
}

// Water takes a different path from an obstacle: the screen comes up with no delay, and both the
// failed flag and the driving controls stay as they were. The pool's near face is at z = 5, about
// 0.3 s away, so 0.6 s is enough.
TEST(Hazards, WaterFailsAtOnceWithoutMarkingACrash) {
    JourneyScene s;
    test::trigger(s.engine, "Lake", "water", Vec3(0, 0, 6), nullptr, Vec3(6, 4, 2));
    s.drive(Vec3(0, 0, 10), 0.6f);
    EXPECT_TRUE(s.failScreen->activeSelf());
    EXPECT_EQ(s.failShown->enables, 1);
    EXPECT_FALSE(s.gc->isGameFailed);
    EXPECT_TRUE(s.gc->DriveCanvas->activeSelf());
}

TEST(Hazards, CrashJustBeforeTheLastCheckpointKeepsTheEndCutsceneOff) {
    JourneyScene s(0, 1);
    // The truck bounces off the obstacle into the checkpoint behind it.
    wall(s, "Hit", 3.5f);
    s.drive(Vec3(0, 0, 10), 0.3f);
    // Without a recorded crash the rest would test an ordinary finish, so the test stops here if
    // the wall was not hit.
    ASSERT_TRUE(s.gc->isGameFailed);
    s.placeTruck(s.checkpoints[0]->transform().position());
    s.engine.runFrames(3);

    // The chain still announces completion, but the failed flag set by the crash keeps the level's
    // end cutscene from starting.
    EXPECT_EQ(s.log.count("Game Complete!"), 1);
    EXPECT_FALSE(s.level().isEndCSOn);
    EXPECT_FALSE(s.level().levelEndCutScene->activeSelf());
    // Completing the chain does not cancel the pending failure: five seconds after the crash the
    // failed screen still comes up.
    s.runSeconds(5.2f);
    EXPECT_TRUE(s.failScreen->activeSelf());
}

// ---------------------------------------------------------------- loose props

struct PropCase {
    const char* name;
    // Degrees about the vertical axis. At 90 the truck's forward no longer matches world z, so a
    // push along a fixed world axis would be caught.
    float yaw;
    bool staticScenery;  // placed as static scenery, as the map's cones are
};

void PrintTo(const PropCase& c, std::ostream* os) { *os << c.name; }

class LooseProp : public ::testing::TestWithParam<PropCase> {};

// The prop starts as a trigger without a body. The first touch gives it a body, makes its collider
// solid, hides its first child, plays the hit sound and pushes it the way the truck faces. Being
// solid is what keeps a later touch from doing this again.
TEST_P(LooseProp, KnockedAlongTheTrucksForwardOnceAndSolidAfterwards) {
    JourneyScene s;
    const float yaw = GetParam().yaw;
    s.truck->transform().setEulerAngles(Vec3(0, yaw, 0));
    const Vec3 forward = s.truck->transform().forward();
    const Vec3 side = s.truck->transform().right();

    auto& ground = s.make("Ground");
    ground.transform().setPosition(Vec3(0, -1.5f, 0));
    // The slab's top is at -1.5 + 0.5 = -1, half a unit below the prop's underside, so it gives
    // the prop a floor once it has a body.
    ground.addComponent<BoxCollider>().size = Vec3(200, 1, 200);
    auto& prop = test::trigger(s.engine, "Barrel", "rbobject", forward * 8.f, nullptr, Vec3(1.f));
    prop.setStatic(GetParam().staticScenery);
    // Created before "Second", so it is the prop's first child, the one that a knock hides.
    auto& sign = s.make("Sign", &prop);
    s.make("Second", &prop);

    // Nose just into the prop, then hold the truck still.
    s.placeTruck(forward * 5.8f);
    for (int i = 0; i < 20; ++i) {
        // Clearing the velocity before each step keeps the truck from shoving the prop, so the
        // movement measured below comes from the knock.
        s.truckBody->setVelocity(Vec3(0.f));
        s.engine.step();
    }
    auto* body = prop.getComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    // The truck stays at the prop for 20 steps, yet a single body may be added.
    EXPECT_EQ(prop.getComponents<RigidBody>().size(), 1u);
    EXPECT_FALSE(prop.isStatic()) << "a knocked prop is scenery no more";
    EXPECT_FALSE(test::require<BoxCollider>(prop).isTrigger);
    EXPECT_FALSE(sign.activeSelf());
    EXPECT_TRUE(prop.findChild("Second")->activeSelf());
    EXPECT_TRUE(s.hitSound->isPlaying());
    // Splits the movement into a part along the truck's forward and a part across it. The first
    // must exceed 0.3 and the second stay within 0.05 of zero, which holds for both headings.
    const Vec3 moved = prop.transform().position() - forward * 8.f;
    EXPECT_GT(glm::dot(moved, forward), 0.3f);
    EXPECT_NEAR(glm::dot(moved, side), 0.f, 0.05f);

    // Solid now: driving into it again pushes it but does not knock it a second time.
    sign.setActive(true);
    s.placeTruck(Vec3(0.f));
    s.drive(forward * 10.f, 1.5f);
    // The sign was switched back on as a marker: a second knock would have hidden it again.
    EXPECT_TRUE(sign.activeSelf());
    EXPECT_EQ(prop.getComponents<RigidBody>().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Props, LooseProp,
                         ::testing::Values(PropCase{"AheadFree", 0.f, false},
                                           PropCase{"SidewaysFree", 90.f, false},
                                           PropCase{"AheadStatic", 0.f, true},
                                           PropCase{"SidewaysStatic", 90.f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- trigger relay

class CallCounter : public Component {
public:
    int calls = 0;
    // Reached by name through the type registry, so a rising count proves that the relay's call
    // list was resolved and run.
    void Count() { ++calls; }
};

// Has to run before the scene is loaded, because the scene text names this type and its operation
// as plain strings.
void registerCounter() {
    TypeRegistry::instance().component<CallCounter>("CallCounter").op("Count", &CallCounter::Count);
}

struct RelayCase {
    const char* name;
    bool collision;            // set off by a collision (else by entering the trigger)
    nlohmann::json fields;     // the relay's fields in the scene file
    std::vector<float> times;  // game seconds at which the truck sets it off
    int expectedCalls;
    // Whether the relay component is gone from the gate at the end; the gate itself stays.
    bool removed;
};

void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }

// A gate with a relay wired to a counter, and a truck that enters the gate (trigger cases)
// or runs into the wall (collision cases) at the given times.
class RelayScene {
public:
    // Builds the scene as JSON and loads it through the scene loader, so the relay is wired by
    // names just as in a scene file.
    explicit RelayScene(const nlohmann::json& relayFields, bool collision) {
        test::registerJourneyTestTypes();
        registerCounter();
        // A collision case needs a solid gate and a trigger case one that the truck can enter, so
        // the flag is the reverse of the case's kind.
        nlohmann::json gateCollider = {{"size", {4, 4, 1}}, {"isTrigger", !collision}};
        const nlohmann::json scene = {
            {"name", "Relay"},
            {"objects",
             {{{"name", "Counter"}, {"components", {{{"type", "CallCounter"}}}}},
              {{"name", "Gate"},
               {"position", {0, 0, 10}},
               {"components",
                {{{"type", "BoxCollider"}, {"fields", gateCollider}},
                 {{"type", "CollisionAndTriggerHandler"}, {"fields", relayFields}}}}},
              {{"name", "Truck"},
               {"tag", "Player"},
               {"components",
                {{{"type", "BoxCollider"}, {"fields", {{"size", {2, 2, 4}}}}},
                 {{"type", "RigidBody"},
                  {"fields",
                   {{"useGravity", false},
                    {"freezeRotationX", true},
                    {"freezeRotationY", true},
                    {"freezeRotationZ", true}}}}}}}}}};
        std::string error;
        // The fatal ASSERT macros of gtest cannot be used in a constructor, so a load error is
        // recorded with EXPECT.
        EXPECT_TRUE(loadSceneText(engine, scene.dump(), error)) << error;
        truck = engine.find("Truck");
        body = truck->getComponent<RigidBody>();
        counter = engine.find("Counter")->getComponent<CallCounter>();
        gate = engine.find("Gate");
        collision_ = collision;
    }

    // The times are absolute game seconds in rising order, not gaps between touches. After each
    // one the truck goes back to the origin, so the next counts as a new entry or contact.
    void setOffAt(const std::vector<float>& times) {
        for (float t : times) {
            while (engine.time().time() < double(t)) engine.step();
            if (collision_) {
                // From z = 6 the nose is at 8 and the gate's near face at 9.5. At 10 units a
                // second the gap closes in about 0.15 s, well within the 20 steps. The speed is
                // set again each step because the impact takes it away.
                truck->transform().setPosition(Vec3(0, 0, 6));
                for (int i = 0; i < 20; ++i) {
                    body->setVelocity(Vec3(0, 0, 10));
                    engine.step();
                }
            } else {
                truck->transform().setPosition(Vec3(0, 0, 10));
                engine.runFrames(3);
            }
            truck->transform().setPosition(Vec3(0, 0, 0));
            body->setVelocity(Vec3(0.f));
            // Lets the engine notice that the truck has left before the next touch.
            engine.runFrames(3);
        }
        engine.runFrames(30);
    }

    Engine engine{test::headlessConfig()};
    GameObject* truck = nullptr;
    GameObject* gate = nullptr;
    RigidBody* body = nullptr;
    CallCounter* counter = nullptr;

private:
    bool collision_ = false;
};

// The extra braces make this an array holding one call, since a callback field is a list of calls.
const nlohmann::json kCounterCall = {{{"object", "/Counter"}, {"component", "CallCounter"}, {"op", "Count"}}};

class Relay : public ::testing::TestWithParam<RelayCase> {};

TEST_P(Relay, RelaysAtMostOnceEveryThreeSeconds) {
    const RelayCase& c = GetParam();
    nlohmann::json fields = c.fields;
    // The counter is wired to the callback under test, whichever switch the case arms. A case that
    // arms the other switch must therefore end with no calls.
    fields[c.collision ? "collisionCallBack" : "triggerCallBack"] = kCounterCall;
    RelayScene s(fields, c.collision);
    s.setOffAt(c.times);
    EXPECT_EQ(s.counter->calls, c.expectedCalls);
    EXPECT_EQ(s.gate->getComponent<CollisionAndTriggerHandler>() == nullptr, c.removed);
}

constexpr bool kTrigger = false;
constexpr bool kCollision = true;
const nlohmann::json kTriggerArmed = {{"isTriggerToBeCalled", true}};
const nlohmann::json kCollisionArmed = {{"isCollisionToBeCalled", true}};

// Touches at 0.5 and 2.5 are 2 s apart and give one call; at 0.5 and 4 they are 3.5 s apart and
// give two. The removal cases also use gaps above three seconds, so their single call is due to
// the removal and not to the waiting time.
INSTANTIATE_TEST_SUITE_P(
    Cases, Relay,
    ::testing::Values(
        RelayCase{"TriggerDefaultTagIsPlayer", kTrigger, kTriggerArmed, {0.5f}, 1, false},
        RelayCase{"TriggerAgainWithinThreeSeconds", kTrigger, kTriggerArmed, {0.5f, 2.5f}, 1, false},
        RelayCase{"TriggerAgainAfterThreeSeconds", kTrigger, kTriggerArmed, {0.5f, 4.f}, 2, false},
        RelayCase{"TriggerOtherTag",
                  kTrigger,
                  {{"isTriggerToBeCalled", true}, {"comparingTag", "Traffic"}},
                  {0.5f},
                  0,
                  false},
        RelayCase{"TriggerNotArmed", kTrigger, {{"isTriggerToBeCalled", false}}, {0.5f, 4.f}, 0, false},
        RelayCase{"CollisionSwitchDoesNotArmTriggers", kTrigger, kCollisionArmed, {0.5f}, 0, false},
        RelayCase{"TriggerRemovedAfterFirst",
                  kTrigger,
                  {{"isTriggerToBeCalled", true}, {"isDestroyAfterTrigger", true}},
                  {0.5f, 4.f, 8.f},
                  1,
                  true},
        RelayCase{"CollisionOnce", kCollision, kCollisionArmed, {0.5f}, 1, false},
        RelayCase{"CollisionAgainWithinThreeSeconds", kCollision, kCollisionArmed, {0.5f, 2.5f}, 1, false},
        RelayCase{"CollisionAgainAfterThreeSeconds", kCollision, kCollisionArmed, {0.5f, 4.f}, 2, false},
        RelayCase{"CollisionOtherTag",
                  kCollision,
                  {{"isCollisionToBeCalled", true}, {"comparingTag", "Hit"}},
                  {0.5f},
                  0,
                  false},
        RelayCase{"TriggerSwitchDoesNotArmCollisions", kCollision, kTriggerArmed, {0.5f}, 0, false},
        RelayCase{"CollisionRemovedAfterFirst",
                  kCollision,
                  {{"isCollisionToBeCalled", true}, {"isDestroyAfterCollision", true}},
                  {0.5f, 4.f},
                  1,
                  true}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- names the scene files wire by

// Scenes call operations by their exact names (odd spellings included) with one argument kind.
TEST(SceneNames, JourneyOperationsAreWiredByTheirExactNames) {
    test::registerJourneyTestTypes();
    // These names live in scene data as strings, so the compiler would not notice a rename. Each
    // row fixes the component, the operation and the kind of argument it takes.
    test::expectOperations({
        {"CheckpointManager", "OnPlayerCollidedWithCheckpoint", ArgKind::Object},
        {"CheckpointManager", "GameComplete", ArgKind::None},
        {"CollisionAndTriggerHandler", "resetTriggerBool", ArgKind::None},
        {"CollisionAndTriggerHandler", "resetColliderBool", ArgKind::None},
        {"TruckAssets", "LevelFailed", ArgKind::None},
        {"DummyTruckCheck", "CheckTruckModel", ArgKind::None},
        {"Timer", "StartTimer", ArgKind::Float},
        {"Timer", "StopTimer", ArgKind::None},
        {"Timer", "PauseTimer", ArgKind::None},
        {"Timer", "ResumeTimer", ArgKind::None},
        {"Timer", "ResetTimer", ArgKind::None},
        {"Timer", "TimerTickMS", ArgKind::None},
        {"Timer", "TimeOver", ArgKind::None},
        {"Timer", "HideHurry", ArgKind::None},
        {"Timer", "InitHuury", ArgKind::None},
        {"Timer", "GetTImeValueFormated", ArgKind::None},
    });
}

// ---------------------------------------------------------------- dummy trucks

struct DummyCase {
    // Written to the saved state under "SelectedVehicle"; it may be outside the known vehicles or
    // negative.
    int storedVehicle;
    bool firstActive, secondActive;
};

void PrintTo(const DummyCase& c, std::ostream* os) {
    *os << "storedVehicle " << testing::PrintToString(c.storedVehicle);
    *os << ", secondActive " << testing::PrintToString(c.secondActive);
}

class DummyTrucks : public ::testing::TestWithParam<DummyCase> {};

// Vehicle 0 shows the first set and 1 the second, while 2 and 3 hide both. 7 leaves the starting
// state, and -1 gives the same result as 0 but is also reported.
TEST_P(DummyTrucks, MatchTheSelectedVehicle) {
    test::registerJourneyTestTypes();
    Engine engine{test::headlessConfig()};
    LogCapture log;
    // Has to be stored before the first step, when the check reads it.
    engine.savedState().setInt("SelectedVehicle", GetParam().storedVehicle);
    auto& scenery = engine.createObject("Scenery");
    auto& check = scenery.addComponent<DummyTruckCheck>();
    std::vector<GameObject*> first, second;
    for (int i = 0; i < 2; ++i) {
        first.push_back(&engine.createObject("T1_" + std::to_string(i), &scenery));
        first.back()->setActive(false);
        second.push_back(&engine.createObject("T2_" + std::to_string(i), &scenery));
        check.Trucks_01.push_back(first.back());
        check.Trucks_02.push_back(second.back());
    }
    // The list becomes T2_0, empty, T2_1, so the loop over it must skip the gap and still reach
    // the truck behind it.
    check.Trucks_02.insert(check.Trucks_02.begin() + 1, Ref<GameObject>());  // an empty entry
    engine.step();

    for (GameObject* t : first) EXPECT_EQ(t->activeSelf(), GetParam().firstActive) << t->name();
    for (GameObject* t : second) EXPECT_EQ(t->activeSelf(), GetParam().secondActive) << t->name();
    EXPECT_EQ(log.contains("is not a vehicle index"), GetParam().storedVehicle < 0);
}

// Before the check the first set is hidden and the second shown, so "unchanged" shows too.
INSTANTIATE_TEST_SUITE_P(Vehicles, DummyTrucks,
                         ::testing::Values(DummyCase{0, true, false}, DummyCase{1, false, true},
                                           DummyCase{2, false, false}, DummyCase{3, false, false},
                                           DummyCase{7, false, true}, DummyCase{-1, true, false}));

}  // namespace
}  // namespace hw
