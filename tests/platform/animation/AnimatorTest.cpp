// State machines and clip players: events, transitions, triggers, behaviours, switching off,
// curves. Each test builds a small scene from JSON and steps it at 1/60 s.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/LegacyAnimation.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// The components and behaviours are created by the engine and can't be handed the fixture, so they
// reach its list through this pointer. SetUp() sets it and TearDown() clears it. EventSink checks
// it for null; Recorder does not, so its hooks may run just while a test is under way.
std::vector<std::string>* gCalls = nullptr;

// Receives animation events; records "name@frame".
class EventSink : public Component {
public:
    // The frame number in each entry, as in "Hit@31", lets tests check the exact frame of an event
    // and not just the order.
    void note(const std::string& what) {
        if (gCalls) gCalls->push_back(what + "@" + std::to_string(engine().time().frameCount()));
    }
    void Hit() { note("Hit"); }
    void Step() { note("Step"); }
    void Say(const std::string& word) { note("Say:" + word); }
    // Noted before switching off, so the entry is there whatever the deactivation stops.
    void SwitchOff() {
        note("SwitchOff");
        gameObject().setActive(false);
    }
};

// A state behaviour that logs its hooks and counts updates.
class Recorder : public StateBehaviour {
public:
    // Filled from the behaviour's JSON fields, so two recorders in one controller can be told
    // apart in the list.
    std::string tag = "r";
    void entered(Animator&) override { gCalls->push_back(tag + ":entered"); }
    // Logs the first update and counts the rest, which keeps the list short however many frames
    // run. The count goes out through the float parameter "Updates", which the controller has to
    // declare.
    void updated(Animator& a, const AnimatorStateInfo& s) override {
        if (updates++ == 0) gCalls->push_back(tag + ":updated " + s.name);
        a.SetFloat("Updates", float(updates));
    }
    void exited(Animator&) override { gCalls->push_back(tag + ":exited"); }
    int updates = 0;
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAnimationTypes();
        // The op names are what an animation event's "function" refers to; a clip can call nothing
        // on EventSink that isn't listed here.
        TypeRegistry::instance()
            .component<EventSink>("EventSink")
            .op("Hit", &EventSink::Hit)
            .op("Step", &EventSink::Step)
            .op("Say", &EventSink::Say)
            .op("SwitchOff", &EventSink::SwitchOff);
        StateBehaviours::add<Recorder>("Recorder").field("tag", &Recorder::tag);
        gCalls = &calls;
    }
    void TearDown() override { gCalls = nullptr; }

    // One object "Crane" with an Animator built from `controller` and an EventSink.
    Animator& build(const std::string& controller, const std::string& extraFields = "") {
        std::string error;
        // The controller is pasted in as raw JSON. extraFields follows directly after it and so
        // has to bring its own leading comma, as in `, "keepStateOnDisable": true`.
        const std::string scene = R"({"objects": [{"name": "Crane", "components": [
            {"type": "EventSink"},
            {"type": "Animator", "fields": {"controller": )" +
                                  controller + extraFields + R"(}}],
            "children": [{"name": "Arm", "children": [{"name": "Hook"}]}]}]})";
        // EXPECT instead of ASSERT, because googletest's fatal macros return void and can't be
        // used in a function that returns a reference.
        EXPECT_TRUE(loadSceneText(engine, scene, error)) << error;
        Animator* a = engine.find("Crane")->getComponent<Animator>();
        EXPECT_NE(a, nullptr);
        return *a;
    }

    // Declared before calls, so it is destroyed after it; clearing gCalls in TearDown() keeps an
    // EventSink from writing to the list once that is gone.
    Engine engine{test::headlessConfig()};
    std::vector<std::string> calls;
};

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimesAlsoWhenAFrameSkipsTwo) {
    // 0.1 s apart at 60 fps, then two events within one frame of each other.
    Animator& a = build(R"({
        "clips": [{"name": "Lift", "length": 1, "events": [
            {"time": 0, "function": "Step"}, {"time": 0.5, "function": "Hit"},
            {"time": 0.51, "function": "Say", "arg": "one"}, {"time": 0.515, "function": "Say", "arg": "two"},
            {"time": 1, "function": "Step"}]}],
        "states": [{"name": "Lift", "clip": "Lift"}]})");
    (void)a;
    // Two seconds for a clip of one, so an event that fired again after the end would show up in
    // the list.
    engine.runFrames(120);
    // Frame 1 enters at time 0; frame 1 + n is at n/60 s.
    const std::vector<std::string> want = {"Step@1", "Hit@31", "Say:one@32", "Say:two@32", "Step@61"};
    // The event at 0.5 s falls on frame 1 + 30 = 31. Those at 0.51 and 0.515 s lie between frames
    // 31 and 32 (0.5 and 0.517 s), so both fire on frame 32, in time order.
    EXPECT_EQ(calls, want);
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsEveryPass) {
    build(
        R"({"clips": [{"name": "Walk", "length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Step"}]}],
              "states": [{"name": "Walk", "clip": "Walk"}]})");
    engine.runFrames(120);  // two seconds: four passes
    // 0.25 s is 15 frames after the first, hence frame 16, and each pass of 0.5 s adds 30.
    EXPECT_EQ(calls, (std::vector<std::string>{"Step@16", "Step@46", "Step@76", "Step@106"}));

    // A frame spanning several passes fires each pass once.
    calls.clear();
    // One second is two whole passes of the half-second clip, so wherever playback stands, the
    // event's time is crossed exactly twice.
    test::require<Animator>(engine, "Crane").advance(1.0);
    EXPECT_EQ(calls.size(), 2u);
}

// One row of the table: which parameter is set and how, the condition on the transition, and
// whether the machine should have moved. An empty setHow sets nothing, and a trigger ignores
// value.
struct TransitionCase {
    const char* name;
    const char* param;   // parameter to set, "" for none
    const char* setHow;  // "bool", "int", "float", "trigger"
    float value;
    const char* condition;  // JSON condition object, or "" for an exit-time transition
    bool moves;
};

void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class TransitionTest : public AnimatorTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionTest, TakesTheTransitionOnlyWhenItsConditionHolds) {
    const TransitionCase& c = GetParam();
    // An empty condition builds a transition that waits for the end of the clip instead of for a
    // parameter.
    const std::string transition =
        std::string(c.condition).empty()
            ? R"({"from": "Idle", "to": "Up", "exitTime": 1})"
            : std::string(R"({"from": "Idle", "to": "Up", "conditions": [)") + c.condition + "]}";
    Animator& a = build(R"({
        "parameters": [{"name": "flag", "type": "bool"}, {"name": "count", "type": "int", "default": 2},
                       {"name": "level", "type": "float"}, {"name": "go", "type": "trigger"}],
        "clips": [{"name": "Idle", "length": 0.5}, {"name": "Up", "length": 1}],
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Up", "clip": "Up"}],
        "transitions": [)" +
                        transition + "]}");
    // Lets the machine settle in Idle before the parameter changes. In the "bool false" case the
    // condition already holds by default and the move comes during these frames; Up has no
    // transition out, so the final check still finds it there.
    engine.runFrames(5);
    const std::string how = c.setHow;
    if (how == "bool")
        a.SetBool(c.param, c.value != 0.f);
    else if (how == "int")
        a.SetInteger(c.param, int(c.value));
    else if (how == "float")
        a.SetFloat(c.param, c.value);
    else if (how == "trigger")
        a.SetTrigger(c.param);
    // A single frame: a condition that holds has to be acted on in the very next step.
    engine.step();
    if (std::string(c.condition).empty()) {
        EXPECT_TRUE(a.isInState("Idle")) << "waits for the clip's end";
        // Six frames have run so far, and these bring it to 30. Idle lasts 0.5 s, or 30 frames
        // after the first, so its end comes on frame 31 and the machine must still wait. Two more
        // frames reach 32, past the end.
        engine.runFrames(24);  // Idle reaches its end at frame 31
        EXPECT_TRUE(a.isInState("Idle"));
        engine.runFrames(2);
    }
    EXPECT_EQ(a.isInState("Up"), c.moves) << c.name;
}

// The rows cover conditions that hold and ones that don't. "int not greater" sets 2 against a
// limit of 2, so the comparison has to be strict; "int not equals" fails because 2 equals 2.
INSTANTIATE_TEST_SUITE_P(
    Conditions, TransitionTest,
    ::testing::Values(
        TransitionCase{"bool true", "flag", "bool", 1, R"({"param": "flag", "is": true})", true},
        TransitionCase{"bool still false", "flag", "bool", 0, R"({"param": "flag", "is": true})", false},
        TransitionCase{"bool false", "flag", "bool", 0, R"({"param": "flag", "is": false})", true},
        TransitionCase{"int greater", "count", "int", 3, R"({"param": "count", "greater": 2})", true},
        TransitionCase{"int not greater", "count", "int", 2, R"({"param": "count", "greater": 2})", false},
        TransitionCase{"int equals", "count", "int", 5, R"({"param": "count", "equals": 5})", true},
        TransitionCase{"int not equals", "count", "int", 2, R"({"param": "count", "notEquals": 2})", false},
        TransitionCase{"float less", "level", "float", -0.5f, R"({"param": "level", "less": 0})", true},
        TransitionCase{"float greater", "level", "float", 0.25f, R"({"param": "level", "greater": 0.5})",
                       false},
        TransitionCase{"trigger", "go", "trigger", 1, R"({"param": "go"})", true},
        TransitionCase{"no trigger", "", "", 0, R"({"param": "go"})", false},
        TransitionCase{"exit time", "", "", 0, "", true}),
    [](const auto& p) {
        // googletest doesn't allow spaces in test names, so "bool true" becomes "bool_true".
        std::string n = p.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransition) {
    // Both directions wait for the same trigger, so one that stayed set after the first transition
    // would send the machine back to A.
    Animator& a = build(R"({
        "parameters": [{"name": "go", "type": "trigger"}],
        "states": [{"name": "A"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "go"}]},
                        {"from": "B", "to": "A", "conditions": [{"param": "go"}]}]})");
    engine.step();
    a.SetTrigger("go");
    // Several frames, to give a trigger that wasn't used up the chance to cause a second move.
    engine.runFrames(5);
    EXPECT_TRUE(a.isInState("B")) << "the trigger moved it once, not back again";
    EXPECT_FALSE(a.GetBool("go"));

    a.SetTrigger("go");
    // Reset before any frame has run, so the machine must not see it at all and stays in B.
    a.ResetTrigger("go");
    engine.runFrames(5);
    EXPECT_TRUE(a.isInState("B"));
}

TEST_F(AnimatorTest, StateBehavioursSeeEnterUpdateAndExit) {
    Animator& a = build(R"({
        "parameters": [{"name": "Updates", "type": "float"}, {"name": "leave", "type": "bool"}],
        "states": [{"name": "Idle", "behaviours": [{"type": "Recorder", "fields": {"tag": "idle"}}]},
                   {"name": "Bored", "behaviours": [{"type": "Recorder", "fields": {"tag": "bored"}}]}],
        "transitions": [{"from": "Idle", "to": "Bored", "conditions": [{"param": "leave", "is": true}]}]})");
    engine.runFrames(10);
    // Ten frames give ten updates, so the frame that enters the state counts as an update too.
    EXPECT_EQ(a.GetFloat("Updates"), 10.f) << "updated once a frame, and it may set parameters";
    a.SetBool("leave", true);
    engine.step();
    // One step carries the whole change: the old state's exit, then the new one's entry and its
    // first update. The ten updates of Idle left a single line, because Recorder logs just the
    // first.
    EXPECT_EQ(calls, (std::vector<std::string>{"idle:entered", "idle:updated Idle", "idle:exited",
                                               "bored:entered", "bored:updated Bored"}));
}

TEST_F(AnimatorTest, SwitchedOffItStandsAndRestartsOrResumes) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keepStateOnDisable" : "restart");
        calls.clear();
        Animator& a = build(
            R"({"parameters": [{"name": "go", "type": "bool"}],
                "clips": [{"name": "Long", "length": 10}],
                "states": [{"name": "Start", "clip": "Long"}, {"name": "Next", "clip": "Long"}],
                "transitions": [{"from": "Start", "to": "Next", "conditions": [{"param": "go", "is": true}]}]})",
            std::string(R"(, "keepStateOnDisable": )") + (keep ? "true" : "false"));
        // Set before the first frame, so the machine leaves Start early and has a state worth
        // keeping or losing.
        a.SetBool("go", true);
        engine.runFrames(31);
        ASSERT_TRUE(a.isInState("Next"));
        // About half a second into a ten-second clip, roughly 0.05, so the end of the clip plays
        // no part in the comparisons below.
        const float before = a.currentState().normalizedTime;
        a.setEnabled(false);
        // A running animator would gain about 0.1 of normalized time in these 60 frames.
        engine.runFrames(60);
        EXPECT_FLOAT_EQ(a.currentState().normalizedTime, before) << "a disabled animator does not advance";
        a.setEnabled(true);
        engine.step();
        if (keep) {
            EXPECT_TRUE(a.isInState("Next"));
            EXPECT_GT(a.currentState().normalizedTime, before);
        } else {
            EXPECT_TRUE(a.isInState("Start")) << "restarts from the entry state with default parameters";
            // The reset of the parameter matters as much as the state: if "go" were still true,
            // the restarted machine would leave Start again at once.
            EXPECT_FALSE(a.GetBool("go"));
        }
        engine.destroy(a.gameObject());
        // Gives the engine a frame to remove the crane before the next pass builds one with the
        // same name, which build() looks up by that name.
        engine.step();
    }
}

TEST_F(AnimatorTest, CurvesMoveChildrenAndEventsMayStopTheObject) {
    Animator& a = build(R"({
        "clips": [{"name": "Lower", "length": 2, "curves": [
            {"path": "Arm/Hook", "property": "position", "keys": [[0, [0, 6, 0]], [2, [0, 2, 0]]]},
            {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 270, 0]]]}],
            "events": [{"time": 1, "function": "SwitchOff"}, {"time": 1, "function": "Hit"}]}],
        "states": [{"name": "Lower", "clip": "Lower"}]})");
    (void)a;
    GameObject* crane = engine.find("Crane");
    GameObject* hook = crane->findChild("Arm/Hook");
    engine.runFrames(31);  // 0.5 s into the clip
    // A quarter of the clip has passed: y runs from 6 to 2, so it is 6 - 4 * 0.25 = 5.
    EXPECT_NEAR(hook->transform().localPosition().y, 5.f, 1e-3);
    // 270 * 0.25 = 67.5, so the curve blends the angles themselves. Blending rotations along the
    // shorter way would turn 90 degrees backwards and give 337.5 here.
    EXPECT_NEAR(crane->findChild("Arm")->transform().localEulerAngles().y, 67.5f, 1e-2);
    // Runs on to frame 91, 1.5 s into the clip, where a crane that was still moving would have its
    // hook at 3.
    engine.runFrames(60);
    // The first event switched the crane off: the second of the same moment does not fire.
    EXPECT_EQ(calls, (std::vector<std::string>{"SwitchOff@61"}));
    // The event came at 1 s, halfway from 6 to 2.
    EXPECT_NEAR(hook->transform().localPosition().y, 4.f, 0.05) << "stopped where it was switched off";
}

// A rotation curve keeps the rotation of the angles it gave last: the same angles give it
// again, any other angles their own.
TEST(AnimationCurve, RotationOfTheLastAnglesIsKeptUntilTheyChange) {
    // One curve is used for the whole sequence, since what it keeps from one call to the next is
    // what's being tested.
    const AnimationCurve curve;
    // Compares the raw bits, so even a difference in the last digit or in the sign of a zero
    // counts. Quat has to be four 32-bit floats for the copy to fit the array.
    const auto bits = [](const Quat& q) {
        std::array<uint32_t, 4> out{};
        std::memcpy(out.data(), &q, sizeof q);
        return out;
    };
    // The order matters: a repeat, a change in one angle, zeros, and a return to angles used
    // earlier. -0.f compares equal to 0 but has other bits, so a check with == could hand back the
    // rotation kept for the other zero.
    const Vec3 angles[] = {Vec3(0, 90, 0),   Vec3(0, 90, 0), Vec3(10, 90, 0), Vec3(0, 0, 0),
                           Vec3(-0.f, 0, 0), Vec3(0, 0, 0),  Vec3(0, 90, 0),  Vec3(350, -20, 5)};
    for (const Vec3& a : angles)
        EXPECT_EQ(bits(curve.rotationOf(a)), bits(quatFromEuler(a)))
            << "angles " << a.x << ", " << a.y << ", " << a.z;
}

// A clip that has ended holds its last key: the pose stays, and a new clip turns it on.
TEST_F(AnimatorTest, EndedClipHoldsItsRotationUntilTheNextClipTurns) {
    Animator& a = build(R"({
        "parameters": [{"name": "go", "type": "trigger"}],
        "clips": [{"name": "Turn", "length": 0.5, "curves": [
                     {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]]}]},
                  {"name": "Back", "length": 0.5, "curves": [
                     {"path": "Arm", "property": "rotation", "keys": [[0, [0, 90, 0]], [0.5, [0, 30, 0]]]}]}],
        "states": [{"name": "Turn", "clip": "Turn"}, {"name": "Back", "clip": "Back"}],
        "transitions": [{"from": "Turn", "to": "Back", "conditions": [{"param": "go"}]}]})");
    GameObject* arm = engine.find("Crane")->findChild("Arm");
    // One second, twice the length of Turn, so the clip has long ended and is holding its last
    // key.
    engine.runFrames(60);
    EXPECT_NEAR(arm->transform().localEulerAngles().y, 90.f, 1e-3f);
    // Turned away by code while the clip holds its end: the held key puts it back.
    arm->transform().setLocalRotation(quatFromEuler(Vec3(0, 10, 0)));
    // One frame has to undo the 10 degrees set by code. A curve that skipped writing because its
    // own angles hadn't changed would leave the arm there.
    engine.step();
    EXPECT_NEAR(arm->transform().localEulerAngles().y, 90.f, 1e-3f);
    a.SetTrigger("go");
    // Enough frames to take the transition and play all of Back, which ends at 30 degrees.
    engine.runFrames(60);
    EXPECT_TRUE(a.isInState("Back"));
    EXPECT_NEAR(arm->transform().localEulerAngles().y, 30.f, 1e-3f);
}

TEST_F(AnimatorTest, BadControllersFailTheSceneWithAClearMessage) {
    // A controller with one mistake in it, and a piece of the error text that has to point to that
    // mistake.
    struct Case {
        const char* controller;
        const char* message;
    };
    // The "every frame" case is a transition with neither conditions nor an exit time, which
    // nothing would hold back. The "outside the clip" case puts an event at 2 s into a clip of 1
    // s.
    const Case cases[] = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A", "clip": "Missing"}]})", "no clip named 'Missing'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "no state named 'B'"},
        {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "n", "is": true}]}]})",
         "\"is\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "every frame"},
        {R"({"states": [{"name": "A", "behaviours": [{"type": "Nope"}]}]})",
         "unknown state behaviour 'Nope'"},
        {R"({"clips": [{"name": "C", "length": 1, "events": [{"time": 2, "function": "Hit"}]}], "states": [{"name": "A"}]})",
         "outside the clip"},
        {R"({"clips": [{"name": "C", "curves": [{"property": "colour", "keys": []}]}], "states": [{"name": "A"}]})",
         "'colour'"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string scene =
            std::string(
                R"({"objects": [{"name": "X", "components": [{"type": "Animator", "fields": {"controller": )") +
            c.controller + "}}]}]}";
        EXPECT_FALSE(loadSceneText(engine, scene, error)) << c.controller;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // None of the failed loads may leave a half-built object in the engine.
    EXPECT_EQ(engine.find("X"), nullptr);
}

TEST_F(AnimatorTest, UnknownParametersAndReceiversAreLoggedNotFatal) {
    // Created before the scene is built, so messages from loading are captured too.
    LogCapture log;
    Animator& a = build(R"({"parameters": [{"name": "f", "type": "float"}],
        "clips": [{"name": "C", "length": 0.5, "loop": true, "events": [{"time": 0.1, "function": "Nobody"}]}],
        "states": [{"name": "A", "clip": "C"}]})");
    a.SetBool("missing", true);
    // The parameter exists but has another type; the message has to name both types.
    a.SetBool("f", true);
    // 1.5 s is three passes of the clip, so the event finds no receiver three times and still has
    // to be logged just once.
    engine.runFrames(90);
    EXPECT_TRUE(log.contains("no parameter 'missing'"));
    EXPECT_TRUE(log.contains("'f' is a float, not a bool"));
    EXPECT_EQ(log.count("'Nobody'"), 1) << "a missing receiver is reported once";
}

TEST_F(AnimatorTest, LegacyPlayerPlaysNamedClipsAndStopsAtTheirEnd) {
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, R"({"objects": [{"name": "Dog", "components": [
        {"type": "EventSink"},
        {"type": "LegacyAnimation", "fields": {"playAutomatically": false, "clips": [
            {"name": "Bark", "length": 0.5, "events": [{"time": 0.5, "function": "Hit"}]},
            {"name": "Wag", "length": 1, "loop": true, "events": [{"time": 0, "function": "Step"}]}]}}]}]})",
                              error))
        << error;
    auto* anim = engine.find("Dog")->getComponent<LegacyAnimation>();
    // Runs a frame first to show that nothing starts by itself with playAutomatically off.
    engine.step();
    EXPECT_FALSE(anim->isPlaying());
    ASSERT_TRUE(anim->Play("Bark"));
    engine.runFrames(40);
    EXPECT_FALSE(anim->isPlaying()) << "a clip that does not loop stops at its end";
    // Playback begins on frame 2, the first after Play(), and 0.5 s is 30 frames later: 32.
    EXPECT_EQ(calls, (std::vector<std::string>{"Hit@32"}));

    calls.clear();
    anim->Play("Wag");
    engine.runFrames(120);
    EXPECT_TRUE(anim->isPlaying("Wag"));
    // Wag starts on frame 42, so its event at time 0 fires there and on frame 102. The third pass
    // would begin on frame 162, one past the last frame run.
    EXPECT_EQ(calls.size(), 2u) << "a looping clip's event fires each pass";

    LogCapture log;
    // An unknown clip makes Play() return false and log it, and the clip already playing goes on
    // undisturbed.
    EXPECT_FALSE(anim->Play("Sit"));
    EXPECT_TRUE(log.contains("no clip 'Sit'"));
    EXPECT_TRUE(anim->isPlaying("Wag"));
}

}  // namespace
}  // namespace hw
