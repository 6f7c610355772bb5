// Scene files: what a good file builds, and one table of bad files that each fail with one
// message naming the file, the object and the bad item while building nothing.

#include <gtest/gtest.h>
#include <map>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonTree.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneFile.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Story is 0 and Free is 1, which the bad-value rows lean on: 7 matches neither, and 4294967297 is
// 2^32 + 1, so cutting it to 32 bits before the check would turn it into 1 and wrongly give Free.
enum class Mode { Story, Free };

struct Spot {
    Ref<GameObject> where;
    int reward = 0;
};

// Holds a record by value and a list of the same record, so one field of type vector of Level
// takes a reference several steps down: levels[0].spots[0].where passes through two lists and two
// records.
struct Level {
    std::string title;
    std::vector<Spot> spots;
    Spot main;
};

// Its three operations cover a call with no argument, one with text and one with an integer. Each
// leaves a trace in hits or lastText, so a test can tell which calls ran and how often.
class Target : public Component {
public:
    int hits = 0;
    std::string lastText;
    void Hit() { ++hits; }
    void Say(std::string text) { lastText = std::move(text); }
    void Add(int n) { hits += n; }
};

// One field for each kind of value the tests feed in. Defaults such as count 7 and label "none"
// differ from what kGood sets, so a field the loader skipped would show up as a failed comparison.
class Everything : public Component {
public:
    bool flag = false;
    int count = 7;
    float speed = 1.5f;
    double precise = 0;
    std::string label = "none";
    Vec2 size{0.f};
    Vec3 offset{0.f};
    Quat turn{1, 0, 0, 0};
    Color tint = Color::white();
    Mode mode = Mode::Story;
    Ref<GameObject> other;
    Ref<Target> target;
    std::vector<int> numbers;
    std::vector<Ref<GameObject>> objects;
    std::vector<Level> levels;
    std::map<std::string, int> limits;
    Event onFire;
};

// The strings given here are the keys used in the JSON and the names the error messages quote, so
// renaming one means changing the scene texts and the expected messages too.
void registerFixtureTypes() {
    static bool done = false;
    // SetUp calls this before each test while the registry is one instance for the whole process,
    // so without the guard the same types would be registered again for the second test.
    if (done) return;
    done = true;
    auto& r = TypeRegistry::instance();
    r.enumeration<Mode>("Mode", {{"Story", Mode::Story}, {"Free", Mode::Free}});
    r.record<Spot>("Spot").field("where", &Spot::where).field("reward", &Spot::reward);
    r.record<Level>("Level")
        .field("title", &Level::title)
        .field("spots", &Level::spots)
        .field("main", &Level::main);
    r.component<Target>("Target").op("Hit", &Target::Hit).op("Say", &Target::Say).op("Add", &Target::Add);
    r.component<Everything>("Everything")
        .field("flag", &Everything::flag)
        .field("count", &Everything::count)
        .field("speed", &Everything::speed)
        .field("precise", &Everything::precise)
        .field("label", &Everything::label)
        .field("size", &Everything::size)
        .field("offset", &Everything::offset)
        .field("turn", &Everything::turn)
        .field("tint", &Everything::tint)
        .field("mode", &Everything::mode)
        .field("other", &Everything::other)
        .field("target", &Everything::target)
        .field("numbers", &Everything::numbers)
        .field("objects", &Everything::objects)
        .field("levels", &Everything::levels)
        .field("limits", &Everything::limits)
        .field("onFire", &Everything::onFire);
}

class SceneFileTest : public testing::Test {
protected:
    // gtest builds a new fixture for each test and calls SetUp before the test body, so the types
    // are known before any scene is parsed and each test starts with its own engine.
    void SetUp() override { registerFixtureTypes(); }
    Engine engine{test::headlessConfig()};
};

// "target" names Shooter, which comes later in the text, so references cannot be resolved in a
// single pass while reading. The second spot leaves out "where", the object list holds a null, and
// the last event call has no "component", which aims it at the object itself.
// TemplateCopyPointsInternalReferencesAtTheCopies and TextsLeftToNlohmannsReaderLoadAlike use this
// text as well, so changes here reach them.
const char* kGood = R"({
  "name": "Good",
  "objects": [
    {"name": "Root", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "Everything", "fields": {
        "flag": true, "count": -3, "speed": 2.25, "precise": 0.125, "label": "Hello \"you\"",
        "size": [4, 5], "offset": [1, 0, -1], "turn": [0, 0, 0, 1], "tint": "#FF000080", "mode": "Free",
        "other": "Root/Child", "target": "/Shooter", "numbers": [1, 2, 3],
        "objects": ["Root", "Root/Child", null],
        "levels": [{"title": "One", "main": {"where": "Root/Child", "reward": 500},
                    "spots": [{"where": "Shooter", "reward": 1}, {"reward": 2}]}],
        "limits": {"speed": 80, "a key with spaces": -1},
        "onFire": [{"object": "Shooter", "component": "Target", "op": "Hit"},
                   {"object": "Shooter", "component": "Target", "op": "Say", "arg": "fired"},
                   {"object": "Root/Child", "op": "SetActive", "arg": false}]
     }}],
     "children": [{"name": "Child", "active": true}]},
    {"name": "Shooter", "components": [{"type": "Target", "enabled": false}]}
  ]
})";

TEST_F(SceneFileTest, BuildsObjectsFieldsReferencesAndEvents) {
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, kGood, error)) << error;
    GameObject* root = engine.find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->transform().localPosition(), Vec3(1, 2, 3));
    // Angles in the file are degrees. This one is compared with a tolerance, unlike the position,
    // whose whole numbers a float holds exactly.
    EXPECT_NEAR(root->transform().localEulerAngles().y, 90.f, 1e-3f);
    auto* e = root->getComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, -3);
    EXPECT_FLOAT_EQ(e->speed, 2.25f);
    EXPECT_DOUBLE_EQ(e->precise, 0.125);
    EXPECT_EQ(e->label, "Hello \"you\"");
    EXPECT_EQ(e->size, Vec2(4, 5));
    // The colour text is red, green, blue, alpha in hex pairs: FF is 255 and gives 1, 00 gives 0,
    // and 80 is 128, so alpha is 128/255, about 0.502.
    EXPECT_EQ(e->tint, (Color{1, 0, 0, 128.f / 255.f}));
    EXPECT_EQ(e->mode, Mode::Free);
    EXPECT_EQ(e->other.get(), root->findChild("Child"));
    GameObject* shooter = engine.find("Shooter");
    ASSERT_NE(shooter, nullptr);
    // The path "/Shooter" names an object, but the field is a Ref<Target>, so the loader has to
    // look up the component on that object.
    EXPECT_EQ(e->target.get(), shooter->getComponent<Target>());
    EXPECT_FALSE(e->target->enabled());
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(e->objects.size(), 3u);
    // A null entry keeps its place as an empty reference, so the list still has three entries and
    // later indexes do not shift.
    EXPECT_FALSE(e->objects[2]);
    ASSERT_EQ(e->levels.size(), 1u);
    EXPECT_EQ(e->levels[0].main.reward, 500);
    EXPECT_EQ(e->levels[0].spots[0].where.get(), shooter);
    // A key left out of a record keeps the member's default, here an empty reference, while the
    // reward beside it is still read.
    EXPECT_FALSE(e->levels[0].spots[1].where);
    EXPECT_EQ(e->levels[0].spots[1].reward, 2);
    EXPECT_EQ(e->limits, (std::map<std::string, int>{{"speed", 80}, {"a key with spaces", -1}}));

    // Runs the three calls from the file: Hit, Say with "fired", and SetActive(false) on Child,
    // which the file made active. That hits is exactly 1 afterwards also shows that loading did
    // not fire the event by itself.
    e->onFire.invoke();
    EXPECT_EQ(e->target->hits, 1);  // scene calls reach disabled components too
    EXPECT_EQ(e->target->lastText, "fired");
    EXPECT_FALSE(root->findChild("Child")->activeSelf());
}

TEST_F(SceneFileTest, IncludedFileIsReusableWithItsOwnRelativeReferences) {
    test::TempDir dir;
    // "Wheel" and "." resolve inside each copy of the file, not in the scene.
    std::ofstream(dir.path() / "truck.json") << R"({"objects": [
        {"name": "Cab", "components": [{"type": "Everything", "fields": {"other": "Wheel", "objects": ["."]}}]},
        {"name": "Wheel"}]})";
    // Without "inline" each include becomes an object with the given name, and the objects of the
    // file become its children. Both copies hold a Cab and a Wheel, so a lookup through the whole
    // scene could not tell them apart.
    const std::string scene = R"({"objects": [
        {"include": "truck.json", "name": "Truck A", "position": [0, 0, 0]},
        {"include": "truck.json", "name": "Truck B", "position": [5, 0, 0]}]})";
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, scene, error, dir.path())) << error;
    for (const char* name : {"Truck A", "Truck B"}) {
        GameObject* truck = engine.find(name);
        ASSERT_NE(truck, nullptr) << name;
        auto* e = truck->findChild("Cab")->getComponent<Everything>();
        EXPECT_EQ(e->other.get(), truck->findChild("Wheel")) << name;
        // "." stands for the object made by the include, so each Cab gets its own truck and not
        // the file's first object.
        EXPECT_EQ(e->objects[0].get(), truck) << name;
    }
    // The position given beside "include" lands on the including object. Truck B has no parent, so
    // its world position equals the 5 in the file.
    EXPECT_EQ(engine.find("Truck B")->transform().position().x, 5.f);
}

TEST_F(SceneFileTest, InlineIncludePutsTheFilesOneObjectInItsPlace) {
    test::TempDir dir;
    // The references start with the object's own name, "Service/Panel", because an inline include
    // has no wrapper and paths begin at the file's top level.
    std::ofstream(dir.path() / "service.json") << R"({"objects": [
        {"name": "Service", "components": [{"type": "Everything", "fields": {"other": "Service/Panel", "objects": ["Service"]}}],
         "children": [{"name": "Panel"}]}]})";
    // Keys beside an inline include are applied to the object from the file: the first copy is
    // moved, the second is switched off. The second also sits under Holder, where "Service/Panel"
    // would not be a path from the scene's root.
    const std::string scene = R"({"objects": [
        {"include": "service.json", "inline": true, "position": [1, 2, 3]},
        {"name": "Holder", "children": [{"include": "service.json", "inline": true, "active": false}]}]})";
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, scene, error, dir.path())) << error;
    GameObject* root = engine.find("Service");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent(), nullptr) << "the object itself is a root, with no wrapper";
    EXPECT_EQ(root->transform().position(), Vec3(1, 2, 3));
    auto* e = root->getComponent<Everything>();
    EXPECT_EQ(e->other.get(), root->findChild("Panel"));
    EXPECT_EQ(e->objects[0].get(), root);

    // The root copy is also called Service, so the nested one is reached through Holder to be sure
    // the right copy is checked.
    GameObject* nested = engine.find("Holder")->findChild("Service");
    ASSERT_NE(nested, nullptr);
    EXPECT_FALSE(nested->activeSelf());
    auto* n = nested->getComponent<Everything>();
    EXPECT_EQ(n->other.get(), nested->findChild("Panel")) << "references stay inside each copy";
}

struct BadFile {
    // Becomes the last part of the gtest test name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    // A std::string and not a literal pointer, because some rows build their text at run time with
    // nestedChildren, nestedField or longList.
    std::string json;
    std::vector<const char*> mentions;  // the message must name each
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so it must stay in the
// namespace of BadFile. It prints the name alone, as the JSON of some rows runs to hundreds of
// thousands of characters.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

// Adds the parameter in a derived class, so the plain TEST_F tests on SceneFileTest need none,
// while the engine and the type registration are inherited.
class BadSceneFile : public SceneFileTest, public testing::WithParamInterface<BadFile> {};

// Files that bad includes point at: a folder, a FIFO (opening it would block), a file over the
// size limit (sparse, so it costs no disk), and a chain that doubles at every step.
void writeIncludeFixtures(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // The object itself is well formed and only its component type is unknown, so BadInclude can
    // check that the message names this file and the full path A/Part/P.
    std::ofstream(dir / "part.json") << R"({"objects": [{"name": "P", "components": [{"type": "Nope"}]}]})";
    std::ofstream(dir / "loop.json") << R"({"objects": [{"include": "loop.json"}]})";
    // Two top-level objects, which an inline include must refuse because it has one place to fill.
    std::ofstream(dir / "two.json") << R"({"objects": [{"name": "A"}, {"name": "B"}]})";
    fs::create_directory(dir / "folder.json");
    // An ASSERT needs a function returning void, and on failure it leaves only this function: the
    // calling test would carry on without the fixtures below.
    ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // The temporary stream closes at the end of the statement, so the file is on disk before
    // resize_file, which needs an existing file, stretches it to one byte past the limit.
    std::ofstream(dir / "big.json") << "{}";
    fs::resize_file(dir / "big.json", kSceneMaxFileBytes + 1);
    // x0 includes x1 twice, x1 includes x2 twice, and so on to x19, so x20 would be reached 2^20 =
    // 1048576 times. The chain is only about 20 deep and no file includes itself, so neither the
    // depth limit nor the loop check stops it; a cap on the number of objects has to.
    for (int i = 0; i < 20; ++i)
        std::ofstream(dir / ("x" + std::to_string(i) + ".json"))
            << "{\"objects\": [{\"include\": \"x" << i + 1 << ".json\"}, {\"include\": \"x" << i + 1
            << ".json\"}]}";
    std::ofstream(dir / "x20.json") << R"({"objects": [{"name": "Leaf"}]})";
}

// Each level adds two levels of JSON, an object and its "children" list, on top of two outer ones.
// With 257 levels that is 516, under the parser's 1024, so the object limit of 256 is what reports
// it; with 20000 the parser's own limit is hit first.
std::string nestedChildren(int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) s += R"({"name": "N", "children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

// The brackets start below six levels of surrounding JSON. 300 of them make 306, which the parser
// takes and the field check refuses at 256; 5000 go past the parser's 1024.
std::string nestedField(int levels) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"numbers": )" +
           std::string(size_t(levels), '[') + std::string(size_t(levels), ']') + "}}]}]}";
}

// Puts a list where the text field label is expected. The first 0 is already in the opening
// literal, so the loop starts at 1 and n = 3 gives [0,0,0].
std::string longList(int n) {
    std::string s =
        R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"label": [0)";
    for (int i = 1; i < n; ++i) s += ",0";
    return s + "]}}]}]}";
}

// A row may fail while parsing or while building, and the same error string carries the message
// either way. The checks after that compare object counts with those taken before, so a half-built
// scene left behind would be noticed.
TEST_P(BadSceneFile, FailsWithOneMessageAndBuildsNothing) {
    test::TempDir dir;
    writeIncludeFixtures(dir.path());
    const size_t objectsBefore = engine.objectCount();
    // This count is asked without naming an engine, so it is compared as well as the engine's own
    // number of objects.
    const size_t liveBefore = ObjectTable::liveCount();
    LogCapture log;
    std::string error;
    // No file named "bad.json" exists; the name is only what messages should quote. The directory
    // is where relative includes are looked up.
    auto parsed = parseSceneText(GetParam().json, "bad.json", dir.path(), error);
    // The && keeps buildScene from being reached when parsing returned null, as the result is
    // dereferenced here.
    bool ok = parsed && buildScene(engine, *parsed, nullptr, error);
    EXPECT_FALSE(ok);
    // A line break would mean a second message, or a raw piece of the input copied into the first.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 0) << error;
    EXPECT_LT(error.size(), 400u) << "messages stay short: " << error;
    for (const char* m : GetParam().mentions)
        EXPECT_NE(error.find(m), std::string::npos) << "'" << m << "' not in: " << error;
    EXPECT_EQ(engine.objectCount(), objectsBefore);
    EXPECT_EQ(ObjectTable::liveCount(), liveBefore);
    EXPECT_EQ(log.countLevel(LogLevel::Info), 0);
}

const BadFile kBadFiles[] = {
    {"SyntaxError", "{\"objects\": [ {\"name\": \"A\",, } ]}", {"bad.json", "syntax error", "line 1"}},
    {"SyntaxErrorLine",
     "{\n\"objects\": [\n  {\"name\": \"A\"}\n  {\"name\": \"B\"}\n]}",
     {"bad.json", "line 4"}},
    {"UnknownType",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Wheee"}]}]}]})",
     {"bad.json", "'A/B'", "unknown component type 'Wheee'"}},
    {"UnknownField",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"spead": 1}}]}]})",
     {"bad.json", "'A'", "Everything", "unknown field 'spead'"}},
    {"WrongValueType",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"count": "many"}}]}]})",
     {"'A'", "field 'count'", "expected an integer"}},
    {"IntOutOfRange",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"count": 4294967296}}]}]})",
     {"field 'count'", "32 bits"}},
    {"UnresolvedReference",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"other": "A/Ghost"}}]}]})",
     {"'A'", "field 'other'", "'A/Ghost' does not resolve"}},
    {"ComponentMissingOnTarget",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"target": "A"}}]}]})",
     {"field 'target'", "has no Target"}},
    {"BadRecordField",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"levels": [{"title": "x", "spots": [{"reward": 1, "money": 2}]}]}}]}]})",
     {"field 'levels'", "[0]", "spots", "unknown field 'money'"}},
    {"MapNotAnObject",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"limits": [1, 2]}}]}]})",
     {"field 'limits'", "expected an object"}},
    {"MapValueOfWrongType",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"limits": {"speed": "fast"}}}]}]})",
     {"field 'limits'", "[\"speed\"]", "expected an integer"}},
    {"UnknownEnumValue",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"mode": "Chaos"}}]}]})",
     {"field 'mode'", "'Chaos'"}},
    {"UnknownOperation",
     R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Everything", "fields": {"onFire": [{"object": "A", "component": "Target", "op": "Explode"}]}}]}]})",
     {"field 'onFire'", "no operation 'Explode'"}},
    {"WrongArgumentKind",
     R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Everything", "fields": {"onFire": [{"object": "A", "component": "Target", "op": "Add", "arg": "two"}]}}]}]})",
     {"field 'onFire'", "Add takes an integer"}},
    {"EventOnMissingComponent",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"onFire": [{"object": "A", "component": "Target", "op": "Hit"}]}}]}]})",
     {"field 'onFire'", "has no Target component"}},
    {"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": "red"}]})", {"'A'", "unknown key 'colour'"}},
    {"BadTransform",
     R"({"objects": [{"name": "A", "position": [1, 2]}]})",
     {"'A'", "\"position\"", "[x, y, z]"}},
    {"BadInclude",
     R"({"objects": [{"name": "A", "children": [{"include": "part.json", "name": "Part"}]}]})",
     {"part.json", "A/Part/P'", "unknown component type 'Nope'"}},
    {"MissingInclude",
     R"({"objects": [{"include": "ghost.json", "name": "G"}]})",
     {"bad.json", "'G'", "ghost.json"}},
    {"IncludeLoop", R"({"objects": [{"include": "loop.json", "name": "L"}]})", {"loops back"}},
    {"InlineOfSeveralObjects",
     R"({"objects": [{"include": "two.json", "inline": true}]})",
     {"exactly one object", "two.json"}},
    {"InlineRenamed",
     R"({"objects": [{"include": "part.json", "inline": true, "name": "Q"}]})",
     {"inline", "'name'"}},
    {"NotAnObject", R"([1, 2, 3])", {"bad.json", "JSON object"}},
    {"SceneNameNotText", R"({"name": 5, "objects": []})", {"bad.json", "\"name\""}},
    // Nothing below may crash, hang or throw out of the loader.
    {"ChildrenTooDeep", nestedChildren(kSceneMaxNesting + 1), {"bad.json", "'N/N/N", "nest deeper than 256"}},
    {"ChildrenFarTooDeep", nestedChildren(20000), {"bad.json", "deeper than 1024 levels", "line 1"}},
    {"FieldValueTooDeep", nestedField(300), {"'A'", "field 'numbers'", "deeper than 256"}},
    {"FieldValueFarTooDeep", nestedField(5000), {"bad.json", "deeper than 1024"}},
    {"LongValueIsDescribedBriefly", longList(100000), {"field 'label'", "a list of 100000"}},
    {"ReservedKey", R"({"objects": [{"name": "A", "$file": 5}]})", {"'A'", "'$file'"}},
    {"ReservedKeyInChild",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "$inline": 1}]}]})",
     {"'A/B'", "'$inline'"}},
    {"IncludeNotText",
     R"({"objects": [{"name": "A", "include": 5}]})",
     {"'A'", "\"include\" must be a file name"}},
    {"IncludeEmpty",
     R"({"objects": [{"name": "A", "include": ""}]})",
     {"'A'", "\"include\" must be a file name"}},
    {"IncludeFolder",
     R"({"objects": [{"name": "D", "include": "folder.json"}]})",
     {"bad.json", "'D'", "folder.json", "cannot be read", "folder"}},
    {"IncludeFifo",
     R"({"objects": [{"name": "F", "include": "fifo.json"}]})",
     {"bad.json", "'F'", "not a regular file"}},
    {"IncludeDevice",
     R"({"objects": [{"name": "Z", "include": "/dev/zero"}]})",
     {"bad.json", "'Z'", "not a regular file"}},
    {"IncludeTooLarge",
     R"({"objects": [{"name": "B", "include": "big.json"}]})",
     {"'B'", "larger than 64 MiB"}},
    {"IncludesMultiplyWithoutEnd",
     R"({"objects": [{"name": "X", "include": "x0.json"}]})",
     {"more than", "objects"}},
    {"PositionBeyondFloat",
     R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
     {"'A'", "\"position\"", "does not fit a float"}},
    {"FieldBeyondFloat",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"speed": -1e39}}]}]})",
     {"field 'speed'", "does not fit a float"}},
    {"ColourBeyondFloat",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"tint": [1, 1, 1e300]}}]}]})",
     {"field 'tint'", "does not fit a float"}},
    {"DoubleOverflows",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"precise": 1e400}}]}]})",
     {"bad.json", "number overflow", "1e400"}},
    {"EnumNumberNotAValue",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"mode": 7}}]}]})",
     {"field 'mode'", "not a value of Mode"}},
    {"EnumNumberBeyondInt",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"mode": 4294967297}}]}]})",
     {"field 'mode'", "not a value of Mode"}},
    {"EventArgumentBeyondInt",
     R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Everything", "fields": {"onFire": [{"object": "A", "component": "Target", "op": "Add", "arg": 4294967296}]}}]}]})",
     {"field 'onFire'", "does not fit in 32 bits"}},
    {"EventComponentNotText",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"onFire": [{"object": "A", "component": 5, "op": "Hit"}]}}]}]})",
     {"field 'onFire'", "\"component\" must be"}},
};

// Names each case after its row, so a failure reads as UnknownType and not as a number, and a
// single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Engine, BadSceneFile, testing::ValuesIn(kBadFiles),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneFileTest, TextsLeftToNlohmannsReaderLoadAlike) {
    // A byte-order mark and a number too small for a double: the loader's reader leaves both
    // to nlohmann's, which reads them.
    const std::string text = "\xef\xbb\xbf" + std::string(kGood);
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, text, error)) << error;
    ASSERT_TRUE(loadSceneText(engine, R"({"objects": [{"name": "Tiny", "components": [{"type": "Everything",
        "fields": {"precise": 1e-400, "label": "\u00e9"}}]}]})",
                              error))
        << error;
    auto* e = engine.find("Tiny")->getComponent<Everything>();
    // 1e-400 is below the smallest double and reads as zero, whereas 1e400 in the bad files is
    // refused as an overflow.
    EXPECT_EQ(e->precise, 0.0);
    // U+00E9 is the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(e->label, "\xc3\xa9");
    // Root came from the first load, so finding it here shows that a later load adds to the scene
    // and does not replace it.
    EXPECT_EQ(engine.find("Root")->getComponent<Everything>()->label, "Hello \"you\"");
}

// Field values are read from the loader's parsed tree, not from JSON; each field type must
// take the same values into the same field and refuse the rest with the same message.
struct FieldValue {
    // Must be a name registered on Everything; a misspelt one makes findField return null and
    // stops the test there.
    const char* field;
    // The bare value of the field, not a whole scene.
    const char* json;
};

void PrintTo(const FieldValue& c, std::ostream* os) { *os << c.field << " = " << c.json; }

class FieldReadsAlike : public SceneFileTest, public testing::WithParamInterface<FieldValue> {};

// Decodes one text twice, through nlohmann's JSON and through JsonTree, into the same field of two
// components. The JSON result serves as the expected one, so the two paths are held to each other
// and not to fixed answers.
TEST_P(FieldReadsAlike, FromTheTreeAsFromJson) {
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, R"({"objects": [{"name": "Root", "children": [{"name": "Child"}]},
        {"name": "Shooter", "components": [{"type": "Target"}]}]})",
                              error))
        << error;
    GameObject& root = *engine.find("Root");
    // Both components sit on the same object and start from the same defaults, so any difference
    // afterwards comes from the decoders. The first reference must stay valid when the second
    // component is added.
    auto& viaJson = root.addComponent<Everything>();
    auto& viaTree = root.addComponent<Everything>();
    const ComponentType& type = TypeRegistry::instance().typeOf<Everything>();
    const Field* f = type.findField(GetParam().field);
    ASSERT_NE(f, nullptr);
    // Looks paths up from the root of the loaded scene. Relative forms such as "." belong to
    // includes and do not occur in the rows.
    struct Finder final : ReferenceResolver {
        Engine& engine;
        explicit Finder(Engine& e) : engine(e) {}
        GameObject* resolve(std::string_view path) override { return engine.find(path); }
    } finder(engine);
    JsonTree tree;
    ASSERT_TRUE(tree.parse(GetParam().json, 64));
    // Separate contexts keep the two error texts apart so they can be compared; the resolver is
    // shared so that a path gives both sides the same object.
    DecodeContext jsonCtx, treeCtx;
    jsonCtx.resolver = treeCtx.resolver = &finder;
    const bool jsonOk =
        f->type->decode(nlohmann::json::parse(GetParam().json), type.fieldPtr(viaJson, *f), jsonCtx);
    const bool treeOk = f->type->decodeNode(tree.root(), type.fieldPtr(viaTree, *f), treeCtx);
    EXPECT_EQ(treeOk, jsonOk);
    // Compared on success too, so a decoder that accepts a value yet leaves a message behind is
    // caught.
    EXPECT_EQ(treeCtx.error, jsonCtx.error);
    // Once a value is refused the fields are not compared, so this test does not fix what a failed
    // decode leaves in them.
    if (jsonOk && treeOk) {
        // Comparing the encoded text serves all field types with one check and needs no equality
        // operator on records or events. It also tells -0.0 from 0.0, which == on doubles would
        // not.
        EXPECT_EQ(f->type->encode(type.fieldPtr(viaTree, *f)).dump(),
                  f->type->encode(type.fieldPtr(viaJson, *f)).dump());
    }
}

// Rows carry no expected result, so good and bad values can be mixed freely. Many come in pairs
// around a limit: 2147483647 fits an int and 2147483648 does not, 3.4e38 fits a float and 1e39
// does not. 18446744073709551615 is 2^64 - 1, which would become -1 if it were read as a signed
// number. Paths may only name Root, Root/Child and Shooter when they are meant to resolve, as that
// is the scene the test loads.
const FieldValue kFieldValues[] = {
    {"flag", "true"},
    {"flag", "1"},
    {"flag", "null"},
    {"count", "5"},
    {"count", "-2147483648"},
    {"count", "2147483647"},
    {"count", "2147483648"},
    {"count", "-2147483649"},
    {"count", "18446744073709551615"},
    {"count", "1.0"},
    {"count", "\"3\""},
    {"speed", "1.5"},
    {"speed", "-7"},
    {"speed", "3.4e38"},
    {"speed", "1e39"},
    {"speed", "-1e39"},
    {"speed", "18446744073709551615"},
    {"speed", "true"},
    {"precise", "0.1"},
    {"precise", "-0.0"},
    {"precise", "1e308"},
    {"precise", "-9223372036854775808"},
    {"label", "\"text \\u00e9\\n\""},
    {"label", "\"\""},
    {"label", "5"},
    {"size", "[1, 2]"},
    {"size", "[1, 2, 3]"},
    {"size", "[1, \"2\"]"},
    {"size", "[1e39, 0]"},
    {"size", "{}"},
    {"offset", "[1, 2.5, -3]"},
    {"offset", "[1, 2]"},
    {"turn", "[0, 90, 0]"},
    {"turn", "[10, 20, 30]"},
    {"turn", "[0, 0, 0, 1]"},
    {"turn", "[0, 0, 2, 2]"},
    {"turn", "[0, 0, 0, 0]"},
    {"turn", "[1, 2]"},
    {"turn", "\"up\""},
    {"tint", "[1, 0, 0]"},
    {"tint", "[1, 0, 0, 0.5]"},
    {"tint", "\"#FF000080\""},
    {"tint", "\"#ff0000\""},
    {"tint", "\"#GG0000\""},
    {"tint", "[1, 2]"},
    {"tint", "[1, 1, 1e300]"},
    {"mode", "\"Free\""},
    {"mode", "\"Chaos\""},
    {"mode", "1"},
    {"mode", "7"},
    {"mode", "-1"},
    {"mode", "4294967297"},
    {"mode", "1.0"},
    {"other", "\"Root/Child\""},
    {"other", "\"/Shooter\""},
    {"other", "\"Root/Ghost\""},
    {"other", "null"},
    {"other", "5"},
    {"target", "\"Shooter\""},
    {"target", "\"Root\""},
    {"target", "\"Ghost\""},
    {"target", "null"},
    {"numbers", "[1, 2, 3]"},
    {"numbers", "[]"},
    {"numbers", "[1, \"x\"]"},
    {"numbers", "[1, 2.5]"},
    {"numbers", "5"},
    {"objects", "[\"Root\", null, \"Root/Child\"]"},
    {"objects", "[\"Root\", \"Ghost\"]"},
    {"levels", R"([{"title": "One", "main": {"where": "Root/Child", "reward": 500},
                   "spots": [{"where": "Shooter", "reward": 1}, {"reward": 2}]}])"},
    {"levels", R"([{"title": 5}])"},
    {"levels", R"([{"money": 1}])"},
    {"levels", R"([{"spots": [{"reward": 1, "money": 2}]}])"},
    {"levels", "[5]"},
    {"levels", "{}"},
    {"limits", R"({"speed": 80, "a key": -1})"},
    {"limits", R"({"speed": "fast"})"},
    {"limits", "[1, 2]"},
    {"onFire", R"([{"object": "Shooter", "component": "Target", "op": "Say", "arg": "fired"},
                   {"object": "Root/Child", "op": "SetActive", "arg": false}])"},
    {"onFire", R"([{"object": "Shooter", "component": "Target", "op": "Add", "arg": 4294967296}])"},
    {"onFire", "5"},
};

// Field names repeat, so they could not serve as test names. Cases are numbered by position
// instead, and a row added in the middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Engine, FieldReadsAlike, testing::ValuesIn(kFieldValues));

// Copies Root while the original stays in the scene. References to Root or anything below it must
// move to the copy, including those inside records, lists and event calls, while references to
// Shooter, outside the copied tree, stay as they are.
TEST_F(SceneFileTest, TemplateCopyPointsInternalReferencesAtTheCopies) {
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, kGood, error)) << error;
    GameObject* root = engine.find("Root");
    GameObject& copy = engine.instantiate(*root);
    auto* e = copy.getComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_NE(&copy, root);
    EXPECT_EQ(e->other.get(), copy.findChild("Child"));                          // inside: the copy's child
    EXPECT_EQ(e->target.get(), engine.find("Shooter")->getComponent<Target>());  // outside: same
    EXPECT_EQ(e->objects[0].get(), &copy);
    EXPECT_EQ(e->levels[0].main.where.get(), copy.findChild("Child"));
    EXPECT_EQ(e->label, "Hello \"you\"");
    // Stops the test here if calls were lost, since the next line reads index 2.
    ASSERT_EQ(e->onFire.calls().size(), 3u);
    EXPECT_EQ(e->onFire.calls()[2].target.get(), copy.findChild("Child"));
    // The first two calls reach the one Shooter both objects share; only the third, on Child,
    // differs between copy and original. Its effect on the copy's child alone shows that the call
    // itself was redirected.
    e->onFire.invoke();
    EXPECT_FALSE(copy.findChild("Child")->activeSelf());
    EXPECT_TRUE(root->findChild("Child")->activeSelf());
}

// The scene file itself passes the checks an include does.
TEST_F(SceneFileTest, OnlyARegularFileOfBoundedSizeIsRead) {
    test::TempDir dir;
    writeIncludeFixtures(dir.path());
    // Each reason is the text expected inside the brackets of the message. The FIFO and /dev/zero
    // have to be turned down before any read: with no writer the FIFO would block, and the device
    // never ends.
    const struct {
        std::filesystem::path file;
        const char* why;
    } cases[] = {
        {dir.path() / "ghost.json", "no such file"},      {dir.path() / "folder.json", "it is a folder"},
        {dir.path() / "fifo.json", "not a regular file"}, {"/dev/zero", "not a regular file"},
        {dir.path() / "big.json", "larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(parseSceneFile(c.file, error), nullptr) << c.file;
        // Expects the full path and the reason joined in one piece, for example a path ending in
        // big.json followed by ": cannot be read (larger than 64 MiB)".
        EXPECT_NE(error.find(c.file.string() + ": cannot be read (" + c.why + ")"), std::string::npos)
            << error;
    }
}

// The deepest tree the loader takes still loads, includes counted.
TEST_F(SceneFileTest, ObjectsNestUpToTheLimitAcrossIncludes) {
    test::TempDir dir;
    // With a limit of 256 this is 128. The outer text nests 127 objects named N with Part as the
    // 128th, and deep.json adds 128 more below Part, which makes exactly 256.
    const int half = kSceneMaxNesting / 2;
    std::string inner = nestedChildren(half);
    std::ofstream(dir.path() / "deep.json") << inner;
    std::string outer = R"({"objects": [)";
    for (int i = 0; i < half - 1; ++i) outer += R"({"name": "N", "children": [)";
    outer += R"({"name": "Part", "include": "deep.json"})";
    for (int i = 0; i < half - 1; ++i) outer += "]}";
    outer += "]}";
    std::string error;
    auto parsed = parseSceneText(outer, "outer.json", dir.path(), error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_TRUE(buildScene(engine, *parsed, nullptr, error)) << error;

    // One more level in the included file gives 257. With 129 levels deep.json is fine by itself,
    // so it is refused only if the depth is carried across the include.
    std::ofstream(dir.path() / "deep.json", std::ios::trunc) << nestedChildren(half + 1);
    EXPECT_EQ(parseSceneText(outer, "outer.json", dir.path(), error), nullptr);
    EXPECT_NE(error.find("nest deeper than 256"), std::string::npos) << error;
    // The limit is crossed inside the included file, so the message has to name that file and not
    // just outer.json.
    EXPECT_NE(error.find("deep.json"), std::string::npos) << error;
}

TEST(SceneAssets, EveryShippedSceneFileLoads) {
    app::registerAllTypes();
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(HAULWAY_ASSET_DIR) / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        // A new engine for each file keeps objects of one scene from satisfying a reference in
        // another.
        Engine engine(test::headlessConfig());
        std::string error;
        auto parsed = parseSceneFile(entry.path(), error);
        // Fatal, because the next line dereferences the result; a failed build is only recorded,
        // so the remaining files are still tried.
        ASSERT_TRUE(parsed) << error;
        EXPECT_TRUE(buildScene(engine, *parsed, nullptr, error)) << error;
    }
    // With no matching files the loop would check nothing and the test would pass, so at least one
    // is required.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace hw
