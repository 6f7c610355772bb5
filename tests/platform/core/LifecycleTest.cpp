// The hook order, fixed once in a table: scene shapes in, hook sequences out.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Where the hooks write while a test is listening; null means that nothing is recorded. It points
// at a vector local to the test, so each test sets it back to null before that vector goes away.
std::vector<std::string>* gLog = nullptr;

// Records every hook as "label:hook"; optional actions run inside chosen hooks.
class Recorder : public Component {
public:
    explicit Recorder(std::string l = "") : label(std::move(l)) {}
    std::string label;
    // Empty actions are skipped. An action runs after its hook has been noted, so whatever it sets
    // off appears in the log behind the hook that caused it.
    std::function<void(Recorder&)> atCreated, atEnabled, atFirstRun, atUpdate, atDestroyed;
    int updates = 0;

    void note(const char* hook) {
        if (gLog) gLog->push_back(label + ":" + hook);
    }
    void onCreated() override {
        note("created");
        if (atCreated) atCreated(*this);
    }
    void onEnabled() override {
        note("enabled");
        if (atEnabled) atEnabled(*this);
    }
    void onDisabled() override { note("disabled"); }
    void onFirstRun() override {
        note("first");
        if (atFirstRun) atFirstRun(*this);
    }
    void onUpdate() override {
        // Counted before the action runs, so `r.updates == 1` inside an action means the first
        // update.
        ++updates;
        note("update");
        if (atUpdate) atUpdate(*this);
    }
    void onLateUpdate() override { note("late"); }
    void onDestroyed() override {
        note("destroyed");
        if (atDestroyed) atDestroyed(*this);
    }
};

// On an active object the created and enabled hooks run inside this call. An action set on the
// returned reference is therefore too late for those two, unless the object was switched off
// beforehand.
Recorder& add(GameObject& o, const std::string& label) { return o.addComponent<Recorder>(label); }

// `expected` lists the hooks of the run alone; the test appends the end marker itself.
struct Case {
    const char* name;
    std::function<void(Engine&)> build;
    int frames;
    std::vector<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HookOrder : public testing::TestWithParam<Case> {};

TEST_P(HookOrder, MatchesTable) {
    std::vector<std::string> log;
    // The log is declared outside the engine's block because the engine's teardown still writes
    // hooks to it.
    gLog = &log;
    {
        Engine engine(test::headlessConfig());
        GetParam().build(engine);
        engine.runFrames(uint64_t(GetParam().frames));
        // The marker also catches surplus hooks. For a case that expects nothing, the first entry
        // must be "--end", so any hook that did run would take its place and fail the comparison.
        log.push_back("--end");
    }
    gLog = nullptr;
    std::vector<std::string> expected = GetParam().expected;
    expected.push_back("--end");
    // Engine teardown adds disabled/destroyed after --end; only the run is compared.
    log.resize(std::min(log.size(), expected.size()));
    EXPECT_EQ(log, expected);
}

const Case kCases[] = {
    {"TwoComponentsTwoFrames",
     [](Engine& e) {
         auto& o = e.createObject("o");
         add(o, "a");
         add(o, "b");
     },
     2,
     {"a:created", "a:enabled", "b:created", "b:enabled", "a:first", "b:first", "a:update", "b:update",
      "a:late", "b:late", "a:update", "b:update", "a:late", "b:late"}},
    {"ParentBeforeChild",
     [](Engine& e) {
         auto& p = e.createObject("p");
         // The parent is off while both components are added, so nothing runs until the
         // setActive(true) below. That one call then brings up the whole subtree, the parent's
         // created and enabled before the child's.
         p.setActive(false);
         auto& c = e.createObject("c", &p);
         add(p, "p");
         add(c, "c");
         p.setActive(true);
     },
     1,
     {"p:created", "p:enabled", "c:created", "c:enabled", "p:first", "c:first", "p:update", "c:update",
      "p:late", "c:late"}},
    {"InactiveObjectRunsNothing",
     [](Engine& e) {
         auto& o = e.createObject("o");
         o.setActive(false);
         add(o, "a");
     },
     2,
     {}},
    {"DisabledComponentIsCreatedOnly",
     [](Engine& e) {
         auto& o = e.createObject("o");
         o.setActive(false);
         // Switched off before its object becomes active: created still runs, but enabled, the
         // first run and the frame hooks do not.
         add(o, "a").setEnabled(false);
         o.setActive(true);
     },
     2,
     {"a:created"}},
    {"ActivatedInUpdateStartsNextFrame",
     [](Engine& e) {
         auto& o = e.createObject("o");
         auto& late = e.createObject("late");
         late.setActive(false);
         add(late, "x");
         // Created and enabled run at once, inside a's update. The first run waits for the next
         // frame, and the update and late hooks wait with it, which is why x has no late entry in
         // the first frame.
         add(o, "a").atUpdate = [&late](Recorder& r) {
             if (r.updates == 1) late.setActive(true);
         };
     },
     2,
     {"a:created", "a:enabled", "a:first", "a:update", "x:created", "x:enabled", "a:late", "x:first",
      "a:update", "x:update", "a:late", "x:late"}},
    {"SwitchedOffInsideHookAtOnce",
     [](Engine& e) {
         auto& o = e.createObject("o");
         auto& a = add(o, "a");
         auto& child = e.createObject("child", &o);
         add(child, "c");
         // c's update was still to come in this frame. Switching the object off removes it at
         // once, so the log has c:disabled where c:update would have been, and no c:late.
         a.atUpdate = [&child](Recorder& r) {
             if (r.updates == 1) child.setActive(false);
         };
     },
     2,
     {"a:created", "a:enabled", "c:created", "c:enabled", "a:first", "c:first", "a:update", "c:disabled",
      "a:late", "a:update", "a:late"}},
    {"DestroysItselfInUpdate",
     [](Engine& e) {
         auto& o = e.createObject("o");
         // Destroying the object disables both of its components on the spot, so b loses the
         // update it was due. The destroyed hooks follow at the end of the frame, and neither
         // component gets a late hook.
         add(o, "a").atUpdate = [](Recorder& r) { r.engine().destroy(r.gameObject()); };
         add(o, "b");
     },
     2,
     {"a:created", "a:enabled", "b:created", "b:enabled", "a:first", "b:first", "a:update", "a:disabled",
      "b:disabled", "a:destroyed", "b:destroyed"}},
    {"DestroysSiblingInUpdate",
     [](Engine& e) {
         auto& first = e.createObject("first");
         auto& second = e.createObject("second");
         // The guard matters: `second` is gone after the first frame, and the reference must not
         // be used in the second one. b:destroyed comes after a:late, which shows that the removal
         // waits for the frame's hooks.
         add(first, "a").atUpdate = [&second](Recorder& r) {
             if (r.updates == 1) r.engine().destroy(second);
         };
         add(second, "b");
     },
     2,
     {"a:created", "a:enabled", "b:created", "b:enabled", "a:first", "b:first", "a:update", "b:disabled",
      "a:late", "b:destroyed", "a:update", "a:late"}},
    {"DestroyedComponentOnly",
     [](Engine& e) {
         auto& o = e.createObject("o");
         auto& b = add(o, "b");
         // Destroys one component and not its object, so a carries on. b was added first and has
         // already had its first run when a's action disables it; it gets no update.
         add(o, "a").atFirstRun = [&b](Recorder& r) { r.engine().destroy(b); };
     },
     1,
     {"b:created", "b:enabled", "a:created", "a:enabled", "b:first", "a:first", "b:disabled", "a:update",
      "a:late", "b:destroyed"}},
    {"CreatedInsideCreatedRunsNested",
     [](Engine& e) {
         auto& o = e.createObject("o");
         o.setActive(false);
         // The object is off so that the action is in place before created runs. n is made while a
         // is still inside its created hook, so n is enabled before a, and later goes first in
         // each phase.
         add(o, "a").atCreated = [](Recorder& r) {
             auto& n = r.engine().createObject("n");
             add(n, "n");
         };
         o.setActive(true);
     },
     1,
     // First runs (and so updates) go in the order components were enabled.
     {"a:created", "n:created", "n:enabled", "a:enabled", "n:first", "a:first", "n:update", "a:update",
      "n:late", "a:late"}},
    {"NeverActiveIsNeverDestroyedHook",
     [](Engine& e) {
         auto& o = e.createObject("o");
         o.setActive(false);
         add(o, "a");
         // The component was never created in the sense of its hooks, so it gets neither disabled
         // nor destroyed.
         e.destroy(o);
     },
     1,
     {}},
    {"ReenableAfterFirstRunSkipsFirstRun",
     [](Engine& e) {
         auto& o = e.createObject("o");
         add(o, "a").atUpdate = [](Recorder& r) {
             // Both switches take effect inside the update, so disabled and enabled follow it
             // directly. The first run is not repeated, and the late hook still runs in the same
             // frame.
             if (r.updates == 1) {
                 r.setEnabled(false);
                 r.setEnabled(true);
             }
         };
     },
     2,
     {"a:created", "a:enabled", "a:first", "a:update", "a:disabled", "a:enabled", "a:late", "a:update",
      "a:late"}},
};

INSTANTIATE_TEST_SUITE_P(Engine, HookOrder, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A type with all three frame hooks: its lists hold each component at one position, and a
// removal in the middle of a frame must leave the lists in step for the hooks still to come.
class ThreeHooks : public Component {
public:
    std::string label;
    std::function<void()> atUpdate;
    void note(const char* hook) {
        if (gLog) gLog->push_back(label + ":" + hook);
    }
    void onPhysicsStep() override { note("physics"); }
    void onUpdate() override {
        note("update");
        if (atUpdate) atUpdate();
    }
    void onLateUpdate() override { note("late"); }
};

TEST(Lifecycle, HooksOfATypeStayInStepWhenMembersLeaveAndComeBackMidFrame) {
    std::vector<std::string> log;
    EngineConfig config = test::headlessConfig();
    config.realStep = Time::kFixedStep;  // one physics step a frame
    Engine engine(config);
    std::vector<ThreeHooks*> c;
    for (const char* l : {"A", "B", "C", "D"}) {
        auto& h = engine.createObject(l).addComponent<ThreeHooks>();
        h.label = l;
        c.push_back(&h);
    }
    // gLog is still null and no action is set, so this frame gets the first runs over with and
    // leaves no entries.
    engine.step();  // first runs
    int frame = 0;
    // A's update drives the changes. `frame` is captured by reference and raised only after each
    // step, so the action sees 0 during the first recorded frame and 1 during the second.
    c[0]->atUpdate = [&] {
        if (frame == 0) {
            c[1]->setEnabled(false);
            // Destroys the component C, not its object. The pointer in `c` is dead after this
            // frame and is not used again.
            engine.destroy(*c[2]);
        } else if (frame == 1) {
            c[1]->setEnabled(true);  // back at the end of each list
        }
    };
    gLog = &log;
    // Returns a copy of the log, since the next call clears it. `frame` has already been raised by
    // then, hence the `frame - 1` in the message below.
    auto run = [&] {
        log.clear();
        engine.step();
        ++frame;
        return log;
    };
    // In the first row B and C still have their physics hook, because physics comes before the
    // update that removes them; both are then missing from update and late. In the last row B runs
    // after D in all three phases, as it rejoined at the end.
    const std::vector<std::vector<std::string>> expected{
        {"A:physics", "B:physics", "C:physics", "D:physics", "A:update", "D:update", "A:late", "D:late"},
        // Back during the updates: its late hook runs this frame, as the late hooks come after.
        {"A:physics", "D:physics", "A:update", "D:update", "A:late", "D:late", "B:late"},
        {"A:physics", "D:physics", "B:physics", "A:update", "D:update", "B:update", "A:late", "D:late",
         "B:late"},
    };
    for (const auto& want : expected) {
        const std::vector<std::string> got = run();
        EXPECT_EQ(got, want) << "frame " << frame - 1;
    }
    gLog = nullptr;
}

TEST(Lifecycle, DestroyedObjectIsInactiveAndUnfindableForTheRestOfTheFrame) {
    Engine engine(test::headlessConfig());
    auto& o = engine.createObject("target");
    o.setTag("Hit");
    Ref<GameObject> ref(&o);
    bool checked = false;
    auto& probe = engine.createObject("probe");
    auto& r = probe.addComponent<Recorder>();
    // Runs while the frame is under way, the only time when the destroyed object is still there
    // but already inactive and hidden from both lookups.
    r.atUpdate = [&](Recorder& self) {
        if (checked) return;
        self.engine().destroy(o);
        EXPECT_TRUE(ref);  // still there until the end of the frame
        EXPECT_FALSE(o.activeInHierarchy());
        EXPECT_EQ(self.engine().find("target"), nullptr);
        EXPECT_EQ(self.engine().findWithTag("Hit"), nullptr);
        checked = true;
    };
    engine.step();
    // Without this the test would pass even if the update never ran, since the expectations above
    // sit inside it.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    Engine engine(test::headlessConfig());
    auto& o = engine.createObject("o");
    auto& bad = o.addComponent<Recorder>();
    bad.atUpdate = [](Recorder&) {
        Ref<GameObject> empty;
        empty->setActive(true);  // throws NullReferenceError
    };
    // Added after the failing component on the same object, so its count shows that an exception
    // does not cut off the updates behind it. The failing one also reaches 3: it is called again
    // each frame, and it counts before its action throws.
    auto& good = o.addComponent<Recorder>();
    engine.runFrames(3);
    EXPECT_EQ(good.updates, 3);
    EXPECT_EQ(bad.updates, 3);
    EXPECT_EQ(log.count("update of Recorder on 'o' failed: reference is not set"), 3);
}

TEST(Lifecycle, ComponentDestroyedWithItsSceneGetsItsHooks) {
    std::vector<std::string> log;
    gLog = &log;
    {
        Engine engine(test::headlessConfig());
        auto& o = engine.createObject("o");
        add(o, "a");
        engine.step();
        engine.scenes().addToBuildList({"Next", {}, [](Engine&) {}});
        engine.scenes().load("Next");
        // Drops the hooks of the first frame. What is left comes from the next step alone, so the
        // switch asked for by load happens there, and before the updates, as there is no a:update
        // in the log.
        log.clear();
        engine.step();
        EXPECT_EQ(log, (std::vector<std::string>{"a:disabled", "a:destroyed"}));
    }
    gLog = nullptr;
}

TEST(Lifecycle, ApplicationPauseReachesActiveComponents) {
    struct Pausable : Component {
        std::vector<bool> seen;
        void onApplicationPause(bool p) override { seen.push_back(p); }
    };
    Engine engine(test::headlessConfig());
    auto& on = engine.createObject("on").addComponent<Pausable>();
    auto& offObj = engine.createObject("off");
    auto& off = offObj.addComponent<Pausable>();
    // Switched off only after its component has been created and enabled, so it is being inactive
    // that keeps the call away, not a component that never started.
    offObj.setActive(false);
    engine.step();
    // No step follows these calls before the check, so the hook has to run inside
    // setApplicationPaused itself.
    engine.setApplicationPaused(true);
    engine.setApplicationPaused(true);  // no change, no call
    engine.setApplicationPaused(false);
    EXPECT_EQ(on.seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off.seen.empty());
}

TEST(Lifecycle, ASystemCreatedInsideAnotherSystemsStepIsSafe) {
    struct Late : EngineSystem {
        explicit Late(Engine&) {}
        int tweens = 0;
        void advanceTweens() override { ++tweens; }
    };
    struct Early : EngineSystem {
        explicit Early(Engine& e) : engine(e) {}
        Engine& engine;
        // Makes the other system on the first call and finds the same one afterwards. Frame 1
        // creates it and frames 2 and 3 advance it, which gives the 2 expected below.
        void advanceTweens() override { engine.system<Late>(); }
        int order() const override { return -1; }
    };
    Engine engine(test::headlessConfig());
    engine.system<Early>();
    engine.runFrames(3);
    EXPECT_EQ(engine.system<Late>().tweens, 2);  // joins from the frame after it was made
}

TEST(Lifecycle, QuitNotifiesOnceAtTheEndOfTheFrameAndStopsTheRun) {
    struct Quitter : Component {
        int updates = 0, quits = 0;
        void onUpdate() override {
            if (++updates == 3) engine().quit();
        }
        void onApplicationQuit() override { ++quits; }
    };
    Engine engine(test::headlessConfig());
    auto& q = engine.createObject("q").addComponent<Quitter>();
    // Asks for 100 frames but ends after the third, in which quit is called. That frame is still
    // finished, and the quit hook has run by the time this returns.
    engine.runFrames(100);
    EXPECT_EQ(q.updates, 3);
    EXPECT_EQ(q.quits, 1);
    EXPECT_TRUE(engine.quitRequested());
    // A step after the quit must not notify a second time.
    engine.step();
    EXPECT_EQ(q.quits, 1);
}

// A type with only a late hook, switched off and on through its object many times, with and
// without frames between: each frame it is on, its late hook runs exactly once.
class LateOnly : public Component {
public:
    int lates = 0;
    void onLateUpdate() override { ++lates; }
};

TEST(Lifecycle, AComponentSwitchedOffAndOnRepeatedlyKeepsItsLateHook) {
    Engine engine(test::headlessConfig());
    std::vector<LateOnly*> all;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 4; ++i) {
        auto& o = engine.createObject("o" + std::to_string(i));
        all.push_back(&o.addComponent<LateOnly>());
        objects.push_back(&o);
    }
    engine.step();
    for (int cycle = 0; cycle < 60; ++cycle) {
        const int before = all[1]->lates;
        objects[1]->setActive(false);
        // Every third cycle has a frame while the object is off. The component must not count in
        // it, so `before + 1` holds with or without this step.
        if (cycle % 3 == 0) engine.step();
        objects[1]->setActive(true);
        if (cycle % 2 == 0) {  // twice without a frame between
            objects[1]->setActive(false);
            objects[1]->setActive(true);
        }
        engine.step();
        ASSERT_EQ(all[1]->lates, before + 1) << "cycle " << cycle;
    }
    // The untouched neighbour counts every frame: one before the loop, 60 at the ends of the
    // cycles, and 20 more from the cycles divisible by three, 81 in all.
    EXPECT_EQ(all[0]->lates, 61 + 20);
}

}  // namespace
}  // namespace hw

namespace hw {
namespace {

TEST(Lifecycle, EachEngineFindsOnlyItsOwnSystems) {
    struct Counter : EngineSystem {
        explicit Counter(Engine&) {}
        int n = 0;
    };
    Engine a(test::headlessConfig()), b(test::headlessConfig());
    // findSystem only looks and gives null when there is nothing, whereas system creates on first
    // use. The order of the checks relies on this: looking in b must not make one there.
    EXPECT_EQ(a.findSystem<Counter>(), nullptr);
    a.system<Counter>().n = 3;
    EXPECT_EQ(b.findSystem<Counter>(), nullptr) << "made in one engine, not in the other";
    b.system<Counter>().n = 5;
    EXPECT_EQ(a.findSystem<Counter>(), &a.system<Counter>());
    EXPECT_EQ(a.system<Counter>().n, 3);
    EXPECT_EQ(b.findSystem<Counter>()->n, 5);
}

// Updates go by type, in the order the types were first used. A type whose only member was
// off until a hook of another type switched it on mid-frame joins that frame's updates when
// its turn is still to come, and the next frame's otherwise.
struct FirstType : Component {
    // Two separate types and not one with a label, because it is the order between types that is
    // tested.
    std::function<void()> atUpdate;
    bool offAtStart = false;
    void onFirstRun() override {
        // Switching itself off in its first run leaves a type that has been used, and so has its
        // place in the order, but has no member switched on.
        if (offAtStart) setEnabled(false);
    }
    void onUpdate() override {
        if (gLog) gLog->push_back("first");
        if (atUpdate) atUpdate();
    }
};
struct SecondType : Component {
    std::function<void()> atUpdate;
    bool offAtStart = false;
    void onFirstRun() override {
        if (offAtStart) setEnabled(false);
    }
    void onUpdate() override {
        if (gLog) gLog->push_back("second");
        if (atUpdate) atUpdate();
    }
};

TEST(Lifecycle, ATypeSwitchedOnMidFrameUpdatesInTypeOrder) {
    for (const bool laterSwitchesEarlier : {false, true}) {
        SCOPED_TRACE(laterSwitchesEarlier ? "the later type switches on the earlier" : "the reverse");
        Engine engine(test::headlessConfig());
        GameObject& o = engine.createObject("o");
        auto& first = o.addComponent<FirstType>();
        auto& second = o.addComponent<SecondType>();
        (laterSwitchesEarlier ? first.offAtStart : second.offAtStart) = true;
        // Uses up the first runs, in which the chosen component switches itself off. Nothing is
        // recorded yet, and the action is set only afterwards.
        engine.step();
        std::vector<std::string> log;
        gLog = &log;
        if (laterSwitchesEarlier)
            second.atUpdate = [&] { first.setEnabled(true); };
        else
            first.atUpdate = [&] { second.setEnabled(true); };
        engine.step();
        const std::vector<std::string> frame1 = log;
        log.clear();
        engine.step();
        gLog = nullptr;
        if (laterSwitchesEarlier) {
            // The first type's turn had passed when the second switched it on, so it misses this
            // frame. In the next one it runs ahead of the second, because its place comes from its
            // type and not from when it was enabled.
            EXPECT_EQ(frame1, (std::vector<std::string>{"second"}));
        } else {
            EXPECT_EQ(frame1, (std::vector<std::string>{"first", "second"}));
        }
        EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    }
}

}  // namespace
}  // namespace hw
