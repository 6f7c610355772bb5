// Trailer attachment and cargo loading: the attachment clips' hand-over, the two-button crane
// driven by its animation events, the animal walk, and the lever.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "JourneyFixture.h"
#include "gameplay/CollisionAndTriggerHandler.h"
#include "gameplay/CraneControls.h"
#include "gameplay/JoystickController.h"
#include "gameplay/LeverRotation.h"
#include "gameplay/ShowAnimalForLoading.h"
#include "gameplay/ShowCrane.h"
#include "gameplay/TrailerAttached.h"
#include "platform/animation/Animator.h"
#include "platform/core/Event.h"
#include "platform/physics/CharacterMover.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

using test::JourneyScene;

// An attachment animation of 2 seconds whose last frame calls CloseAnimAfterOneSecond.
void addAttachClip(GameObject& anim) {
    auto& animator = anim.addComponent<Animator>();
    animator.controller = AnimatorController::parse(R"({
        "clips": [ { "name": "Attach", "length": 2,
                     "events": [ { "time": 2, "function": "CloseAnimAfterOneSecond" } ] } ],
        "states": [ { "name": "Attach", "clip": "Attach" } ],
        "entry": "Attach" })");
    // A fatal assertion leaves only this helper, not the calling test, which would carry on with
    // an animator that has no controller.
    ASSERT_TRUE(animator.controller);
}

// Builds one wired call as scene data would hold it. A null `type` addresses the object itself, as
// for "SetActive"; otherwise the component type is looked up by name and must be registered. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value.
Event::Call call(GameObject& target, const char* type, const char* op, OpArg arg = {}) {
    const ComponentType* t = type ? TypeRegistry::instance().findComponent(type) : nullptr;
    if (type) {
        EXPECT_NE(t, nullptr) << type;
    }
    return Event::Call{&target, t, op, std::move(arg)};
}

// ---------------------------------------------------------------- trailer attachment

struct AttachCase {
    int level;
    const char* objective;
    // Whether Trailer_Flat must be showing on the truck after the hand-over; the level 4 case
    // expects it to stay hidden.
    bool flatTrailer;
};

// GoogleTest finds this overload by argument type and uses it to name the case in failure messages
// instead of dumping the struct's bytes.
void PrintTo(const AttachCase& c, std::ostream* os) {
    *os << "level " << testing::PrintToString(c.level);
    *os << ", objective " << testing::PrintToString(c.objective);
    *os << ", flatTrailer " << testing::PrintToString(c.flatTrailer);
}

class TrailerAttachment : public ::testing::TestWithParam<AttachCase> {};

// Follows the whole chain: the truck enters the zone, the relay hides it and switches the
// animation object on, the clip's event fires at 2 s, and one second later TrailerAttached returns
// the truck. The hand-over is thus due about 3 s after entry, and the test looks shortly before
// and shortly after that.
TEST_P(TrailerAttachment, DrivingInPlaysTheClipAndHandsTheTruckBackOneSecondAfterIt) {
    const AttachCase& c = GetParam();
    JourneyScene s(c.level);
    GameObject& levelRoot = *s.level().levelObject;
    GameObject& area = *s.level().trailerAttachmentObjs;
    // The fixture creates this area switched off, and a trigger under an inactive parent would not
    // be hit.
    area.setActive(true);
    area.transform().setPosition(Vec3(-20, 0, 0));
    // The position is in world space: the area itself already stands at x = -20, and the truck is
    // placed at that same point below.
    GameObject& zone =
        test::trigger(s.engine, "AttachZone", "Untagged", Vec3(-20, 0, 0), &area, Vec3(6, 4, 6));
    // Created inactive, so the clip's two seconds start when the relay switches the object on and
    // not while the test is still wiring.
    GameObject& anim = s.make("AttachAnim", &levelRoot, false);
    addAttachClip(anim);
    // Sits on the same object as the Animator, which is where the clip's CloseAnimAfterOneSecond
    // event is delivered.
    auto& attached = anim.addComponent<TrailerAttached>();
    attached.AnimObj = &anim;
    attached.TrailerAttachmentObjects = &area;
    attached.AssetsLoadingObjects = &s.make("LoadingArea", &levelRoot, false);
    attached.ArrowsLoading = &s.make("ArrowsLoading", &levelRoot, false);
    // The area's scene wiring: hide the truck behind the overlay and play the clip.
    auto& relay = zone.addComponent<CollisionAndTriggerHandler>();
    relay.isTriggerToBeCalled = true;
    relay.isDestroyAfterTrigger = true;
    // The calls are listed in the order the scene needs: first the controller hides the truck and
    // raises the overlay, then the clip begins.
    relay.triggerCallBack.addCall(call(s.gc->gameObject(), "GameController", "TrailerAttachmentAnimStart"));
    relay.triggerCallBack.addCall(call(anim, nullptr, "SetActive", true));

    EXPECT_FALSE(s.level().FinalCol->activeSelf());  // hidden at level start
    s.placeTruck(Vec3(-20, 0, 0));
    // placeTruck has already stepped once; this further frame gives the trigger callback and the
    // switches it makes time to take effect.
    s.engine.step();
    EXPECT_TRUE(anim.activeSelf());
    EXPECT_TRUE(s.gc->Gradient->activeSelf());
    EXPECT_FALSE(s.truck->activeSelf());
    EXPECT_FALSE(s.gc->DriveCam->activeSelf());

    s.runSeconds(2.8f);  // the clip has ended, the second after it has not
    EXPECT_TRUE(anim.activeSelf());
    EXPECT_FALSE(s.truck->activeSelf());
    // Brings the total to about 3.2 s, past the 2 s clip and its extra second.
    s.runSeconds(0.4f);

    EXPECT_FALSE(anim.activeSelf());
    EXPECT_FALSE(area.activeSelf());
    EXPECT_TRUE(attached.AssetsLoadingObjects->activeSelf());
    EXPECT_TRUE(attached.ArrowsLoading->activeSelf());
    EXPECT_FALSE(s.gc->Gradient->activeSelf());
    EXPECT_TRUE(s.gc->DriveCam->activeSelf());
    EXPECT_TRUE(s.gc->DriveCanvas->activeSelf());
    ASSERT_TRUE(s.truck->activeSelf());
    // This is the `playerPos_aftertrailerattach` spot of the fixture, not the zone at x = -20
    // where the truck disappeared.
    EXPECT_NEAR(glm::distance(s.truck->transform().position(), Vec3(30, 0, 0)), 0.f, 0.05f);
    EXPECT_EQ(s.assets->Trailer_Flat->activeSelf(), c.flatTrailer);
    EXPECT_TRUE(s.gc->showTrailer);
    EXPECT_TRUE(s.gc->ObjectiveScreen->activeSelf());
    EXPECT_EQ(s.gc->TA->fullText, c.objective);
    // The final collider was hidden at level start, so the attachment must be what brought it
    // back.
    EXPECT_TRUE(s.level().FinalCol->activeSelf());
    EXPECT_EQ(s.log.count("TrailerAttached"), 0);  // no complaint of ours
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TrailerAttachment,
    ::testing::Values(AttachCase{0, "Its Time To Load Furniture On The Trailer !!!!", true},
                      AttachCase{2, "Its Time To Load Boat On The Trailer !!!!", true},
                      AttachCase{4, "Lets Drive This Oil Tanker Towards Destination !!!!", false}),
    [](const auto& p) { return "Level" + std::to_string(p.param.level); });

// Same clip and timing as the trailer case, but the event is answered by ShowCrane. It opens the
// loading area and does not return the truck, since the crane still has to load it.
TEST(CraneAttachment, ClipEndOpensTheCraneAreaAndKeepsTheTruckHidden) {
    JourneyScene s(1);
    GameObject& levelRoot = *s.level().levelObject;
    GameObject& area = *s.level().trailerAttachmentObjs;
    area.setActive(true);
    // Active from the start, so the clip begins with the first step after wiring. No trigger zone
    // takes part here, and the controller's start method is called directly below.
    GameObject& anim = s.make("CraneAttachAnim", &levelRoot);
    addAttachClip(anim);
    auto& show = anim.addComponent<ShowCrane>();
    show.AnimObj = &anim;
    show.TrailerAttachmentObjects = &area;
    show.LoadingObj = &s.make("CraneLoading", &levelRoot, false);
    show.DummyCrane = &s.make("DummyCrane", &levelRoot);
    s.gc->TrailerAttachmentAnimStart();

    s.runSeconds(2.8f);
    EXPECT_TRUE(anim.activeSelf());
    EXPECT_FALSE(show.LoadingObj->activeSelf());
    s.runSeconds(0.4f);

    EXPECT_FALSE(anim.activeSelf());
    EXPECT_FALSE(show.DummyCrane->activeSelf());
    EXPECT_FALSE(area.activeSelf());
    EXPECT_TRUE(show.LoadingObj->activeSelf());
    EXPECT_TRUE(s.level().FinalCol->activeSelf());
    // The truck stays away and the overlay stays up; in the crane sequence it is the end of the
    // loading that restores the truck.
    EXPECT_FALSE(s.truck->activeSelf());
    EXPECT_TRUE(s.gc->Gradient->activeSelf());
}

// ---------------------------------------------------------------- crane

const char* kCraneController = R"({
    "parameters": [ { "name": "isRopeDown", "type": "bool" }, { "name": "isCraneRotate", "type": "bool" } ],
    "clips": [
        { "name": "Arrive", "length": 1, "events": [ { "time": 1, "function": "ShowRopeDownBtn" } ] },
        { "name": "RopeDown", "length": 2, "events": [ { "time": 2, "function": "ShowCraneRotateBtn" } ] },
        { "name": "Rotate", "length": 2, "events": [ { "time": 2, "function": "AllAnimsDone" } ] } ],
    "states": [ { "name": "Arrive", "clip": "Arrive" }, { "name": "RopeDown", "clip": "RopeDown" },
                { "name": "Rotate", "clip": "Rotate" } ],
    "entry": "Arrive",
    "transitions": [
        { "from": "Arrive", "to": "RopeDown", "conditions": [ { "param": "isRopeDown", "is": true } ] },
        { "from": "RopeDown", "to": "Rotate", "conditions": [ { "param": "isCraneRotate", "is": true } ] } ] })";

// Picks the controller's buttons and the truck's cargo through pointers to members, so one test
// body covers both crane button sets.
struct CraneCase {
    int level;
    Ref<GameObject> GameController::*rope;
    Ref<GameObject> GameController::*rotate;
    // The rope button of the other set, which must stay hidden when this level's own button
    // appears.
    Ref<GameObject> GameController::*otherRope;
    Ref<GameObject> TruckAssets::*cargo;
};

void PrintTo(const CraneCase& c, std::ostream* os) { *os << "level " << testing::PrintToString(c.level); }

class CraneSequence : public ::testing::TestWithParam<CraneCase> {};

// Arrival shows the rope button, its click starts the rope clip, the end of that clip shows the
// rotate button, and its click starts the last clip, whose end hands the truck back. The clips
// last 1, 2 and 2 seconds, and waits placed on both sides of an event show that the event, not the
// click, moves things on.
TEST_P(CraneSequence, ButtonsAndAnimationEventsLoadTheCargoAndStartTheJourney) {
    const CraneCase& c = GetParam();
    JourneyScene s(c.level);
    GameController& gc = *s.gc;
    // Loading: the truck, the driving camera and controls are off behind the overlay.
    s.truck->setActive(false);
    gc.DriveCam->setActive(false);
    gc.DriveControlsObj->setActive(false);
    gc.Gradient->setActive(true);

    GameObject& area = s.make("CraneArea", &*s.level().levelObject);
    GameObject& crane = s.make("Crane", &area);
    auto& animator = crane.addComponent<Animator>();
    // The transitions depend only on the two bools, so a finished clip stays in its state until a
    // button click sets the next one.
    animator.controller = AnimatorController::parse(kCraneController);
    ASSERT_TRUE(animator.controller);
    auto& controls = crane.addComponent<CraneControls>();
    controls.CraneObj = &crane;
    controls.AssetsLoadingObjs = &area;
    // Created shown on purpose: the check after the first step proves that CraneControls hides it
    // itself.
    controls.Checkpoint = &s.make("CraneCheckpoint", &area);
    controls.DummyPlane01 = &s.make("DummyPlane01", &area);
    controls.DummyPlane02 = &s.make("DummyPlane02", &area, false);
    AudioSource& idle = test::addSound(s.make("Idle", &area));
    AudioSource& lever = test::addSound(s.make("Lever", &area));
    AudioSource& rotateLever = test::addSound(s.make("RotateLever", &area));
    controls.IdleSound = &idle;
    controls.LeverSound = &lever;
    controls.LeverRotateSound = &rotateLever;
    // Wires the two buttons of this level to the crane by operation name, as a scene would. The
    // other level's buttons get no Button component here.
    for (auto [button, op] : {std::pair{&*(gc.*c.rope), "RopeDownBtnClicked"},
                              std::pair{&*(gc.*c.rotate), "CraneRotateBtnClicked"}})
        button->addComponent<Button>().onClick.addCall(call(crane, "CraneControls", op));
    GameObject& rope = *(gc.*c.rope);
    GameObject& rotate = *(gc.*c.rotate);
    UiSystem& ui = s.engine.system<UiSystem>();

    s.engine.step();
    EXPECT_FALSE(controls.Checkpoint->activeSelf());
    EXPECT_TRUE(idle.isPlaying());
    EXPECT_FALSE(ui.click(rope));  // not shown yet

    // With the step before it this makes about 1.12 s, just past the arrival event at 1 s.
    s.runSeconds(1.1f);
    EXPECT_TRUE(rope.activeSelf());
    EXPECT_FALSE(rotate.activeSelf());
    EXPECT_FALSE((gc.*c.otherRope)->activeSelf());
    EXPECT_TRUE(gc.BlackOut->activeSelf());
    EXPECT_FALSE(gc.Gradient->activeSelf());

    // Nothing moves on until the player lowers the rope.
    s.runSeconds(3.f);
    // Three more seconds exceed the length of the rope clip, so a rotate button showing here would
    // mean the rope went down without a click.
    EXPECT_FALSE(rotate.activeSelf());
    EXPECT_FALSE(controls.Checkpoint->activeSelf());

    EXPECT_TRUE(ui.click(rope));
    EXPECT_FALSE(rope.activeSelf());
    EXPECT_TRUE(animator.GetBool("isRopeDown"));
    EXPECT_TRUE(lever.isPlaying());
    EXPECT_FALSE(ui.click(rope));  // it hid itself

    // Stops 0.2 s short of the rope clip's event at 2 s; the 0.4 s that follow carry the clip past
    // it.
    s.runSeconds(1.8f);
    EXPECT_FALSE(rotate.activeSelf());
    s.runSeconds(0.4f);
    EXPECT_TRUE(rotate.activeSelf());
    EXPECT_FALSE(rope.activeSelf());
    // The same event that offers the rotate button also reveals the checkpoint and swaps the first
    // dummy for the second.
    EXPECT_TRUE(controls.Checkpoint->activeSelf());
    EXPECT_FALSE(controls.DummyPlane01->activeSelf());
    EXPECT_TRUE(controls.DummyPlane02->activeSelf());

    EXPECT_TRUE(ui.click(rotate));
    EXPECT_FALSE(rotate.activeSelf());
    EXPECT_TRUE(animator.GetBool("isCraneRotate"));
    EXPECT_TRUE(rotateLever.isPlaying());
    EXPECT_FALSE(ui.click(rotate));

    // Covers the 2 s rotate clip and its closing AllAnimsDone event.
    s.runSeconds(2.2f);
    EXPECT_FALSE(idle.isPlaying());
    // The crane sits inside this area and goes off with it, so whatever the last event still has
    // to do for the truck must not depend on the crane staying active.
    EXPECT_FALSE(area.activeSelf());
    EXPECT_TRUE(gc.DriveCam->activeSelf());
    EXPECT_TRUE(gc.DriveCanvas->activeSelf());
    EXPECT_TRUE(gc.DriveControlsObj->activeSelf()) << "the driving controls stay away after the crane";
    ASSERT_TRUE(s.truck->activeSelf());
    // Placed after loading, not at the after-attachment spot it passes through.
    EXPECT_NEAR(glm::distance(s.truck->transform().position(), Vec3(-30, 0, 0)), 0.f, 0.05f);
    // The cargo is chosen by level, while the flat trailer beneath it is expected in both cases.
    EXPECT_TRUE((s.assets->*c.cargo)->activeSelf());
    EXPECT_TRUE(s.assets->Trailer_Flat->activeSelf());
    EXPECT_TRUE(s.level().levelArrows->activeSelf());
    EXPECT_EQ(gc.TA->fullText, "Well Done !!! Lets Start Our Journey Towards Our Destination.");
}

// Levels 0 and 1 use opposite button sets, and each case names the other's rope button as the one
// that must stay hidden.
INSTANTIATE_TEST_SUITE_P(
    Levels, CraneSequence,
    ::testing::Values(CraneCase{0, &GameController::RopeDownBtn_Plane, &GameController::CraneRotateBtn_Plane,
                                &GameController::RopeDownBtn_1, &TruckAssets::Tank},
                      CraneCase{1, &GameController::RopeDownBtn_1, &GameController::CraneRotateBtn_1,
                                &GameController::RopeDownBtn_Plane, &TruckAssets::Plane}),
    [](const auto& p) { return "Level" + std::to_string(p.param.level); });

// Can share its suite name with the parameterised tests because those are registered under the
// "Levels/" prefix. The crane methods are called directly at level 2, which has no buttons
// assigned to it, and must warn instead of touching another level's.
TEST(CraneSequence, EventsInALevelWithoutACraneTouchNoButtons) {
    JourneyScene s(2);
    GameObject& crane = s.make("Crane");
    auto& controls = crane.addComponent<CraneControls>();
    controls.CraneObj = &crane;
    controls.Checkpoint = &s.make("CraneCheckpoint", &crane);
    controls.DummyPlane01 = &s.make("DummyPlane01", &crane);
    controls.DummyPlane02 = &s.make("DummyPlane02", &crane, false);
    s.engine.step();
    controls.ShowRopeDownBtn();
    controls.RopeDownBtnClicked();
    for (auto b : {&GameController::RopeDownBtn_Plane, &GameController::CraneRotateBtn_Plane,
                   &GameController::RopeDownBtn_1, &GameController::CraneRotateBtn_1})
        EXPECT_FALSE(((*s.gc).*b)->activeSelf());
    // One warning from each of the two calls above: showing the button and handling its click.
    EXPECT_EQ(s.log.count("level index 2, which has no crane buttons"), 2);
    // The crane was made without an Animator, so this message is expected rather than a crash.
    EXPECT_TRUE(s.log.contains("has no Animator"));
}

// ---------------------------------------------------------------- animal

struct AnimalCase {
    const char* name;
    float timeScale;
    // Length of the run in unscaled seconds; the game time that passes is this value times
    // `timeScale`.
    float seconds;
    bool shown;
};

void PrintTo(const AnimalCase& c, std::ostream* os) { *os << c.name; }

class AnimalLoading : public ::testing::TestWithParam<AnimalCase> {};

TEST_P(AnimalLoading, SwitchesToTheAnimalTwoSecondsOfGameTimeAfterTheCall) {
    const AnimalCase& c = GetParam();
    JourneyScene s(2);
    GameObject& root = s.make("AnimalLoading");
    auto& animal = root.addComponent<ShowAnimalForLoading>();
    animal.TruckCam = &s.make("TruckCam", &root);
    animal.AnimalCam = &s.make("AnimalCam", &root, false);
    animal.SliderButton = &s.make("SliderButton", &root);
    animal.JoystickForCowMovement = &s.make("Joystick", &root, false);
    animal.ColliderObj = &s.make("CargoCollider", &root, false);
    s.engine.step();
    // Set after the first step, so the setup frame runs at normal speed and only the wait itself
    // is scaled.
    s.engine.time().setTimeScale(c.timeScale);
    // Called by name, as an event would do it; the assertion stops the test if the operation
    // cannot be found.
    ASSERT_TRUE(callOperation(root, &animal.type(), "ShowAnimalNow", {}, "test"));
    s.runSeconds(c.seconds);

    // The truck camera and slider start on and the animal's objects start off, so a switch that
    // happens only halfway fails one of these checks.
    EXPECT_EQ(animal.TruckCam->activeSelf(), !c.shown);
    EXPECT_EQ(animal.SliderButton->activeSelf(), !c.shown);
    EXPECT_EQ(animal.AnimalCam->activeSelf(), c.shown);
    EXPECT_EQ(animal.JoystickForCowMovement->activeSelf(), c.shown);
    EXPECT_EQ(animal.ColliderObj->activeSelf(), c.shown);
    EXPECT_EQ(s.gc->BlackOut->activeSelf(), c.shown);
    EXPECT_EQ(s.gc->ObjectiveScreen->activeSelf(), c.shown);
    if (c.shown) {
        EXPECT_EQ(s.gc->TA->fullText, "Now move the animal towards cargo truck.");
    }
}

// The delay is 2 s of game time. At half speed 3.8 s give 1.9, which is too early, and 4.2 s give
// 2.1, which is enough; at scale 0 no amount of waiting gets there.
INSTANTIATE_TEST_SUITE_P(Timing, AnimalLoading,
                         ::testing::Values(AnimalCase{"NotBefore", 1.f, 1.9f, false},
                                           AnimalCase{"After", 1.f, 2.1f, true},
                                           AnimalCase{"HalfSpeed", 0.5f, 3.8f, false},
                                           AnimalCase{"HalfSpeedLater", 0.5f, 4.2f, true},
                                           AnimalCase{"Paused", 0.f, 5.f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct StickCase {
    const char* name;
    Vec2 input;
    Vec3 after;  // position after one second
};

void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }

class AnimalStick : public ::testing::TestWithParam<StickCase> {};

// Needs only a bare engine, with no controller or level. The input is set once and holds for the
// whole second.
TEST_P(AnimalStick, MovesOnTheGroundPlaneAtMoveSpeed) {
    test::registerJourneyTestTypes();
    Engine engine{test::headlessConfig()};
    auto& cow = engine.createObject("Cow");
    auto& mover = cow.addComponent<CharacterMover>();
    auto& stick = cow.addComponent<JoystickController>();
    stick.characterController = &mover;
    stick.moveInput = GetParam().input;
    // A fence 3 m to the left.
    auto& fence = engine.createObject("Fence");
    // The fence is 1 m thick, so its near face lies at x = -3 minus the mover's radius, and a
    // mover pressed against it has its centre at -3.
    fence.transform().setPosition(Vec3(-3.5f - mover.radius, 0, 0));
    fence.addComponent<BoxCollider>().size = Vec3(1, 4, 20);
    engine.runFrames(60);
    const Vec3 p = cow.transform().position();
    // One frame at full stick covers 5 / 60, about 0.083 m, so the tolerance allows for a single
    // frame more or less.
    EXPECT_NEAR(p.x, GetParam().after.x, 0.1f);
    // Much tighter than the other two axes, because stick input must not lift or sink the animal
    // at all.
    EXPECT_NEAR(p.y, 0.f, 1e-3f);
    EXPECT_NEAR(p.z, GetParam().after.z, 0.1f);
}

// A full stick moves 5 m in the second and a partial one moves in proportion: -0.4 gives -2 and
// -0.5 gives -2.5. Only the full left push travels far enough to meet the fence.
INSTANTIATE_TEST_SUITE_P(Inputs, AnimalStick,
                         ::testing::Values(StickCase{"Forward", {0, 1}, {0, 0, 5}},
                                           StickCase{"Right", {1, 0}, {5, 0, 0}},
                                           StickCase{"HalfBackLeft", {-0.4f, -0.5f}, {-2, 0, -2.5f}},
                                           StickCase{"IntoTheFence", {-1, 0}, {-3, 0, 0}},
                                           StickCase{"Still", {0, 0}, {0, 0, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(AnimalStick, WithoutAMoverWarnsOnce) {
    test::registerJourneyTestTypes();
    Engine engine{test::headlessConfig()};
    LogCapture log;
    engine.createObject("Cow").addComponent<JoystickController>().moveInput = Vec2(1, 0);
    // Thirty frames of steady input without a mover must produce one warning, not one per frame.
    engine.runFrames(30);
    EXPECT_EQ(log.count("characterController is not set"), 1);
}

// ---------------------------------------------------------------- lever

class LeverScene {
public:
    LeverScene() {
        test::registerJourneyTestTypes();
        GameObject& area = engine.createObject("LeverArea");
        area.transform().setPosition(Vec3(0, 0, 10));
        auto& box = area.addComponent<BoxCollider>();
        // Centred on z = 10, the box covers z from 8 to 12. The truck is 4 m long and starts at 0,
        // so it reaches only to z = 2 and begins outside.
        box.size = Vec3(4, 4, 4);
        box.isTrigger = true;
        handle = &engine.createObject("Handle", &area);
        // The starting yaw is not zero, so a swing that overwrote the handle's rotation instead of
        // building on it would miss the expected angle.
        handle->transform().setEulerAngles(initialEuler);
        lever = &area.addComponent<LeverRotation>();
        lever->lever = handle;
        truck = &engine.createObject("Truck");
        truck->addComponent<BoxCollider>().size = Vec3(2, 2, 4);
        auto& body = truck->addComponent<RigidBody>();
        // Kinematic, so the truck moves only when the test sets its position and does not fall in
        // a scene without ground.
        body.isKinematic = true;
        engine.step();
        // Read after the first step, so the reference is the handle's pose once the lever has had
        // its first run.
        initial = handle->transform().rotation();
    }
    // Degrees between the handle now and a rotation.
    float angleTo(const Quat& q) const {
        // A quaternion and its negative are the same rotation, hence the absolute value. Rounding
        // can push the dot product just above 1, where acos would return NaN, hence the min. A dot
        // of 0.7071 gives 2 * 45 = 90 degrees.
        const float d = std::min(1.f, std::abs(glm::dot(handle->transform().rotation(), q)));
        return glm::degrees(2.f * std::acos(d));
    }
    // Jumps the truck to z and then runs the frames, rounded as in the fixture: 1/60 s is exactly
    // one frame.
    void moveTruck(float z, float seconds) {
        truck->transform().setPosition(Vec3(0, 0, z));
        engine.runFrames(uint64_t(seconds * 60.f + 0.5f));
    }

    const Vec3 initialEuler{0, 30, 0};
    Engine engine{test::headlessConfig()};
    GameObject* handle = nullptr;
    GameObject* truck = nullptr;
    LeverRotation* lever = nullptr;
    Quat initial{1, 0, 0, 0};
};

// The parameter is the tag put on the truck; "Traffic" checks that a visitor with another tag
// leaves the lever alone.
class LeverVisitor : public ::testing::TestWithParam<const char*> {};

TEST_P(LeverVisitor, SwingsToItsAngleWhileThePlayerIsInsideAndBackAfter) {
    LeverScene s;
    const bool player = std::string(GetParam()) == "Player";
    s.truck->setTag(GetParam());
    // Keeps the yaw of 30 and adds 90 about Z, so the full swing measures 90 degrees from the
    // initial pose.
    const Quat swung = quatFromEuler(Vec3(0, 30, 90));

    s.moveTruck(10.f, 1.f / 60.f);
    // A second frame after the move, so that the overlap has been reported and the easing has
    // begun before the angle is measured.
    s.engine.step();
    if (player) {
        // Eased, not snapped: the first frames cover a small part of the way.
        EXPECT_GT(s.angleTo(s.initial), 2.f);
        EXPECT_LT(s.angleTo(s.initial), 30.f);
    }
    s.engine.runFrames(120);
    // After two more seconds the player's lever has reached the swung pose, while for the other
    // tag it must still be at the initial one.
    EXPECT_LT(s.angleTo(player ? swung : s.initial), 0.5f);

    // Moves the truck out of the box and waits two seconds, enough for the lever to return.
    s.moveTruck(0.f, 2.f);
    EXPECT_LT(s.angleTo(s.initial), 0.5f);
    // `rotating` stays true once the player has been inside, even with the lever back in place, so
    // it does not mean that the lever is moving now.
    EXPECT_EQ(s.lever->rotating, player);
}

INSTANTIATE_TEST_SUITE_P(Tags, LeverVisitor, ::testing::Values("Player", "Traffic"));

TEST(Lever, EnteredAndLeftWithinOneFrameEasesBackToWhereItWas) {
    LeverScene s;
    s.truck->setTag("Player");
    auto& collider = test::require<BoxCollider>(*s.truck);
    // The handlers are called directly with no frame between them, so the exit arrives before the
    // lever has had an update in which to swing.
    s.lever->onTriggerEnter(collider);
    s.lever->onTriggerExit(collider);
    s.engine.runFrames(60);
    EXPECT_TRUE(s.lever->rotating);
    // The handle had not left its pose when the exit came, so easing back must end where it
    // started.
    EXPECT_LT(s.angleTo(s.initial), 1e-2f);
}

}  // namespace
}  // namespace hw
