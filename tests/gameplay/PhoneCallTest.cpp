// Free roam's phone calls and the typed objective text, on small scenes: a phone carrier with
// its call objects and the controller's ring tone (the controller itself held disabled, so it
// only provides the tone), and an objective label with its OK button and typing sound.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameplay/CutSceneManager.h"
#include "gameplay/GameController.h"
#include "gameplay/PhoneCalls.h"
#include "gameplay/TextAppearence.h"
#include "gameplay/register.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

using Json = nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;
// About 0.042 s, for events that are noticed only at the end of a frame. It stays below 0.05 s,
// the shortest typing delay used here, so being one unit out still fails.
constexpr double kSlack = 2.5 * kFrame;

// Game time of every activation of a call object.
class CallProbe : public Component {
public:
    std::vector<double> shownAt;
    // Runs on each activation, not just the first, so the list has one entry per showing.
    void onEnabled() override { shownAt.push_back(engine().time().time()); }
};

Json node(const std::string& name, bool active = true) { return Json{{"name", name}, {"active", active}}; }

// Silent until code starts it, then looping until code stops it, so playing and stopping show what
// the tested component did.
Json loopingSource() {
    return Json{{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}, {"loop", true}}}};
}

// Must run before a scene is loaded, since loading finds components by their registered names.
void registerAll() {
    registerUiTypes();
    registerAudioTypes();
    registerControllerTypes();
    registerCutsceneTypes();
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected,
                const std::string& what) {
    // Stops this helper before the loop could index past the shorter list. It does not stop the
    // calling test.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kSlack) << what << " #" << i;
}

// ---------------------------------------------------------------------------------------
// Phone calls

struct PhoneScene {
    // May be 0, which gives the carrier an empty list.
    int calls = 1;  // call objects "Call 0" ...
    // Also decides whether there is a ring tone; without it `ring` stays null.
    bool withController = true;
};

// Builds an engine with the phone scene and records when the tone starts and stops. A constructor
// can't use ASSERT, so a failed load leaves `built` false and the pointers null; tests check
// `built` before anything else.
class PhoneRig {
public:
    // The seed makes the random choice among calls repeatable.
    explicit PhoneRig(const PhoneScene& setup, uint64_t seed = 1) : engine(test::headlessConfig(seed)) {
        Json callList = Json::array();
        // An explicit array, so that with no calls the JSON holds [] and not null.
        Json callObjects = Json::array();
        for (int i = 0; i < setup.calls; ++i) {
            // Call objects start switched off, so any activation comes from PhoneCalls.
            callObjects.push_back(node("Call " + std::to_string(i), false));
            callList.push_back("Calls/Call " + std::to_string(i));
        }
        Json calls = node("Calls");
        calls["children"] = callObjects;
        Json phone = node("Phone");
        phone["components"] =
            Json::array({{{"type", "PhoneCalls"}, {"fields", {{"gameObjectsToActivate", callList}}}}});
        Json objects = Json::array({calls, phone});
        if (setup.withController) {
            Json tone = node("Ring");
            tone["components"] = Json::array({loopingSource()});
            Json controller = node("Controller");
            controller["components"] = Json::array(
                {{{"type", "GameController"}, {"enabled", false}, {"fields", {{"PhoneCallSound", "Ring"}}}}});
            objects.push_back(tone);
            objects.push_back(controller);
        }
        std::string error;
        built = loadSceneText(engine, Json{{"name", "PhoneFixture"}, {"objects", objects}}.dump(), error);
        EXPECT_TRUE(built) << error;
        if (!built) return;
        carrier = engine.find("Phone");
        phoneCalls = carrier->getComponent<PhoneCalls>();
        for (int i = 0; i < setup.calls; ++i) {
            // Looked up through the active parent, because engine.find() passes over inactive
            // objects.
            GameObject* call = engine.find("Calls")->findChild("Call " + std::to_string(i));
            callObjects_.push_back(call);
            // Added while the call object is still off, so the first recorded time is its first
            // real showing.
            probes.push_back(&call->addComponent<CallProbe>());
        }
        if (setup.withController) {
            ring = engine.find("Ring")->getComponent<AudioSource>();
            ring->clip = AudioClip::silent("Ring", 600.f);  // no loop wrap inside a test
        }
    }

    // Steps to game time `t`, noting when the ring tone starts (or restarts) and stops.
    void runTo(double t) {
        // Ends on the first frame at or after `t`; the small margin keeps rounding from adding a
        // frame. With the time scale at 0 game time stands still and this loop would not end, so
        // paused tests use runFrames.
        while (engine.time().time() < t - 1e-9) {
            engine.step();
            if (!ring) continue;
            const bool playing = ring->isPlaying();
            const float at = ring->time();
            // A tone restarted within one frame is never seen stopped, so a playback position that
            // jumps back counts as a start too.
            if (playing && (!wasPlaying_ || at < lastTime_)) ringStarts.push_back(engine.time().time());
            if (!playing && wasPlaying_) ringStops.push_back(engine.time().time());
            // Kept between calls, so a run split into several runTo calls records the same events
            // as one long run.
            wasPlaying_ = playing;
            lastTime_ = at;
        }
    }
    int activeCalls() const {
        int n = 0;
        // Looks at the object's own switch, not at its parents'.
        for (GameObject* c : callObjects_) n += c->activeSelf() ? 1 : 0;
        return n;
    }

    Engine engine;
    bool built = false;
    GameObject* carrier = nullptr;
    PhoneCalls* phoneCalls = nullptr;
    AudioSource* ring = nullptr;
    std::vector<CallProbe*> probes;
    std::vector<double> ringStarts;
    std::vector<double> ringStops;

private:
    std::vector<GameObject*> callObjects_;
    bool wasPlaying_ = false;
    float lastTime_ = 0.f;
};

class PhoneCallTest : public testing::Test {
protected:
    void SetUp() override { registerAll(); }
    LogCapture log;
};

TEST_F(PhoneCallTest, OneCallObjectRingsFiveSecondsInThenEveryFiftySeconds) {
    PhoneRig rig({1, true});
    ASSERT_TRUE(rig.built);
    // Just short of the first call at 5 s.
    rig.runTo(4.9);
    EXPECT_EQ(rig.activeCalls(), 0);
    EXPECT_TRUE(rig.ringStarts.empty());
    rig.runTo(7.0);
    EXPECT_EQ(rig.activeCalls(), 1) << "the call shows while it rings";
    EXPECT_TRUE(rig.ring->isPlaying());
    rig.runTo(11.0);
    EXPECT_EQ(rig.activeCalls(), 0);
    // The fourth ring began at 155 and is still sounding at 158, hence four starts but three
    // stops. The 50 seconds run from start to start: 5 of ringing, then 45 of silence.
    rig.runTo(158.0);
    expectNear(rig.ringStarts, {5, 55, 105, 155}, "ring starts");
    expectNear(rig.ringStops, {10, 60, 110}, "ring stops");
    expectNear(rig.probes[0]->shownAt, {5, 55, 105, 155}, "call shown");
}

// Every call shows at most one object and takes it down when the tone stops; an empty entry
// rings without showing anything; every entry gets picked in the long run.
TEST_F(PhoneCallTest, PicksAmongEntriesAndSkipsEmptyOnes) {
    // The fixed seed matters: the checks that each entry gets picked hold for this sequence of
    // choices.
    PhoneRig rig({2, true}, 5);
    ASSERT_TRUE(rig.built);
    // Goes between the two calls, giving Call 0, empty, Call 1. Done before the first step, so the
    // first pick already sees three entries.
    rig.phoneCalls->gameObjectsToActivate.insert(rig.phoneCalls->gameObjectsToActivate.begin() + 1,
                                                 Ref<GameObject>{});

    const int kCalls = 30;
    int silent = 0;
    for (int call = 0; call < kCalls; ++call) {
        // Call n starts at 5 + 50n, so the last of the 30 is at 1455 s. Each is checked 1 s in,
        // while ringing, and 6 s in, after its end.
        const double at = 5.0 + 50.0 * call;
        rig.runTo(at + 1.0);
        ASSERT_TRUE(rig.ring->isPlaying()) << "call " << call;
        ASSERT_LE(rig.activeCalls(), 1) << "call " << call;
        silent += rig.activeCalls() == 0 ? 1 : 0;
        rig.runTo(at + 6.0);
        ASSERT_EQ(rig.activeCalls(), 0) << "call " << call;
        ASSERT_FALSE(rig.ring->isPlaying()) << "call " << call;
    }
    EXPECT_EQ(static_cast<int>(rig.ringStarts.size()), kCalls);
    EXPECT_GT(silent, 0) << "the empty entry is picked too";
    for (const CallProbe* p : rig.probes) EXPECT_FALSE(p->shownAt.empty());
    // Each ring either showed one object or was silent, so the two together must add up to the
    // number of calls.
    EXPECT_EQ(static_cast<int>(rig.probes[0]->shownAt.size() + rig.probes[1]->shownAt.size()) + silent,
              kCalls);
}

// Switching the carrier off stops the schedule and leaves a call that is ringing as it is;
// switching it on again waits 5 seconds before the next call.
TEST_F(PhoneCallTest, CarrierSwitchedOffAndOnStartsOverWithTheWait) {
    struct Case {
        const char* name;
        double offAt;
        double onAt;
        bool ringingWhileOff;
        // Counted from switching on: 4 + 5 = 9, then 9 + 50 = 59, and the next at 109 is past the
        // limit of 64.
        std::vector<double> ringStarts;  // up to onAt + 60
    };
    // In the second case the tone is still playing from 5 s when the call at 45 s comes, so that
    // start is recognised by the playback position jumping back. The call object must also go off
    // and on again then, as its probe expects 45 too.
    const Case cases[] = {
        {"during the first wait", 3.0, 4.0, false, {9.0, 59.0}},
        {"during a call", 6.0, 40.0, true, {5.0, 45.0, 95.0}},
        {"between calls", 20.0, 30.0, false, {5.0, 35.0, 85.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per case, since the times count from game time 0.
        PhoneRig rig({1, true});
        ASSERT_TRUE(rig.built);
        rig.runTo(c.offAt);
        const bool wasShown = rig.activeCalls() == 1;
        rig.carrier->setActive(false);
        // Stops just before switching on, so the checks see the state the carrier was left in.
        rig.runTo(c.onAt - 0.1);
        EXPECT_EQ(rig.ring->isPlaying(), c.ringingWhileOff);
        EXPECT_EQ(rig.activeCalls() == 1, wasShown) << "the call object keeps its state";
        EXPECT_EQ(rig.activeCalls() == 1, c.ringingWhileOff);
        rig.runTo(c.onAt);
        rig.carrier->setActive(true);
        rig.runTo(c.onAt + 4.9);
        EXPECT_EQ(rig.activeCalls() == 1, c.ringingWhileOff) << "nothing happens in the first 5 seconds";
        rig.runTo(c.onAt + 60.0);
        expectNear(rig.ringStarts, c.ringStarts, "ring starts");
        expectNear(rig.probes[0]->shownAt, c.ringStarts, "call shown");
    }
}

TEST_F(PhoneCallTest, PausedGameHoldsTheCalls) {
    PhoneRig rig({1, true});
    ASSERT_TRUE(rig.built);
    rig.engine.time().setTimeScale(0.f);
    // 600 frames would be 10 seconds at normal speed, past the first call at 5 s.
    rig.engine.runFrames(600);
    EXPECT_EQ(rig.activeCalls(), 0);
    rig.engine.time().setTimeScale(1.f);
    const double resumed = rig.engine.time().time();
    rig.runTo(resumed + 6.0);
    // Still 5.0, not later, because game time did not move during the pause.
    expectNear(rig.probes[0]->shownAt, {5.0}, "call shown");
}

TEST_F(PhoneCallTest, BadSetupLogsAndKeepsRunning) {
    {
        SCOPED_TRACE("no ring tone");
        // Its own capture, so the counts below cover this block alone.
        LogCapture caseLog;
        PhoneRig rig({1, false});
        ASSERT_TRUE(rig.built);
        // A controller left over from an earlier test would supply a ring tone and hide the case.
        ASSERT_EQ(GameController::Instance, nullptr);
        rig.runTo(60.0);
        expectNear(rig.probes[0]->shownAt, {5.0, 55.0}, "calls still show");
        // Two calls fall within the 60 seconds, yet the message is expected once, not per call.
        EXPECT_EQ(caseLog.count("PhoneCallSound is not set"), 1);
        EXPECT_EQ(caseLog.countLevel(LogLevel::Error), 0);
    }
    {
        SCOPED_TRACE("no call objects");
        LogCapture caseLog;
        PhoneRig rig({0, true});
        ASSERT_TRUE(rig.built);
        rig.runTo(120.0);
        EXPECT_TRUE(rig.ringStarts.empty());
        // Once in 120 seconds: an empty list must not be reported again for each call that would
        // have been due.
        EXPECT_EQ(caseLog.count("gameObjectsToActivate is empty"), 1);
        EXPECT_EQ(caseLog.countLevel(LogLevel::Error), 0);
    }
}

// ---------------------------------------------------------------------------------------
// Typed text

class TypingTest : public testing::Test {
protected:
    void SetUp() override {
        registerAll();
        Json ok = node("Ok");  // shown in the scene; hidden when the typing first runs
        Json typing = node("Typing");
        typing["components"] = Json::array({loopingSource()});
        Json objective = node("Objective");
        objective["components"] =
            Json::array({{{"type", "Text"}},
                         {{"type", "TextAppearence"},
                          {"fields", {{"Ok_Btn", "Objective/Ok"}, {"typingSound", "Objective/Typing"}}}}});
        objective["children"] = Json::array({ok, typing});
        std::string error;
        ASSERT_TRUE(
            loadSceneText(engine, Json{{"name", "TypingFixture"}, {"objects", {objective}}}.dump(), error))
            << error;
        GameObject* o = engine.find("Objective");
        typer = o->getComponent<TextAppearence>();
        label = o->getComponent<Text>();
        okButton = o->findChild("Ok");
        sound = o->findChild("Typing")->getComponent<AudioSource>();
        // A real length makes the source playable; typing that outlasts 5 s would still sound, as
        // the source loops.
        sound->clip = AudioClip::silent("Keys", 5.f);
        // The first step runs the component's own start, which hides the OK button. Tests begin
        // from that state.
        engine.step();
        ASSERT_FALSE(okButton->activeSelf()) << "hidden when the typing first runs";
    }

    double now() const { return engine.time().time(); }
    // Steps until `done`; false after `seconds` of game time.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        // Turns seconds into frames at 60 a second, rounded so that a product such as 17.999 does
        // not lose a frame.
        return test::stepUntil(engine, done, static_cast<int>(std::lround(seconds * 60.0)));
    }

    LogCapture log;
    Engine engine{test::headlessConfig()};
    TextAppearence* typer = nullptr;
    Text* label = nullptr;
    GameObject* okButton = nullptr;
    AudioSource* sound = nullptr;
};

// The label grows one 16-bit unit per `delay` (a character outside the basic plane takes two
// units and appears whole), the full text shows for one last delay, then the OK button.
TEST_F(TypingTest, TypesUnitByUnitThenShowsOk) {
    struct Case {
        const char* name;
        std::string text;
        float delay;
        // Counted in 16-bit units, not bytes: the truck sign is 4 bytes but 2 units, so 3 + 2 + 1
        // = 6; the accented letter is 2 bytes but 1 unit, so 4.
        int units;
    };
    const Case cases[] = {
        {"twenty units", "Attach the trailer!!", 0.05f, 20},
        {"empty", "", 0.05f, 0},
        {"outside the basic plane", "Go \xF0\x9F\x9A\x9A!", 0.1f, 6},
        {"accented", "Caf\xC3\xA9", 0.05f, 4},
    };
    // The cases share one typer and run back to back, so each also checks that a finished text can
    // be followed by another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typer->delay = c.delay;
        const double started = now();
        typer->ShowObjective_TA(c.text);
        EXPECT_EQ(okButton->activeSelf(), c.units == 0) << "an empty text shows OK at once";
        EXPECT_EQ(sound->isPlaying(), c.units > 0);
        if (c.units > 0) {
            EXPECT_FALSE(label->text.empty()) << "the first unit shows at once";
        }

        // An empty text is complete from the start; -1 marks a time not yet seen.
        double fullAt = c.units == 0 ? started : -1;
        ASSERT_TRUE(stepUntil(
            [&] {
                const std::string& shown = label->text;
                EXPECT_EQ(c.text.compare(0, shown.size(), shown), 0) << "always a prefix: " << shown;
                if (shown.size() < c.text.size()) {
                    // UTF-8 continuation bytes have the top bits 10. If the first byte not yet
                    // shown is one, the label was cut inside a character: after "Caf" and 0xC3 the
                    // next byte is 0xA9, and 0xA9 & 0xC0 is 0x80.
                    const auto next = static_cast<unsigned char>(c.text[shown.size()]);
                    EXPECT_NE(next & 0xC0, 0x80) << "never half a character";
                }
                if (fullAt < 0 && shown == c.text) fullAt = now();
                return okButton->activeSelf();
            },
            5.0));
        // Twenty units at 0.05 s give OK after 1.0 s. The first unit costs no wait, so the full
        // text is there one delay earlier, at 0.95 s.
        EXPECT_NEAR(now() - started, c.units * c.delay, kSlack) << "OK after the last delay";
        if (c.units > 0) {
            EXPECT_NEAR(fullAt - started, (c.units - 1) * c.delay, kSlack);
        }
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(typer->currentText, c.text);
        EXPECT_FALSE(sound->isPlaying());
    }
}

// A new text while one is typed replaces it: the old text never comes back, the OK button
// waits for the new one, and the sound runs on until the new text ends.
TEST_F(TypingTest, NewTextStopsTheOldOne) {
    typer->ShowObjective_TA("Lets Attach The Trailer To The Truck !!!");
    engine.runFrames(18);  // 0.3 s
    ASSERT_FALSE(okButton->activeSelf());
    const double replaced = now();
    typer->ShowObjective_TA("Drive!");
    // Checked without a step in between: the call itself replaces the label with the first unit.
    EXPECT_EQ(label->text, "D");
    EXPECT_EQ(typer->fullText, "Drive!");
    EXPECT_TRUE(sound->isPlaying());
    ASSERT_TRUE(stepUntil(
        [&] {
            EXPECT_EQ(std::string("Drive!").compare(0, label->text.size(), label->text), 0) << label->text;
            // Checked on each frame, so a gap in the sound at the switch would be caught.
            EXPECT_TRUE(okButton->activeSelf() || sound->isPlaying()) << "the sound runs until the end";
            return okButton->activeSelf();
        },
        3.0));
    EXPECT_NEAR(now() - replaced, 6 * 0.05, kSlack);
    EXPECT_FALSE(sound->isPlaying());
    // The old text's 40 units would take 2 seconds. With the 0.3 s before and after the switch
    // this reaches 2.6 s, so leftover typing would have shown by now.
    engine.runFrames(120);
    EXPECT_EQ(label->text, "Drive!");
    EXPECT_TRUE(okButton->activeSelf());
}

// The old text's pending step must not hurry the new one along, whatever their pace.
TEST_F(TypingTest, ReplacedRightAfterItsFirstCharacterKeepsTheNewPace) {
    typer->ShowObjective_TA("Old objective");
    engine.step();
    // The old text's next step is due 0.05 s after its start, far sooner than the new 0.5 s.
    typer->delay = 0.5f;
    const double replaced = now();
    typer->ShowObjective_TA("New");
    // Past the old step but short of the new one, so a second letter here could only come from the
    // old text.
    engine.runFrames(24);  // 0.4 s
    EXPECT_EQ(label->text, "N");
    ASSERT_TRUE(stepUntil([&] { return okButton->activeSelf(); }, 3.0));
    EXPECT_NEAR(now() - replaced, 3 * 0.5, kSlack);
}

TEST_F(TypingTest, PausedGameHoldsTheTyping) {
    engine.time().setTimeScale(0.f);
    typer->ShowObjective_TA("Paused");
    engine.runFrames(120);
    // The first unit shows even while paused, because it is set in the call and waits for no time.
    EXPECT_EQ(label->text, "P");
    EXPECT_FALSE(okButton->activeSelf());
    engine.time().setTimeScale(1.f);
    // Six units need 0.3 s once time runs again.
    EXPECT_TRUE(stepUntil([&] { return okButton->activeSelf(); }, 1.0));
    EXPECT_EQ(label->text, "Paused");
}

TEST_F(TypingTest, BadDelayLogsAndTypesAFramePerUnit) {
    typer->delay = -1.f;
    const double started = now();
    typer->ShowObjective_TA("Abc");
    EXPECT_TRUE(stepUntil([&] { return okButton->activeSelf(); }, 1.0));
    // Three units at a frame each, plus one spare frame; the tiny margin absorbs rounding.
    EXPECT_LE(now() - started, 4 * kFrame + 1e-9);
    EXPECT_EQ(label->text, "Abc");
    // One message per text, not one per unit.
    EXPECT_EQ(log.count("delay -1 is not a number of seconds"), 1);
}

}  // namespace
}  // namespace hw
