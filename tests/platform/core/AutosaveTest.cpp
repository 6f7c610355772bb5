// The frame saves changed keys by itself: at the end of the frame that changed them,
// coalesced to one transaction per half second of real time, and at once on a scene switch,
// an application pause and quit. What is on disk is read back by a second store on the same
// file, as the next run of the game would.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Writes "Coins" from its hooks: every frame while `perFrame` is set, and when destroyed.
class Earner : public Component {
public:
    bool perFrame = false;
    int coins = 0;
    void onUpdate() override {
        if (perFrame) engine().savedState().setInt("Coins", ++coins);
    }
    void onDestroyed() override { engine().savedState().setInt("LeftWith", coins); }
};

void registerEarner() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::instance().component<Earner>("Earner");
}

class Autosave : public testing::Test {
protected:
    void SetUp() override {
        registerEarner();
        EngineConfig cfg = test::headlessConfig();
        cfg.persistState = true;
        cfg.dataDir = dir.path();
        engine = std::make_unique<Engine>(cfg);
        engine->scenes().setBuildList(
            {{"One", {}, [](Engine& e) { e.createObject("Earner").addComponent<Earner>(); }},
             {"Two", {}, [](Engine& e) { e.createObject("Other"); }}});
        engine->scenes().load("One");
        engine->runFrames(60);  // a second of quiet: the next change is saved with its frame
    }
    // What the next run would find.
    int onDisk(const char* key) {
        SavedState s;
        EXPECT_TRUE(s.open(dir.path()));
        return s.getInt(key, -1);
    }
    Earner& earner() { return test::require<Earner>(*engine, "Earner"); }

    test::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(Autosave, AChangeIsOnDiskAtTheEndOfItsFrame) {
    engine->savedState().setInt("TotalCoins", 1500);  // a purchase made by a button, between frames
    EXPECT_EQ(onDisk("TotalCoins"), -1);
    engine->step();
    EXPECT_EQ(onDisk("TotalCoins"), 1500);
    EXPECT_EQ(engine->savedState().pendingChanges(), 0u);
}

TEST_F(Autosave, ChangesEveryFrameAreSavedTwiceASecond) {
    engine->setTrace(true);
    LogCapture log;
    earner().perFrame = true;
    engine->runFrames(120);  // two seconds of a balance that changes every frame
    EXPECT_EQ(log.count("saved 1 changed keys (frame end)"), 4);
    // The last half second is pending, not lost: the next save window takes it.
    EXPECT_GE(onDisk("Coins"), earner().coins - 30);
    earner().perFrame = false;
    engine->runFrames(30);
    EXPECT_EQ(onDisk("Coins"), earner().coins);
}

// Within the half second after a save, a change waits, unless the game is about to go away.
struct AtOnce {
    const char* name;
    std::function<void(std::unique_ptr<Engine>&)> action;
    const char* key;
    int expected;
};

class SavedAtOnce : public Autosave, public testing::WithParamInterface<AtOnce> {};

TEST_P(SavedAtOnce, EvenRightAfterAnotherSave) {
    engine->savedState().setInt("Warmup", 1);
    engine->step();  // a save just happened
    ASSERT_EQ(onDisk("Warmup"), 1);
    earner().coins = 7;
    engine->savedState().setInt("TotalCoins", 1600);
    engine->step();
    ASSERT_EQ(onDisk("TotalCoins"), -1) << "coalesced into the next save";
    GetParam().action(engine);
    EXPECT_EQ(onDisk("TotalCoins"), 1600);
    EXPECT_EQ(onDisk(GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, SavedAtOnce,
    testing::Values(AtOnce{"SceneSwitch",
                           [](std::unique_ptr<Engine>& e) {
                               e->scenes().load("Two");
                               e->step();
                           },
                           "LeftWith", 7},  // the old scene's destroy hooks' writes too
                    AtOnce{"ApplicationPause",
                           [](std::unique_ptr<Engine>& e) { e->setApplicationPaused(true); }, "TotalCoins",
                           1600},
                    AtOnce{"Quit",
                           [](std::unique_ptr<Engine>& e) {
                               e->quit();
                               e->step();
                           },
                           "TotalCoins", 1600},
                    AtOnce{"EngineEnd", [](std::unique_ptr<Engine>& e) { e.reset(); }, "LeftWith", 7}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hw
