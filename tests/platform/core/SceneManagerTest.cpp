// Scene switches: the build list, immediate and background loads, survivors, notifications.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Switches scenes in a headless Engine and checks which objects exist, which scene is active and
// what was logged. The SceneManagerTest fixture gives its tests a build list whose builders attach
// Counter, so the tallies show what a switch created and tore down. A load just queues the switch
// and the step after it carries it out, so the two calls come in pairs. Later tests write scene
// files into a temporary directory and look at the store of kept parses. That store is shared by
// the engines in the process, so those tests empty it with forgetLoadedSceneFiles before relying
// on it.
class Counter : public Component {
public:
    // Static so that the tallies outlive the components, which are gone by the time a test reads
    // them.
    static inline int created = 0, destroyedCount = 0;
    void onCreated() override { ++created; }
    void onDestroyed() override { ++destroyedCount; }
};

class SceneManagerTest : public testing::Test {
protected:
    // The tallies carry over from the test before and have to be zeroed here. Position in this
    // list is the build index the tests load by: Start 0, Menu 1, Game 2.
    void SetUp() override {
        Counter::created = Counter::destroyedCount = 0;
        engine.scenes().setBuildList({
            {"Start", {}, [](Engine& e) { e.createObject("StartThing").addComponent<Counter>(); }},
            {"Menu", {}, [](Engine& e) { e.createObject("MenuThing").addComponent<Counter>(); }},
            {"Game",
             {},
             [](Engine& e) {
                 // Three objects rather than one, so a leftover from another scene shows up in the
                 // count.
                 for (int i = 0; i < 3; ++i) e.createObject("GameThing").addComponent<Counter>();
             }},
        });
    }
    Engine engine{test::headlessConfig()};
};

TEST_F(SceneManagerTest, ImmediateLoadSwitchesAtTheStartOfTheNextFrame) {
    ASSERT_TRUE(engine.scenes().load(0));
    // The load was accepted, yet nothing is built until the next step.
    EXPECT_EQ(engine.find("StartThing"), nullptr);
    engine.step();
    EXPECT_EQ(engine.scenes().active().name(), "Start");
    EXPECT_EQ(engine.scenes().active().buildIndex(), 0);
    ASSERT_NE(engine.find("StartThing"), nullptr);

    ASSERT_TRUE(engine.scenes().load("Game"));
    engine.step();
    EXPECT_EQ(engine.scenes().active().buildIndex(), 2);
    EXPECT_EQ(engine.find("StartThing"), nullptr);
    // A Counter left over from Start would make this 4.
    EXPECT_EQ(engine.findObjectsOfType<Counter>().size(), 3u);
    // One for StartThing; the three Counters of Game are still alive.
    EXPECT_EQ(Counter::destroyedCount, 1);
}

TEST_F(SceneManagerTest, SurvivorsAndTheirComponentsLiveOn) {
    engine.scenes().load("Start");
    engine.step();
    GameObject* keep = engine.find("StartThing");
    engine.keepAcrossScenes(*keep);
    // The child is made under the survivor, so it should follow its parent even though it is
    // refused as a survivor itself.
    auto& child = engine.createObject("NotRoot", keep);
    LogCapture log;
    engine.keepAcrossScenes(child);
    EXPECT_TRUE(log.contains("only root objects survive"));
    // Two switches follow, and the Ref tells whether the object lived through both without
    // touching the raw pointer.
    Ref<GameObject> ref(keep);
    engine.scenes().load("Menu");
    engine.step();
    engine.scenes().load("Game");
    engine.step();
    // Stops the test here if the object is gone, since ref is dereferenced below.
    ASSERT_TRUE(ref);
    EXPECT_EQ(engine.find("StartThing"), ref.get());
    EXPECT_EQ(engine.find("StartThing/NotRoot"), &child);
    // Losing the survivor's own Counter would make this 2.
    EXPECT_EQ(Counter::destroyedCount, 1);  // MenuThing only
    EXPECT_EQ(ref->scene(), &engine.scenes().persistent());
}

TEST_F(SceneManagerTest, BackgroundLoadHoldsActivationUntilReleased) {
    engine.scenes().load("Start");
    engine.step();
    auto op = engine.scenes().loadAsync("Game");
    // Set before the first step, so the load has no frame in which it could activate by itself.
    op->allowActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 10; ++i) {
        engine.step();
        progress.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
        EXPECT_EQ(engine.scenes().active().name(), "Start");
    }
    // The first frame must not reach the 0.9 ceiling, which shows that the work is spread over
    // frames.
    EXPECT_LT(progress.front(), 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    // Equal neighbours count as sorted, so progress may rest at 0.9 but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    op->allowActivation = true;
    // One frame is enough after the release, because the loading itself was finished while
    // activation was held.
    engine.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(engine.scenes().active().name(), "Game");
}

TEST_F(SceneManagerTest, BackgroundLoadOfAFileIsReadOffTheMainThread) {
    test::TempDir dir;
    const auto file = dir.path() / "Tiny.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the load asks for it.
    std::ofstream(file) << R"({"objects": [{"name": "FromFile"}]})";
    auto op = engine.scenes().loadAsync(file.string());
    // The number of frames a read takes is not fixed, so the test steps until the operation
    // reports done instead of counting frames.
    ASSERT_TRUE(test::stepUntil(
        engine, [&] { return op->isDone(); }, 20));
    EXPECT_NE(engine.find("FromFile"), nullptr);
    // A scene loaded from a path takes the file's name without its extension, and has index -1
    // because it is not in the build list.
    EXPECT_EQ(engine.scenes().active().name(), "Tiny");
    EXPECT_EQ(engine.scenes().active().buildIndex(), -1);
}

TEST_F(SceneManagerTest, LoadedNotificationAfterTheNewSceneIsBuilt) {
    std::vector<std::string> seen;
    // The listener searches for the scene's own object while it is being notified: "Start" looks
    // for "StartThing" and notes "Start+" if it is there, "Start-" if the call came before the
    // build.
    const int id = engine.scenes().addLoadedListener(
        [&](const Scene& s) { seen.push_back(s.name() + (engine.find(s.name() + "Thing") ? "+" : "-")); });
    engine.scenes().load("Start");
    engine.step();
    engine.scenes().load(1);
    engine.step();
    engine.scenes().removeLoadedListener(id);
    // Loaded after the listener was removed; a "Game+" entry in seen would mean it was still being
    // called.
    engine.scenes().load(2);
    engine.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"Start+", "Menu+"}));
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedAndTheGameGoesOn) {
    LogCapture log;
    EXPECT_FALSE(engine.scenes().load("Nowhere"));
    // The list has indices 0 to 2, so 7 is out of range. Each refusal logs one error, which gives
    // the two counted below.
    EXPECT_FALSE(engine.scenes().load(7));
    EXPECT_EQ(log.countLevel(LogLevel::Error), 2);
    // Refused loads queue nothing, so this step has no switch to make.
    engine.step();
    EXPECT_EQ(engine.scenes().active().name(), "");
}

TEST_F(SceneManagerTest, ABrokenSceneFileLoadsAsAnEmptySceneWithOneError) {
    test::TempDir dir;
    const auto file = dir.path() / "Broken.json";
    std::ofstream(file) << R"({"objects": [{"name": "X", "components": [{"type": "Unheard"}]}]})";
    engine.scenes().load("Start");
    engine.step();
    // Captured from here on, so that the error count covers the broken file and not the load of
    // Start.
    LogCapture log;
    // The path is accepted although its contents can't be built. The failure shows as an error and
    // an empty scene, not as a refused load.
    ASSERT_TRUE(engine.scenes().load(file.string()));
    engine.step();
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("unknown component type 'Unheard'"));
    // The entry for X is readable up to its component, but no half-built object may stay behind.
    EXPECT_EQ(engine.find("X"), nullptr);
    EXPECT_EQ(engine.scenes().active().name(), "Broken");
}

// Notes its object's name when destroyed; the one on "R2" also leaves a survivor behind.
class DestroyNote : public Component {
public:
    // Collects names in order of destruction. Being static, it has to be cleared by the test that
    // reads it.
    static inline std::vector<std::string> notes;
    void onDestroyed() override {
        notes.push_back(gameObject().name());
        // Creates an object while its scene is being torn down. Late must end up among the
        // survivors, and the walk over the remaining roots must not be upset by it.
        if (gameObject().name() == "R2") engine().keepAcrossScenes(engine().createObject("Late"));
    }
};

TEST_F(SceneManagerTest, UnloadDestroysRootsFirstToLastAndKeepsTagsIndexed) {
    DestroyNote::notes.clear();
    engine.scenes().addToBuildList({"Crates", {}, [](Engine& e) {
                                        // Six objects, so that taking out R1 and R4 leaves
                                        // neighbours on both sides of each gap.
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
    // R1 and R4 come first because they were destroyed before the switch; the other four follow in
    // the order they were created.
    EXPECT_EQ(DestroyNote::notes, (std::vector<std::string>{"R1", "R4", "R0", "R2", "R3", "R5"}));
    EXPECT_TRUE(engine.findAllWithTag("Crate").empty());
    ASSERT_NE(engine.find("Late"), nullptr);
    // Made in the middle of the unload, Late belongs to the persistent scene and not to Crates or
    // Start.
    EXPECT_EQ(engine.find("Late")->scene(), &engine.scenes().persistent());
    EXPECT_NE(engine.find("StartThing"), nullptr);
}

// ---- scene files kept between loads ----

namespace fs = std::filesystem;

// A file as it stands on disk once it has settled: written a while back.
void writeSettled(const fs::path& file, const std::string& text, int secondsAgo = 60) {
    std::ofstream(file) << text;
    // Has to come after the write, which would set the time back to now. The stream above is
    // already closed at the end of its statement.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

// A level file that includes a part; each case changes something on disk between two loads
// of the level and says which part the second load must show and whether its parse is the
// one kept from the first.
struct DiskChange {
    const char* name;
    std::function<void(const fs::path& dir)> change;
    const char* partAfter;  // nullptr: the second load fails
    // Judged by whether both loads hand out the very same parse, not by comparing contents.
    bool keptParse;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const DiskChange& c, std::ostream* os) { *os << c.name; }

class KeptSceneFiles : public testing::TestWithParam<DiskChange> {
protected:
    void SetUp() override {
        // Kept parses outlive the engine, so they are dropped before and after each case;
        // otherwise one case could be served what another left behind.
        forgetLoadedSceneFiles();
        writeSettled(level(), R"({"objects": [{"name": "Level", "children": [{"include": "part.json"}]}]})");
        writeSettled(dir.path() / "part.json", R"({"objects": [{"name": "PartA"}]})");
    }
    void TearDown() override { forgetLoadedSceneFiles(); }
    fs::path level() const { return dir.path() / "level.json"; }
    // Loads the level through a scene switch; the name of the part it shows, or "" when none.
    std::string loadAndShow() {
        // Expected to succeed even with the part missing: that failure comes out as an empty
        // result and a logged error, not as a refusal.
        EXPECT_TRUE(engine.scenes().load(level().string()));
        engine.step();
        // The include shows as a child named after the part's file, with the part's own object
        // beneath it. The childCount check makes sure child(0) exists before it is read.
        GameObject* part = engine.find("Level/part");
        return part && part->childCount() == 1 ? part->child(0)->name() : std::string();
    }
    test::TempDir dir;
    Engine engine{test::headlessConfig()};
};

TEST_P(KeptSceneFiles, AParseIsKeptOnlyWhileItsFilesAreUnchanged) {
    const DiskChange& c = GetParam();
    ASSERT_EQ(loadAndShow(), "PartA");
    std::string error;
    // Fetches the parse the first load left behind, to be compared by identity with the one handed
    // out after the change.
    const auto before = loadSceneFile(level(), error);
    ASSERT_NE(before, nullptr) << error;
    c.change(dir.path());
    LogCapture log;
    EXPECT_EQ(loadAndShow(), c.partAfter ? c.partAfter : "") << c.name;
    EXPECT_EQ(log.countLevel(LogLevel::Error), c.partAfter ? 0 : 1) << c.name;
    const auto after = loadSceneFile(level(), error);
    // Equal pointers mean the kept parse was used again; a new parse with identical contents would
    // still differ.
    EXPECT_EQ(after == before, c.keptParse) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptSceneFiles,
    testing::Values(DiskChange{"nothing", [](const fs::path&) {}, "PartA", true},
                    DiskChange{"the level rewritten",
                               [](const fs::path& d) {
                                   // Written 30 seconds ago instead of 60: still settled, but with
                                   // another time than the original.
                                   writeSettled(d / "level.json",
                                                R"({"objects": [{"name": "Level", "children": [
                           {"include": "part.json"}, {"name": "Extra"}]}]})",
                                                30);
                               },
                               "PartA", false},
                    DiskChange{"the part rewritten at the same size",
                               [](const fs::path& d) {
                                   // PartB is as long as PartA, so the size gives nothing away and
                                   // the write time alone reveals the change.
                                   writeSettled(d / "part.json", R"({"objects": [{"name": "PartB"}]})", 30);
                               },
                               "PartB", false},
                    DiskChange{"the part written just now",
                               [](const fs::path& d) {
                                   // A plain write leaves the time at now, so this file does not
                                   // count as settled.
                                   std::ofstream(d / "part.json") << R"({"objects": [{"name": "PartC"}]})";
                               },
                               "PartC", false},
                    DiskChange{"the part removed", [](const fs::path& d) { fs::remove(d / "part.json"); },
                               nullptr, false}),
    [](const testing::TestParamInfo<DiskChange>& param) {
        // Test names may hold only letters, digits and underscores, so "the part removed" becomes
        // "the_part_removed".
        std::string name = param.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Files written in the last seconds are read at every load, so a second write in the same
// tick of the file system's clock, at the same size, still shows.
TEST_F(SceneManagerTest, AFreshlyWrittenSceneFileIsReadAtEveryLoad) {
    forgetLoadedSceneFiles();
    test::TempDir dir;
    const auto file = dir.path() / "Fresh.json";
    // Three names of three letters keep the file at the same size through every rewrite.
    for (const char* name : {"One", "Two", "Six"}) {
        std::ofstream(file) << R"({"objects": [{"name": ")" << name << R"("}]})";
        ASSERT_TRUE(engine.scenes().load(file.string()));
        engine.step();
        EXPECT_NE(engine.find(name), nullptr) << name;
    }
    // A file this recent is not kept at all, instead of being kept and checked again later.
    EXPECT_EQ(loadedSceneFileCount(), 0u);
}

// A kept parse is only read from: engines one after another (and side by side) build the same
// objects from it, references and all.
TEST_F(SceneManagerTest, EnginesBuildTheSameObjectsFromOneKeptParse) {
    forgetLoadedSceneFiles();
    test::TempDir dir;
    const auto file = dir.path() / "Shared.json";
    // Backdated, because a file written just now would not be kept and the engines would share
    // nothing.
    writeSettled(file,
                 R"({"objects": [{"name": "Root", "position": [1, 2, 3], "children": [{"name": "Kid"}]}]})");
    std::vector<std::unique_ptr<Engine>> engines;
    for (int i = 0; i < 3; ++i) {
        engines.push_back(std::make_unique<Engine>(test::headlessConfig()));
        Engine& e = *engines.back();
        ASSERT_TRUE(e.scenes().load(file.string()));
        e.step();
        GameObject* kid = e.find("Root/Kid");
        ASSERT_NE(kid, nullptr) << "engine " << i;
        // Kid has no position of its own, so it shows the one it gets from Root.
        EXPECT_EQ(kid->transform().position(), Vec3(1, 2, 3)) << "engine " << i;
        // Happens after the second engine has built its objects, so the third builds from the
        // parse when the engine that first loaded it is already gone.
        if (i == 1) engines.front().reset();  // the first one's objects go; the parse stays
    }
    // Three loads of one path leave a single entry.
    EXPECT_EQ(loadedSceneFileCount(), 1u);
    forgetLoadedSceneFiles();
}

}  // namespace
}  // namespace hw
