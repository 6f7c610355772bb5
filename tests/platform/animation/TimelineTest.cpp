// Timelines as cutscenes use them: activation tracks, signals, the end, skipping to the end,
// wrap modes and the game's pause.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Runs cutscene timelines on a headless engine and checks which events fired, on which frame and
// how often. The scenes are JSON text whose events call Mark on a Cue by name; Mark appends an
// entry to the vector behind gSeen, so a component made by the scene loader can reach the test's
// own data. The fixture points gSeen at its vector in SetUp and clears it in TearDown. A test
// builds a scene, steps the engine or moves the player's time, then compares the recorded list.
// The types must be registered before a scene that names them is loaded.
std::vector<std::string>* gSeen = nullptr;

class Cue : public Component {
public:
    void Mark(const std::string& what) {
        // The frame number is part of the entry, so an event on the wrong frame fails the
        // comparison just as a wrong order does: "middle" on frame 61 becomes "middle@61". With no
        // test vector set, the call does nothing.
        if (gSeen) gSeen->push_back(what + "@" + std::to_string(engine().time().frameCount()));
    }
};

// Counts how often its object is switched on (a hand-back that must run once).
class OnEnableCounter : public Component {
public:
    int count = 0;
    void onEnabled() override { ++count; }
};

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAnimationTypes();
        // The scene text finds the component and its operation by these strings, so they have to
        // match the "Cue" and "Mark" written in the events.
        TypeRegistry::instance().component<Cue>("Cue").op("Mark", &Cue::Mark);
        TypeRegistry::instance().component<OnEnableCounter>("OnEnableCounter");
        gSeen = &seen;
    }
    // The vector is declared after the engine and is therefore destroyed before it. Clearing the
    // pointer here keeps a late Mark, while the engine is torn down, from writing to a dead
    // vector.
    void TearDown() override { gSeen = nullptr; }

    // A 2-second cutscene: a caption on from 0.5 to 1.5, signals at 0, 1 and 2, a hand-back
    // object switched on at the end, and `extra` fields for the player.
    TimelinePlayer& build(const std::string& extra = "") {
        // The extra text is pasted straight after the duration value, so it must be empty or begin
        // with a comma, as in `, "wrapMode": "Hold"`.
        std::string error;
        const std::string scene = R"({"objects": [
          {"name": "Log", "components": [{"type": "Cue"}]},
          {"name": "HandBack", "active": false, "components": [{"type": "OnEnableCounter"}]},
          {"name": "Caption", "active": false},
          {"name": "CutScene", "components": [{"type": "TimelinePlayer", "fields": {
            "duration": 2)" + extra +
                                  R"(,
            "activationTracks": [{"target": "/Caption", "start": 0.5, "end": 1.5}],
            "signals": [
              {"time": 0, "event": [{"object": "/Log", "component": "Cue", "op": "Mark", "arg": "start"}]},
              {"time": 1, "event": [{"object": "/Log", "component": "Cue", "op": "Mark", "arg": "middle"}]},
              {"time": 2, "event": [{"object": "/HandBack", "op": "SetActive", "arg": true},
                                    {"object": "/Log", "component": "Cue", "op": "Mark", "arg": "end"}]}],
            "onEnd": [{"object": "/Log", "component": "Cue", "op": "Mark", "arg": "onEnd"}]}}]}]})";
        // A fatal assertion needs a function that returns void, so a failed load is recorded here
        // and the lookup below still runs.
        EXPECT_TRUE(loadSceneText(engine, scene, error)) << error;
        return test::require<TimelinePlayer>(engine, "CutScene");
    }
    // Searches the root objects alone and returns the first with that name. A missing object
    // throws, which ends the test instead of handing back a null reference.
    GameObject& object(const char* name) {
        for (GameObject* r : engine.roots())
            if (r->name() == name) return *r;
        throw std::logic_error(std::string("no object ") + name);
    }
    int handBacks() { return test::require<OnEnableCounter>(object("HandBack")).count; }

    Engine engine{test::headlessConfig()};
    std::vector<std::string> seen;
};

TEST_F(TimelineTest, SignalsAndActivationsHappenOnceAtTheirTimes) {
    TimelinePlayer& t = build();
    std::vector<bool> captionOn;
    // 150 frames are 2.5 s, half a second past the end, so a signal that fired twice would have
    // time to show.
    for (int i = 0; i < 150; ++i) {
        engine.step();
        // Entry i is the state after frame i + 1, which is at i/60 s. Entry 30 is thus the frame
        // at 0.5 s, where the caption comes on, and entry 90 the one at 1.5 s, where it is already
        // off.
        captionOn.push_back(object("Caption").activeSelf());
    }
    // Built before frame 1, played at 0 in frame 1; frame 1 + n is at n/60 s.
    EXPECT_EQ(seen, (std::vector<std::string>{"start@1", "middle@61", "end@121", "onEnd@121"}));
    EXPECT_FALSE(captionOn[29]) << "0.483 s";
    EXPECT_TRUE(captionOn[30]) << "0.5 s";
    EXPECT_TRUE(captionOn[89]);
    EXPECT_FALSE(captionOn[90]) << "1.5 s";
    EXPECT_EQ(handBacks(), 1);
    EXPECT_FALSE(t.isPlaying()) << "wrap mode None stops at the end";
    EXPECT_EQ(t.time(), 0.0);
}

struct SkipCase {
    const char* name;
    int framesBefore;  // frames played before the skip
    std::vector<std::string> want;
};

// GoogleTest calls this to show the parameter in its output.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class SkipTest : public TimelineTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipTest, MovingToTheEndFiresThePassedSignalsOnce) {
    TimelinePlayer& t = build();
    engine.runFrames(uint64_t(GetParam().framesBefore));
    // The move itself fires nothing; the passed signals come in the next frame's step. After 10
    // frames the skip therefore gives "middle@11", "end@11" and "onEnd@11", in time order and on
    // one frame.
    t.setTime(t.length());
    // Two more seconds, as long as the whole timeline, so a replay after the skip would add
    // entries.
    engine.runFrames(120);
    EXPECT_EQ(seen, GetParam().want);
    EXPECT_EQ(handBacks(), 1) << "the end signal ran once";
    EXPECT_FALSE(object("Caption").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Skips, SkipTest,
    ::testing::Values(SkipCase{"at_once", 0, {"start@1", "middle@1", "end@1", "onEnd@1"}},
                      SkipCase{"after_start", 10, {"start@1", "middle@11", "end@11", "onEnd@11"}},
                      SkipCase{"after_middle", 70, {"start@1", "middle@61", "end@71", "onEnd@71"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TimelineTest, HoldStaysAtTheEndAndLoopStartsOver) {
    TimelinePlayer& hold = build(R"(, "wrapMode": "Hold")");
    engine.runFrames(300);
    EXPECT_TRUE(hold.isPlaying());
    EXPECT_DOUBLE_EQ(hold.time(), 2.0);
    EXPECT_EQ(seen.size(), 4u) << "the end is reached once";
    // The next build loads objects with the same names, and both the event paths and object() look
    // them up by name. The old four have to go first, or the second half could reach the wrong
    // ones.
    engine.destroy(hold.gameObject());
    engine.destroy(object("Log"));
    engine.destroy(object("HandBack"));
    engine.destroy(object("Caption"));
    // This step is frame 301, after the 300 above, which is why the second timeline starts on
    // frame 302.
    engine.step();

    seen.clear();
    TimelinePlayer& loop = build(R"(, "wrapMode": "Loop")");
    engine.runFrames(250);  // past two whole passes
    EXPECT_TRUE(loop.isPlaying());
    // A pass is 120 frames, so starts fall on 302, 422 and 542. The end of one pass and the start
    // of the next share a frame, with the end's events first.
    EXPECT_EQ(seen, (std::vector<std::string>{"start@302", "middle@362", "end@422", "onEnd@422", "start@422",
                                              "middle@482", "end@542", "onEnd@542", "start@542"}));
}

TEST_F(TimelineTest, RunsOnGameTimeAndStopsWhenSwitchedOff) {
    TimelinePlayer& t = build();
    engine.runFrames(30);
    engine.time().setTimeScale(0.f);
    engine.runFrames(200);
    // Frame 1 plays at 0, so 30 frames reach 29/60 s, and the 200 paused frames add nothing.
    EXPECT_NEAR(t.time(), 29.0 / 60.0, 1e-6) << "the game's pause holds the timeline";
    engine.time().setTimeScale(1.f);

    t.gameObject().setActive(false);
    EXPECT_FALSE(t.isPlaying());
    t.gameObject().setActive(true);
    engine.step();
    EXPECT_TRUE(t.isPlaying());
    // rfind with position 0 can match at the front alone, which makes this a test for the prefix
    // whatever the frame number is.
    EXPECT_EQ(seen.back().rfind("start@", 0), 0u) << "played again from the start";

    // Moving back fires nothing; playing forward again fires what comes.
    engine.runFrames(70);
    // The player is now about 70/60 = 1.17 s in, past the middle signal and inside the caption's
    // span. Going back to 0.25 has to switch the caption off, and no signal lies within the one
    // step that follows.
    seen.clear();
    t.setTime(0.25);
    engine.step();
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(object("Caption").activeSelf()) << "tracks follow a move back";
}

TEST_F(TimelineTest, AHandlerThatSwitchesThePlayerOffEndsTheStep) {
    // The hand-back switches the cutscene off from the end signal, as the game's does.
    std::string error;
    // Both signals are at 1 s and so come due in the same step. The first switches off the
    // player's own object, after which neither the second signal nor onEnd may run.
    ASSERT_TRUE(loadSceneText(engine, R"({"objects": [
      {"name": "Log", "components": [{"type": "Cue"}]},
      {"name": "CutScene", "components": [{"type": "TimelinePlayer", "fields": {
        "signals": [
          {"time": 1, "event": [{"object": "/CutScene", "op": "SetActive", "arg": false}]},
          {"time": 1, "event": [{"object": "/Log", "component": "Cue", "op": "Mark", "arg": "late"}]}],
        "onEnd": [{"object": "/Log", "component": "Cue", "op": "Mark", "arg": "onEnd"}]}}]}]})",
                              error))
        << error;
    engine.runFrames(120);
    EXPECT_TRUE(seen.empty());
    // The player's object is inactive by now, so the search is asked to take in inactive objects
    // too.
    EXPECT_FALSE(engine.findObjectOfType<TimelinePlayer>(true)->isPlaying());
}

}  // namespace
}  // namespace hw
