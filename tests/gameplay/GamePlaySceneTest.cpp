// The real GamePlay scene: its levels are data, so these tests check that the data is wired
// the way the game code expects. The truck is put into trigger areas directly here (the
// autoplay tests drive it); buttons are pressed through the UI.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "gameplay/CheckpointManager.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelActivationObj.h"
#include "gameplay/SavedKeys.h"
#include "gameplay/TruckAssets.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Runs the shipped GamePlay scene in a headless engine and checks both its data and its play. A
// test calls start(), which stores the menu choices, loads the scene and returns the controller;
// it then moves the truck with enter(), presses buttons with click() and steps the engine until
// the expected state appears. Results are read from scene objects, saved values and the captured
// log. The parameterised tests take a zero-based level index, while the scene's level names count
// from 1.
class GamePlaySceneTest : public ::testing::Test {
protected:
    void SetUp() override { app::registerAllTypes(); }

    // Loads GamePlay with the menu choices a player would have made.
    GameController& start(int level, int vehicle = 0, int mode = 0, int playForFreeMode = 0) {
        // The choices must be stored before the scene loads, because the controller picks its
        // mode, level and vehicle from them while starting up.
        SavedState& state = engine.savedState();
        state.setInt(keys::SelectedMode, mode);
        state.setInt(keys::SelectedLevel, level);
        state.setInt(keys::SelectedVehicle, vehicle);
        state.setInt(keys::PlayForFreeMode, playForFreeMode);
        state.setInt(keys::TotalLevels, 5);
        state.setInt(keys::UnlockedLevelsCount, 1);
        app::loadBuildList(engine);
        // ASSERT_ macros need a function returning void, and this one returns a reference, so its
        // checks are EXPECT_.
        EXPECT_TRUE(engine.scenes().load("GamePlay"));
        engine.step();
        EXPECT_NE(GameController::Instance, nullptr);
        return *GameController::Instance;
    }

    // Any object by path, shown or not (Engine::find sees active ones only).
    GameObject* lookup(const std::string& path) const {
        // "Levels/Level1/Hazards" splits into the root "Levels" and the rest "Level1/Hazards",
        // which findChild resolves. Without a slash, substr up to npos keeps the whole path and
        // the root itself is the answer.
        const auto slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (GameObject* root : engine.roots())
            if (root->name() == first && !root->isDestroyed())
                return slash == std::string::npos ? root : root->findChild(path.substr(slash + 1));
        return nullptr;
    }
    GameObject& object(const std::string& path) const {
        GameObject* o = lookup(path);
        // A wrong path throws here with its name in the message, so callers can use the reference
        // without a null check.
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool active(const std::string& path) const {
        GameObject* o = lookup(path);
        // A missing object counts as not active, so waiting for a path that does not exist yet is
        // allowed.
        return o && o->activeInHierarchy();
    }
    void runSeconds(double seconds) {
        // Measured on the engine's clock, not the wall clock, so the wait covers the same game
        // time on a slow machine.
        const double end = engine.time().time() + seconds;
        stepUntil(
            engine, [&] { return engine.time().time() >= end; }, 100000);
    }
    bool waitFor(const std::string& path, double seconds = 30) {
        const double end = engine.time().time() + seconds;
        // Stepping ends when the object shows or when the time is up, so active() is asked once
        // more to tell the two apart; a timeout returns false.
        return stepUntil(
                   engine, [&] { return active(path) || engine.time().time() >= end; }, 100000) &&
               active(path);
    }
    void click(const std::string& path) {
        // A failed ASSERT_ leaves this helper and not the test that called it, so the test goes on
        // after the failure is recorded.
        ASSERT_TRUE(active(path)) << path << " is not shown";
        ASSERT_TRUE(engine.system<UiSystem>().click(object(path))) << path;
    }
    // Puts the truck on a spot just before `target` and lets physics notice the overlap.
    void enter(GameController& gc, const std::string& target) {
        const Vec3 at = object(target).transform().position();
        // A target at (5, 0, 20) puts the truck at (5, 0.3, 20). The rotation is left as it was.
        gc.selectedVehicle->transform().setPosition(at + Vec3(0.f, 0.3f, 0.f));
        runSeconds(0.1);
    }
    void skipStartCutscene() {
        // The button is not there from the first frame, so the helper waits for it before clicking
        // the child that takes the press.
        ASSERT_TRUE(waitFor("MainCanvas/SkipCSButton", 6));
        click("MainCanvas/SkipCSButton/SkipButton");
        engine.step();
    }

    // gtest builds a new fixture for each test, so each has its own engine and log capture, and a
    // count of log lines covers one test's run.
    Engine engine{headlessConfig()};
    LogCapture log;
};

// Turns the zero-based index into the scene's name: 0 gives "Levels/Level1", 4 gives
// "Levels/Level5".
std::string levelRoot(int k) { return "Levels/Level" + std::to_string(k + 1); }

TEST_F(GamePlaySceneTest, EveryLevelRecordAndVehicleIsWired) {
    GameController& gc = start(0);
    ASSERT_EQ(gc.levelsInfo.size(), 5u);
    ASSERT_GE(gc.vehicles.size(), 4u);
    for (const Ref<GameObject>& v : gc.vehicles) {
        auto* assets = v->getComponent<TruckAssets>();
        ASSERT_NE(assets, nullptr) << v->name();
        EXPECT_TRUE(assets->Trailer_Flat && assets->Tank && assets->Plane && assets->Boat && assets->Car)
            << v->name();
        EXPECT_EQ(v->tag(), "Player");
        EXPECT_NE(v->getComponent<VehicleController>(), nullptr);
    }
    // Loading must also be quiet: an error logged during start() fails the test even when the
    // wiring above holds.
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

// The levels' data, checked for each level: the record is complete, the reward is in range,
// every cutscene's timeline ends by switching on its own hand-back, and the checkpoint chain
// has 5 to 10 gates, all tagged.
class GamePlayLevelTest : public GamePlaySceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(GamePlayLevelTest, LevelDataIsComplete) {
    const int k = GetParam();
    GameController& gc = start(k);
    ASSERT_NE(gc.selectedLevelInfo, nullptr);
    const LevelInfo& level = *gc.selectedLevelInfo;
    EXPECT_GE(level.LevelRewards, 500);
    EXPECT_LE(level.LevelRewards, 1500);
    // The list holds pointers to the Refs, since an initializer list cannot hold references.
    for (const Ref<GameObject>* spot :
         {&level.playerPos, &level.playerPos_aftertrailerattach, &level.playerPos_afterloading,
          &level.playerPos_mid, &level.playerPos_end})
        EXPECT_TRUE(*spot);
    for (const Ref<GameObject>* cs :
         {&level.levelStartCutScene, &level.levelMidCutScene, &level.levelEndCutScene}) {
        // Must stop here when the slot is empty, because the next line dereferences it.
        ASSERT_TRUE(*cs);
        auto* activation = (*cs)->getComponent<LevelActivationObj>();
        ASSERT_NE(activation, nullptr) << (*cs)->name();
        auto* timeline = activation->CutSceneObj->getComponent<TimelinePlayer>();
        ASSERT_NE(timeline, nullptr) << (*cs)->name();
        bool handsBack = false;
        // One matching marker is enough. It has to call SetActive on the very object the cutscene
        // names as levelActiveObj, and lie within a millisecond of the timeline's end: with a
        // length of 8 s, 7.9995 passes and 7.99 does not.
        for (const SignalMarker& s : timeline->signals)
            for (const Event::Call& c : s.event.calls())
                if (c.operation == "SetActive" && c.target.get() == activation->levelActiveObj.get() &&
                    std::abs(s.time - static_cast<float>(timeline->length())) < 1e-3f)
                    handsBack = true;
        EXPECT_TRUE(handsBack) << (*cs)->name() << " does not hand back at its end";
    }
    auto* chain = level.CheckPoints->getComponent<CheckpointManager>();
    ASSERT_NE(chain, nullptr);
    const size_t gates = level.CheckPoints->children().size();
    EXPECT_GE(gates, 5u);
    EXPECT_LE(gates, 10u);
    for (GameObject* gate : level.CheckPoints->children()) EXPECT_EQ(gate->tag(), "CheckPoint");
    // The other levels are gone, this one is shown with its final marker hidden.
    for (int other = 0; other < 5; ++other) {
        if (other == k) continue;
        // lookup() also finds hidden objects, so a null here means the level was removed and not
        // merely switched off.
        EXPECT_EQ(lookup(levelRoot(other)), nullptr);
    }
    EXPECT_TRUE(level.levelObject->activeInHierarchy());
    EXPECT_FALSE(level.FinalCol->activeSelf());
}

// The whole course of a level, stage by stage: start cutscene, attachment, loading, the
// journey's gates and the mid cutscene, the end cutscene and the reward.
TEST_P(GamePlayLevelTest, CourseOfTheLevelRunsToTheCompleteScreen) {
    const int k = GetParam();
    GameController& gc = start(k);
    const std::string root = levelRoot(k);
    LevelInfo& level = *gc.selectedLevelInfo;

    // The start cutscene plays out by itself and hands over at its end.
    ASSERT_TRUE(stepUntil(
        engine, [&] { return gc.selectedVehicle->activeInHierarchy() && active("DriveCam"); }, 60 * 15));
    EXPECT_TRUE(active(root + "/TrailerAttachment"));
    EXPECT_TRUE(log.contains("Mode 0"));

    enter(gc, root + "/TrailerAttachment/Area");
    EXPECT_FALSE(gc.selectedVehicle->activeSelf()) << "the attachment animation hides the truck";
    EXPECT_TRUE(active(root + "/AttachAnim"));

    // The first two levels load their cargo with the crane buttons; the others drive to a loading
    // point. The route test splits the levels at the same index.
    if (k <= 1) {
        // The suffix does not follow the cargo: k = 0 presses the "_Plane" buttons, yet its cargo,
        // checked further down, is assets->Tank.
        const std::string suffix = k == 0 ? "_Plane" : "_1";
        ASSERT_TRUE(waitFor("MainCanvas/CraneButtons/RopeDownBtn" + suffix, 15));
        click("MainCanvas/CraneButtons/RopeDownBtn" + suffix);
        // The rotate button is awaited after the rope has been lowered, so the two presses keep
        // this order.
        ASSERT_TRUE(waitFor("MainCanvas/CraneButtons/CraneRotateBtn" + suffix, 10));
        click("MainCanvas/CraneButtons/CraneRotateBtn" + suffix);
        ASSERT_TRUE(stepUntil(
            engine, [&] { return gc.selectedVehicle->activeInHierarchy(); }, 60 * 10));
    } else {
        ASSERT_TRUE(stepUntil(
            engine, [&] { return gc.selectedVehicle->activeInHierarchy(); }, 60 * 10));
        EXPECT_TRUE(active(root + "/Loading"));
        enter(gc, root + "/Loading/LoadingPoint");
        EXPECT_FALSE(gc.selectedVehicle->activeSelf()) << "loading hides the truck";
        if (k == 3) {
            // The cow is walked into the cargo truck with the arrow keys.
            ASSERT_TRUE(waitFor("MainCanvas/AnimalJoystick", 5));
            auto& input = engine.system<Input>().scripted();
            input.setHeld(Key::Up, true);
            // The result is kept so that the key is released before the ASSERT can leave the test;
            // a key still held would go on steering whatever reads it next.
            const bool walked = stepUntil(
                engine, [&] { return active(root + "/ArmyCarLoad"); }, 60 * 20);
            input.setHeld(Key::Up, false);
            ASSERT_TRUE(walked) << "the cow never reached the cargo truck";
            EXPECT_FALSE(active(root + "/Loading/AnimalLoading/CargoTruck/Goal")) << "the used goal stays up";
        }
        ASSERT_TRUE(stepUntil(
            engine, [&] { return gc.selectedVehicle->activeInHierarchy(); }, 60 * 10));
    }
    // Either sign will do: the message in the log, or the objective text on screen.
    EXPECT_TRUE(log.contains("Well Done !!! Lets Start Our Journey Towards Our Destination.") ||
                gc.ObjectiveText->gameObject().activeInHierarchy());
    auto* assets = gc.selectedVehicle->getComponent<TruckAssets>();
    ASSERT_NE(assets, nullptr);
    // The last level, k = 4, is the one that goes without the flat trailer.
    EXPECT_EQ(assets->Trailer_Flat->activeSelf(), k != 4);
    // The array has four entries, so this guard also keeps k = 4 from reading past its end.
    if (k < 4) {
        const Ref<GameObject>* cargo[] = {&assets->Tank, &assets->Plane, &assets->Boat, &assets->Car};
        EXPECT_TRUE((*cargo[k])->activeInHierarchy());
    }

    // The journey: gates in order; the mid trigger in between starts the mid cutscene.
    auto* chain = level.CheckPoints->getComponent<CheckpointManager>();
    const size_t gates = chain->checkpoints.size();
    for (size_t i = 0; i < gates; ++i) {
        // Three gates have been passed by now and the fourth is next. The data test asks for at
        // least 5 gates, so this point lies inside the chain.
        if (i == 3) {
            enter(gc, root + "/MidTrigger");
            EXPECT_TRUE(level.isMidCSOn);
            // The flag has to fall before the next gate is entered, so that the journey has
            // resumed when the truck is moved again.
            ASSERT_TRUE(stepUntil(
                engine, [&] { return !level.isMidCSOn; }, 60 * 15))
                << "mid cutscene never ended";
            runSeconds(0.5);
        }
        // Checked before entering gate i, this shows that each earlier gate moved the index by
        // exactly one, with none skipped or counted twice.
        ASSERT_EQ(chain->currentCheckpointIndex, static_cast<int>(i));
        enter(gc, chain->checkpoints[i]->path());
        // The last gate gets no extra time, so the end flag and the balance below are read
        // straight after it.
        if (i + 1 < gates) runSeconds(0.2);
    }
    EXPECT_TRUE(level.isEndCSOn);
    // Read before the complete screen appears, so the reward is seen as a difference: 200 coins
    // and a reward of 500 must give 700.
    const int before = engine.savedState().getInt(keys::TotalCoins);
    ASSERT_TRUE(waitFor("MainCanvas/GameCompleteScreen", 20));
    EXPECT_EQ(engine.savedState().getInt(keys::TotalCoins), before + level.LevelRewards);
    // Exactly one line, so completion did not run twice.
    EXPECT_EQ(log.count("Level Completed"), 1);
    ASSERT_TRUE(waitFor("MainCanvas/GameCompleteScreen/NextButton", 10));
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

// A player (and the autoplay bot) drives straight from one goal to the next: every leg of the
// level must be free of solid obstacles, three lanes wide, at bumper height.
TEST_P(GamePlayLevelTest, EveryLegOfTheRouteIsClear) {
    const int k = GetParam();
    GameController& gc = start(k);
    const std::string root = levelRoot(k);
    // Everything that can stand in the way is switched on for the check.
    for (const char* part : {"/Loading", "/CheckPoints"}) {
        // lookup() is used because these parts may be hidden, and a level without one of them is
        // passed over.
        if (GameObject* o = lookup(root + part)) o->setActive(true);
    }
    // The truck stands on the route itself, so its own colliders could otherwise be what the rays
    // hit. The step lets the switches take effect before the casts.
    gc.selectedVehicle->setActive(false);
    engine.step();
    auto at = [&](const std::string& path) { return object(path).transform().position(); };
    std::vector<std::pair<std::string, Vec3>> route = {{"start", at(root + "/Spawn/PlayerPos")},
                                                       {"attachment", at(root + "/TrailerAttachment/Area")}};
    // Mirrors the course: levels 0 and 1 have no drive to a loading point, so their route goes
    // from the attachment to the spot after loading.
    if (k >= 2) {
        route.push_back({"after trailer", at(root + "/Spawn/AfterTrailer")});
        route.push_back({"loading point", at(root + "/Loading/LoadingPoint")});
    }
    route.push_back({"after loading", at(root + "/Spawn/AfterLoading")});
    // Gates join the route in child order, so the children must be listed in the order they are
    // driven.
    for (GameObject* gate : object(root + "/CheckPoints").children())
        route.push_back({gate->name(), gate->transform().position()});
    PhysicsWorld& physics = engine.system<PhysicsWorld>();
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        if (route[i].first == "attachment") continue;  // the truck is moved on from there
        const Vec3 from = route[i].second, to = route[i + 1].second;
        Vec3 dir = to - from;
        // Height is dropped so the ray runs level; it is cast at y = 1 whatever the height of the
        // two points.
        dir.y = 0;
        const float length = glm::length(dir);
        // Neighbouring points must differ in x or z, since a zero length would turn the direction
        // into NaN.
        dir /= length;
        // The horizontal direction turned by a right angle: heading (0, 0, 1) gives (1, 0, 0), so
        // the three rays start at x offsets -1.5, 0 and 1.5.
        const Vec3 side(dir.z, 0.f, -dir.x);
        for (float lane : {-1.5f, 0.f, 1.5f}) {
            const Vec3 origin = Vec3(from.x, 1.f, from.z) + side * lane;
            if (auto hit = physics.raycast(origin, dir, length)) {
                // Records the failure and carries on, so one run names each blocked leg and lane.
                ADD_FAILURE() << "level " << k + 1 << ": " << hit->gameObject().path() << " blocks the leg "
                              << route[i].first << " -> " << route[i + 1].first;
            }
        }
    }
}

// Range(0, 5) excludes its end and yields 0 to 4. The name function adds 1, so k = 2 is reported
// as Level3, matching the scene.
INSTANTIATE_TEST_SUITE_P(Levels, GamePlayLevelTest, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param + 1);
                         });

// Index 2 is Level3. Unlike the course test, the start cutscene is cut short here, and the truck
// and attachment area must be ready after the click and one step.
TEST_F(GamePlaySceneTest, ThePlainSkipHandsOverAtOnce) {
    GameController& gc = start(2);
    skipStartCutscene();
    EXPECT_TRUE(gc.selectedVehicle->activeInHierarchy());
    EXPECT_TRUE(active("Levels/Level3/TrailerAttachment"));
    EXPECT_TRUE(log.contains("start CS skipped"));
}

TEST_F(GamePlaySceneTest, DrivingIntoWaterFailsTheLevelAtOnce) {
    GameController& gc = start(1);
    skipStartCutscene();
    // enter() runs a tenth of a second, so the fail screen has to be up within that time.
    enter(gc, "Levels/Level2/Hazards/Pond");
    EXPECT_TRUE(active("MainCanvas/GameFailScreen"));
}

TEST_F(GamePlaySceneTest, AConeIsKnockedAsideAndBecomesSolid) {
    GameController& gc = start(0);
    skipStartCutscene();
    GameObject* cone = nullptr;
    // With several tagged objects the last one in child order is used.
    for (GameObject* o : object("Levels/Level1/Hazards").children())
        if (o->tag() == "rbobject") cone = o;
    ASSERT_NE(cone, nullptr);
    const Vec3 before = cone->transform().position();
    // The truck rolls into it from a few metres back, heading north as on the route.
    gc.selectedVehicle->transform().setPositionAndRotation(before + Vec3(0.f, 0.3f, -9.f),
                                                           Quat(1.f, 0.f, 0.f, 0.f));
    auto& input = engine.system<Input>().scripted();
    input.setHeld(Key::Up, true);
    // The rigid body is the sign of the hit: the loop ends when the cone has gained one.
    ASSERT_TRUE(stepUntil(
        engine, [&] { return cone->getComponent<RigidBody>() != nullptr; }, 60 * 5));
    input.setHeld(Key::Up, false);
    EXPECT_FALSE(test::require<BoxCollider>(*cone).isTrigger);
    runSeconds(1.0);
    const Vec3 after = cone->transform().position();
    // Height is left out of the distance, so a cone that merely drops does not pass. A shift of
    // 0.03 in x and 0.05 in z is about 0.058, just enough.
    EXPECT_GT(glm::length(Vec3(after.x - before.x, 0.f, after.z - before.z)), 0.05f)
        << "the loose cone is pushed";
    EXPECT_GT(after.y, -0.2f) << "and lands on the ground, not through it";
}

TEST_F(GamePlaySceneTest, FreeRoamOfferAcceptedReloadsIntoThatLevel) {
    // Mode 1 with the free-play flag at 0 starts without a level, so the stored level 0 is not
    // selected.
    GameController& gc = start(0, 1, /*mode*/ 1, /*playForFreeMode*/ 0);
    EXPECT_TRUE(log.contains("playing free mode without any level selected !!!"));
    EXPECT_EQ(gc.selectedLevelInfo, nullptr);
    EXPECT_TRUE(gc.selectedVehicle->activeInHierarchy());
    EXPECT_TRUE(active("FreeRoam/PhoneCalls"));
    enter(gc, "FreeRoam/Offer L3");
    ASSERT_TRUE(active("MainCanvas/L3_Screen"));
    click("MainCanvas/L3_Screen/AcceptButton");
    engine.step();
    engine.step();
    // gc was taken before the reload, so the controller is fetched again through Instance from
    // here on.
    ASSERT_NE(GameController::Instance, nullptr);
    // The offer is named L3, counting from 1, and is stored as index 2.
    EXPECT_EQ(engine.savedState().getInt(keys::SelectedLevel), 2);
    EXPECT_TRUE(log.contains("playing free mode with level selected !!!"));
    ASSERT_NE(GameController::Instance->selectedLevelInfo, nullptr);
    EXPECT_EQ(GameController::Instance->levelNo, 2);
}

// Free roam has a checkpoint chain but no level: its last gate ends nothing and breaks nothing.
TEST_F(GamePlaySceneTest, TheFreeRoamChainCanBeDrivenToItsEnd) {
    GameController& gc = start(0, 0, /*mode*/ 1, /*playForFreeMode*/ 0);
    auto* chain = object("FreeRoam/FreeModeCheckpoints").getComponent<CheckpointManager>();
    ASSERT_NE(chain, nullptr);
    // Gates are entered in the chain's own order, each with the tenth of a second that enter()
    // runs.
    for (const Ref<GameObject>& gate : chain->checkpoints) enter(gc, gate->path());
    EXPECT_TRUE(log.contains("Free roam checkpoints all reached"));
    EXPECT_FALSE(gc.isGameFailed);
    EXPECT_TRUE(gc.selectedVehicle->activeInHierarchy());
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

TEST_F(GamePlaySceneTest, StoredChoicesOutOfRangeFallBackToTheFirst) {
    // Level 9 lies above the last index, 4, and vehicle -1 below the first, so both ends of the
    // range are tried in one start.
    GameController& gc = start(9, -1);
    EXPECT_EQ(gc.levelNo, 0);
    EXPECT_EQ(gc.vehicleNo, 0);
    // The fallback must not be silent: the log names the key and the rejected value.
    EXPECT_TRUE(log.contains("Saved \"SelectedLevel\" is 9"));
    EXPECT_TRUE(log.contains("Saved \"SelectedVehicle\" is -1"));
}

}  // namespace
}  // namespace hw::test
