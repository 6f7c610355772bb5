// Scene switches: the build list, immediate and background loads, survivors, notifications.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

class Counter : public Component {
public:
    static inline int created = 0, destroyedCount = 0;
    void onCreated() override { ++created; }
    void onDestroyed() override { ++destroyedCount; }
};

class SceneManagerTest : public testing::Test {
protected:
    void SetUp() override {
        Counter::created = Counter::destroyedCount = 0;
        engine.scenes().setBuildList({
            {"Start", {}, [](Engine& e) { e.createObject("StartThing").addComponent<Counter>(); }},
            {"Menu", {}, [](Engine& e) { e.createObject("MenuThing").addComponent<Counter>(); }},
            {"Game",
             {},
             [](Engine& e) {
                 for (int i = 0; i < 3; ++i) e.createObject("GameThing").addComponent<Counter>();
             }},
        });
    }
    Engine engine{test::headlessConfig()};
};

TEST_F(SceneManagerTest, ImmediateLoadSwitchesAtTheStartOfTheNextFrame) {
    ASSERT_TRUE(engine.scenes().load(0));
    EXPECT_EQ(engine.find("StartThing"), nullptr);
    engine.step();
    EXPECT_EQ(engine.scenes().active().name(), "Start");
    EXPECT_EQ(engine.scenes().active().buildIndex(), 0);
    ASSERT_NE(engine.find("StartThing"), nullptr);

    ASSERT_TRUE(engine.scenes().load("Game"));
    engine.step();
    EXPECT_EQ(engine.scenes().active().buildIndex(), 2);
    EXPECT_EQ(engine.find("StartThing"), nullptr);
    EXPECT_EQ(engine.findObjectsOfType<Counter>().size(), 3u);
    EXPECT_EQ(Counter::destroyedCount, 1);
}

TEST_F(SceneManagerTest, SurvivorsAndTheirComponentsLiveOn) {
    engine.scenes().load("Start");
    engine.step();
    GameObject* keep = engine.find("StartThing");
    engine.keepAcrossScenes(*keep);
    auto& child = engine.createObject("NotRoot", keep);
    LogCapture log;
    engine.keepAcrossScenes(child);
    EXPECT_TRUE(log.contains("only root objects survive"));
    Ref<GameObject> ref(keep);
    engine.scenes().load("Menu");
    engine.step();
    engine.scenes().load("Game");
    engine.step();
    ASSERT_TRUE(ref);
    EXPECT_EQ(engine.find("StartThing"), ref.get());
    EXPECT_EQ(engine.find("StartThing/NotRoot"), &child);
    EXPECT_EQ(Counter::destroyedCount, 1);  // MenuThing only
    EXPECT_EQ(ref->scene(), &engine.scenes().persistent());
}

TEST_F(SceneManagerTest, BackgroundLoadHoldsActivationUntilReleased) {
    engine.scenes().load("Start");
    engine.step();
    auto op = engine.scenes().loadAsync("Game");
    op->allowActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 10; ++i) {
        engine.step();
        progress.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
        EXPECT_EQ(engine.scenes().active().name(), "Start");
    }
    EXPECT_LT(progress.front(), 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    op->allowActivation = true;
    engine.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(engine.scenes().active().name(), "Game");
}

TEST_F(SceneManagerTest, BackgroundLoadOfAFileIsReadOffTheMainThread) {
    test::TempDir dir;
    const auto file = dir.path() / "Tiny.json";
    std::ofstream(file) << R"({"objects": [{"name": "FromFile"}]})";
    auto op = engine.scenes().loadAsync(file.string());
    ASSERT_TRUE(test::stepUntil(
        engine, [&] { return op->isDone(); }, 20));
    EXPECT_NE(engine.find("FromFile"), nullptr);
    EXPECT_EQ(engine.scenes().active().name(), "Tiny");
    EXPECT_EQ(engine.scenes().active().buildIndex(), -1);
}

TEST_F(SceneManagerTest, LoadedNotificationAfterTheNewSceneIsBuilt) {
    std::vector<std::string> seen;
    const int id = engine.scenes().addLoadedListener(
        [&](const Scene& s) { seen.push_back(s.name() + (engine.find(s.name() + "Thing") ? "+" : "-")); });
    engine.scenes().load("Start");
    engine.step();
    engine.scenes().load(1);
    engine.step();
    engine.scenes().removeLoadedListener(id);
    engine.scenes().load(2);
    engine.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"Start+", "Menu+"}));
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedAndTheGameGoesOn) {
    LogCapture log;
    EXPECT_FALSE(engine.scenes().load("Nowhere"));
    EXPECT_FALSE(engine.scenes().load(7));
    EXPECT_EQ(log.countLevel(LogLevel::Error), 2);
    engine.step();
    EXPECT_EQ(engine.scenes().active().name(), "");
}

TEST_F(SceneManagerTest, ABrokenSceneFileLoadsAsAnEmptySceneWithOneError) {
    test::TempDir dir;
    const auto file = dir.path() / "Broken.json";
    std::ofstream(file) << R"({"objects": [{"name": "X", "components": [{"type": "Unheard"}]}]})";
    engine.scenes().load("Start");
    engine.step();
    LogCapture log;
    ASSERT_TRUE(engine.scenes().load(file.string()));
    engine.step();
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("unknown component type 'Unheard'"));
    EXPECT_EQ(engine.find("X"), nullptr);
    EXPECT_EQ(engine.scenes().active().name(), "Broken");
}

// Notes its object's name when destroyed; the one on "R2" also leaves a survivor behind.
class DestroyNote : public Component {
public:
    static inline std::vector<std::string> notes;
    void onDestroyed() override {
        notes.push_back(gameObject().name());
        if (gameObject().name() == "R2") engine().keepAcrossScenes(engine().createObject("Late"));
    }
};

TEST_F(SceneManagerTest, UnloadDestroysRootsFirstToLastAndKeepsTagsIndexed) {
    DestroyNote::notes.clear();
    engine.scenes().addToBuildList({"Crates", {}, [](Engine& e) {
                                        for (int i = 0; i < 6; ++i) {
                                            auto& o = e.createObject("R" + std::to_string(i));
                                            o.setTag("Crate");
                                            o.addComponent<DestroyNote>();
                                        }
                                    }});
    engine.scenes().load("Crates");
    engine.step();
    // Taken out of the middle of the tag's list: the others are still found, in scene order.
    engine.destroy(*engine.find("R1"));
    engine.destroy(*engine.find("R4"));
    engine.step();
    std::vector<std::string> names;
    for (GameObject* o : engine.findAllWithTag("Crate")) names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"R0", "R2", "R3", "R5"}));

    engine.scenes().load("Start");
    engine.step();
    EXPECT_EQ(DestroyNote::notes, (std::vector<std::string>{"R1", "R4", "R0", "R2", "R3", "R5"}));
    EXPECT_TRUE(engine.findAllWithTag("Crate").empty());
    ASSERT_NE(engine.find("Late"), nullptr);
    EXPECT_EQ(engine.find("Late")->scene(), &engine.scenes().persistent());
    EXPECT_NE(engine.find("StartThing"), nullptr);
}

}  // namespace
}  // namespace hw
