// The GamePlay map and its traffic, loaded from the asset files the game uses: they load and
// run without complaint, nothing solid stands on a level corridor or a free-roam strip,
// traffic stays east of the levels, every material and sound the files name exists, and water
// that shows is water that fails a level.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "cameras/RandomAnimalSounds.h"
#include "cameras/RandomDogAnimation.h"
#include "cameras/ToggleEmissionAndLight.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/LegacyAnimation.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/kit/TrafficCar.h"
#include "platform/kit/TrafficPath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// ---- the scene layout the map must keep clear ----

struct Area {
    std::string name;
    float x0, x1, z0, z1;
};

// Corridors are 140 wide and centred every 200 along x: k = 0 gives x = -400, so level 1 spans
// -470 to -330, level 3 spans -70 to 70 and level 5 ends at 470. The space between neighbours, 70
// to 130 for example, is where scenery may stand.
std::vector<Area> drivingAreas() {
    std::vector<Area> areas;
    for (int k = 0; k < 5; ++k) {
        const float x = -400.f + 200.f * float(k);
        areas.push_back({"level " + std::to_string(k + 1) + " corridor", x - 70.f, x + 70.f, -300.f, 330.f});
    }
    // The strips cross every corridor's x range but not its z range: corridors start at z = -300
    // and this strip ends at -320, which leaves a 20-wide band. Another band, 30 wide, lies
    // between the two strips, from z = -450 to -420.
    areas.push_back({"free-roam strip", -560.f, 560.f, -420.f, -320.f});
    areas.push_back({"free-roam checkpoint strip", -560.f, 560.f, -490.f, -450.f});
    return areas;
}

// The same x at which both strips end, and well past level 5's corridor at 470. A box whose
// smallest x stays above it cannot overlap any driving area, so the traffic test compares one
// number instead of calling overlaps.
constexpr float kTrafficWestLimit = 560.f;

// An axis-aligned box in world space. The zero defaults are placeholders that worldBounds replaces
// with its first corner.
struct Bounds {
    Vec3 min{0.f}, max{0.f};
};

// World bounds of a box in an object's own frame: its eight corners through the object's
// whole transform (parents, rotation and scale).
Bounds worldBounds(const GameObject& o, const Vec3& center, const Vec3& size) {
    // A turned object gets the upright box around its corners, so at angles other than quarter
    // turns the result is larger than the object itself and the area checks lean towards flagging.
    const Vec3 h = size * 0.5f;
    Bounds b;
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i pick the sign on each axis, so 0 to 7 visits every corner once:
        // i = 5 (binary 101) takes +x, -y, +z.
        const Vec3 local = center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        const Vec3 p = o.transform().transformPoint(local);
        // The first corner seeds both ends. Starting from the zero defaults would pull the world
        // origin into the result: a box from x = 90 to 110 would come out as 0 to 110 and seem to
        // cross level 3's corridor.
        b.min = i == 0 ? p : glm::min(b.min, p);
        b.max = i == 0 ? p : glm::max(b.max, p);
    }
    return b;
}

// Looks only at centre and size. Whether the collider is a trigger or switched off is left to the
// caller, because the water test needs the bounds of triggers too.
Bounds worldBounds(const BoxCollider& c) { return worldBounds(c.gameObject(), c.center, c.size); }

// Touching an edge is fine; reaching into the area is not. Heights do not matter here.
bool overlaps(const Bounds& b, const Area& a) {
    // The margin absorbs rounding from the transform. A box that starts exactly at x = 70 gives 70
    // < 69.999, which is false, so it counts as touching; all four comparisons must hold for an
    // overlap.
    constexpr float eps = 1e-3f;
    return b.min.x < a.x1 - eps && b.max.x > a.x0 + eps && b.min.z < a.z1 - eps && b.max.z > a.z0 + eps;
}

// "object path: in <area>" for every solid collider that reaches into a driving area above
// the ground's top (y = 0); the ground itself lies under all of them.
std::vector<std::string> solidsInDrivingAreas(const std::vector<BoxCollider*>& colliders) {
    std::vector<std::string> hits;
    for (const BoxCollider* c : colliders) {
        // Triggers and disabled colliders push nothing, so they may lie anywhere.
        if (c->isTrigger || !c->enabled()) continue;
        const Bounds b = worldBounds(*c);
        // Only the top edge is tested. Ground centred at y = -0.5 and 1 high tops out at 0 and is
        // skipped, while a kerb centred at 0.025 and 0.05 high tops out at 0.05 and goes on. There
        // is no upper limit, so a box high above a corridor is reported as well.
        if (b.max.y <= 1e-3f) continue;
        // No early exit: a box that crosses several areas gives one line for each, so the failure
        // message shows its full reach.
        for (const Area& a : drivingAreas())
            if (overlaps(b, a)) hits.push_back(c->gameObject().path() + ": in the " + a.name);
    }
    return hits;
}

// Each entry starts on its own line and an empty list gives an empty string, so the result can be
// streamed after any message.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

// The engine's systems, made before the first frame so none is first made inside a step.
void startSystems(Engine& engine) {
    // MapScene calls this before it loads anything. SolidBoundsCheck does without it because it
    // only reads bounds and never runs a frame.
    engine.system<PhysicsWorld>();
    engine.system<AudioSystem>();
    engine.system<AnimationSystem>();
    engine.system<UiSystem>();
    engine.system<TweenRunner>();
    engine.system<MaterialLibrary>();
}

// ---- the checker itself, on small scenes where the answer is known ----

struct BoundsCase {
    const char* what;
    const char* objects;  // one scene's object list
    // Whether at least one area is hit; the number of hits is not compared.
    bool flagged;
};

// GoogleTest finds this through the type's namespace and uses it to print the parameter; without
// it a failure would show the struct as raw bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.what; }

// The expected answers follow from the numbers. The wall, 70 long and turned 90 degrees at x =
// 100, spans 65 to 135; the sign's centre moves to x = 70, so it spans 68 to 72; the child box is
// 10 * 7 = 70 wide, again 65 to 135. The stall ends at z = -519, south of the strip's edge at
// -490.
class SolidBoundsCheck : public testing::TestWithParam<BoundsCase> {};

TEST_P(SolidBoundsCheck, FlagsExactlyTheSolidsThatReachIntoADrivingArea) {
    app::registerAllTypes();
    Engine engine(test::headlessConfig());
    std::string error;
    // The case holds only the array, so the surrounding scene object is added here. A load failure
    // stops the test; otherwise a scene with no colliders would pass each case that expects no
    // hit.
    ASSERT_TRUE(loadSceneText(engine, std::string(R"({"objects": )") + GetParam().objects + "}", error))
        << error;
    const auto hits = solidsInDrivingAreas(engine.findObjectsOfType<BoxCollider>(true));
    EXPECT_EQ(!hits.empty(), GetParam().flagged) << GetParam().what << joined(hits);
}

// The gap east of level 3's corridor is x in [75, 125]; the corridor ends at x = 70.
INSTANTIATE_TEST_SUITE_P(
    MapLayout, SolidBoundsCheck,
    testing::Values(BoundsCase{"a box in the gap",
                               R"([{"name": "Shed", "position": [100, 1, 0],
                        "components": [{"type": "BoxCollider", "fields": {"size": [20, 2, 40]}}]}])",
                               false},
                    BoundsCase{"a long box turned across the gap reaches the corridor",
                               R"([{"name": "Wall", "position": [100, 1, 0], "rotation": [0, 90, 0],
                        "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 70]}}]}])",
                               true},
                    BoundsCase{"a collider centre offset into the corridor",
                               R"([{"name": "Sign", "position": [100, 1, 0],
                        "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 4], "center": [-30, 0, 0]}}]}])",
                               true},
                    BoundsCase{
                        "a child box grown by its parent's scale",
                        R"([{"name": "Block", "position": [100, 0, 0], "scale": [7, 1, 1], "children": [
                        {"name": "Part", "components": [{"type": "BoxCollider", "fields": {"size": [10, 2, 10]}}]}]}])",
                        true},
                    BoundsCase{"the ground under the corridor",
                               R"([{"name": "Ground", "position": [0, -0.5, 0],
                        "components": [{"type": "BoxCollider", "fields": {"size": [1400, 1, 1400]}}]}])",
                               false},
                    BoundsCase{"a kerb 5 cm high on the corridor",
                               R"([{"name": "Kerb", "position": [0, 0.025, 0],
                        "components": [{"type": "BoxCollider", "fields": {"size": [1, 0.05, 10]}}]}])",
                               true},
                    BoundsCase{"a trigger in the corridor pushes nothing",
                               R"([{"name": "Zone", "position": [0, 1, 0],
                        "components": [{"type": "BoxCollider", "fields": {"size": [10, 2, 10], "isTrigger": true}}]}])",
                               false},
                    BoundsCase{"a box south of the checkpoint strip",
                               R"([{"name": "Stall", "position": [0, 0.5, -520],
                        "components": [{"type": "BoxCollider", "fields": {"size": [4, 1, 2]}}]}])",
                               false},
                    BoundsCase{"a box on the free-roam strip",
                               R"([{"name": "Crate", "position": [520, 0.5, -330],
                        "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 2]}}]}])",
                               true}));

// ---- the real files ----

class MapScene : public testing::Test {
protected:
    // Runs before each test, so every test has its own engine and a freshly loaded map, and may
    // switch objects on or run frames without affecting the others. A failed ASSERT here makes
    // GoogleTest skip the test body, so the tests can use environment and traffic without checking
    // them for null.
    void SetUp() override {
        app::registerAllTypes();
        startSystems(engine);
        // Both files are built into the same engine, as parts of one scene. Parsing and building
        // are asserted separately because each can fail with its own error text.
        for (const char* file : {"scenes/gameplay/Map.json", "scenes/gameplay/Traffic.json"}) {
            std::string error;
            auto parsed = parseSceneFile(engine.assetPath(file), error);
            ASSERT_TRUE(parsed) << error;
            ASSERT_TRUE(buildScene(engine, *parsed, nullptr, error)) << error;
        }
        environment = engine.find("Environment");
        traffic = engine.find("Traffic");
        ASSERT_NE(environment, nullptr) << "Map.json's root object is \"Environment\"";
        ASSERT_NE(traffic, nullptr) << "Traffic.json's root object is \"Traffic\"";
    }

    // Everything above or beside Info counts, so a plain warning is enough to fail the half-minute
    // run.
    std::vector<std::string> complaints() const {
        std::vector<std::string> out;
        for (const LogLine& l : log.lines())
            if (l.level != LogLevel::Info) out.push_back(l.text);
        return out;
    }

    // The flag is passed on so that inactive objects are searched too; the traffic test collects
    // its paths and cars before it switches Traffic on.
    template <typename T> std::vector<T*> all() const { return engine.findObjectsOfType<T>(true); }

    // Must stay declared before engine: members are built in declaration order and destroyed in
    // reverse, so the capture is already there while the engine is constructed and outlives it.
    LogCapture log;
    Engine engine{test::headlessConfig()};
    GameObject* environment = nullptr;
    GameObject* traffic = nullptr;
};

TEST_F(MapScene, LoadsAndRunsHalfAMinuteWithoutAWarning) {
    traffic->setActive(true);
    // 1800 frames, half a minute at 60 frames a second. The log has been captured since before
    // SetUp, so complaints from loading fail this test as well as those from running.
    engine.runFrames(30 * 60);
    EXPECT_TRUE(complaints().empty()) << joined(complaints());
}

TEST_F(MapScene, NothingSolidStandsInALevelCorridorOrAFreeRoamStrip) {
    const auto colliders = all<BoxCollider>();
    // Guards against a hollow pass: with few or no colliders found, the hit list would be empty
    // whatever the map looked like.
    ASSERT_GT(colliders.size(), 20u) << "the map has its buildings";
    const auto hits = solidsInDrivingAreas(colliders);
    EXPECT_TRUE(hits.empty()) << joined(hits);
}

TEST_F(MapScene, GroundIsFlatAtZeroAndRoadsCarryNoCollider) {
    GameObject* ground = engine.find("Environment/Ground");
    ASSERT_NE(ground, nullptr);
    auto* box = ground->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger);
    const Bounds b = worldBounds(*box);
    // This tolerance is tighter than the 0.001 below which solidsInDrivingAreas ignores a box, so
    // ground that passes here is never reported as an obstacle there.
    EXPECT_NEAR(b.max.y, 0.f, 1e-4f);
    // The driving areas reach x = 560 either way and z from -490 to 330, so ground out to 700 on
    // each side lies under all of them with room to spare.
    EXPECT_LE(b.min.x, -700.f);
    EXPECT_GE(b.max.x, 700.f);
    EXPECT_LE(b.min.z, -700.f);
    EXPECT_GE(b.max.z, 700.f);

    // A road surface with a collider would be a 2 cm kerb under every wheel.
    GameObject* roads = engine.find("Environment/Roads");
    ASSERT_NE(roads, nullptr);
    // Asks for the base Collider type through all children, so a collider of any shape on any road
    // piece fails.
    EXPECT_TRUE(roads->getComponentsInChildren<Collider>(true).empty());
}

TEST_F(MapScene, TrafficDrivesItsLoopEastOfTheLevels) {
    const auto paths = all<TrafficPath>();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0]->closed);
    const auto points = paths[0]->points();
    ASSERT_GE(points.size(), 4u);
    for (const Vec3& p : points) EXPECT_GT(p.x, kTrafficWestLimit) << "waypoint at x = " << p.x;

    const auto cars = all<TrafficCar>();
    ASSERT_GE(cars.size(), 4u);
    ASSERT_LE(cars.size(), 6u);
    traffic->setActive(true);
    // Two frames pass before the starting distances are read, so a change made while the cars
    // start up is not mistaken for driving.
    engine.runFrames(2);
    std::map<const TrafficCar*, float> startedAt;
    for (const TrafficCar* car : cars) startedAt[car] = car->distance();

    // A minute and a half: every car goes round at least one corner.
    for (int second = 0; second < 90; ++second) {
        // Sixty frames make one second, so each car's position is sampled once a second, 90 times
        // in all.
        engine.runFrames(60);
        for (const TrafficCar* car : cars) {
            auto* body = car->gameObject().getComponentInChildren<BoxCollider>(true);
            ASSERT_NE(body, nullptr) << car->gameObject().path() << " needs a collider";
            const Bounds b = worldBounds(*body);
            // Uses the western edge of the collider rather than the car's position, so a car that
            // swings wide in a corner fails as soon as its body crosses the limit, even if its
            // centre does not.
            ASSERT_GT(b.min.x, kTrafficWestLimit) << car->gameObject().path() << " after " << second << " s";
        }
    }
    for (const TrafficCar* car : cars) EXPECT_NE(car->distance(), startedAt[car]) << car->gameObject().path();
}

TEST_F(MapScene, EveryMaterialItNamesIsInTheLibraryFile) {
    // A fresh library: the loaded scene has already asked for its materials, and asking for a
    // missing one leaves a placeholder behind.
    LogCapture libraryLog;
    Engine fresh(test::headlessConfig());
    MaterialLibrary& library = fresh.system<MaterialLibrary>();
    // The library reads its file while it is being made, so errors from that read are already in
    // the log here. The second read below is made for its result, which tells whether the file was
    // readable and how many entries were skipped.
    EXPECT_EQ(libraryLog.countLevel(LogLevel::Error), 0) << joined(libraryLog.texts());
    const auto reread = library.loadFile(MaterialLibrary::kDefaultFile);
    EXPECT_TRUE(reread.readable);
    EXPECT_EQ(reread.skipped, 0);

    // emplace leaves an existing entry alone, so the first object found with a material is the one
    // named on failure. The fixed list comes last, and its user text appears only for names that
    // nothing in the map uses.
    std::map<std::string, std::string> named;  // material -> first user
    for (const MeshRenderer* r : all<MeshRenderer>()) {
        EXPECT_FALSE(r->materials.empty()) << r->gameObject().path();
        for (const MaterialRef& m : r->materials) named.emplace(m.name(), r->gameObject().path());
    }
    for (const SceneRenderSettings* s : all<SceneRenderSettings>())
        named.emplace(s->skybox.name(), s->gameObject().path());
    for (const ToggleEmissionAndLight* t : all<ToggleEmissionAndLight>())
        named.emplace(t->targetMaterial.name(), t->gameObject().path());
    // The lead's scene content names these.
    for (const char* n :
         {"Asphalt",     "Grass",      "RoadLine", "Water",       "Concrete",    "Brick",       "Glass",
          "Wood",        "Metal",      "Rubber",   "TruckPaint0", "TruckPaint1", "TruckPaint2", "TruckPaint3",
          "TrailerDeck", "Checkpoint", "Arrow",    "Hazard",      "Crane",       "Rope",        "CargoTank",
          "CargoPlane",  "CargoBoat",  "CargoCar", "OilTank",     "Cow",         "Dog",         "Skin",
          "PoliceRed",   "PoliceBlue", "LightBar", "Sky"})
        named.emplace(n, "the GamePlay scene");
    for (const auto& [name, user] : named)
        EXPECT_NE(library.find(name), nullptr) << "material '" << name << "' (used by " << user << ")";
}

TEST_F(MapScene, WaterThatShowsIsWaterThatFailsALevel) {
    std::vector<Bounds> triggers;
    for (GameObject* w : engine.findAllWithTag("water")) {
        auto* box = w->getComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << w->path() << " is tagged water but has no box";
        EXPECT_TRUE(box->isTrigger) << w->path() << ": water is driven into, not bumped against";
        triggers.push_back(worldBounds(*box));
        // Touching an edge is allowed, as for solids; any real overlap would put water where a
        // level or the free roam drives.
        for (const Area& a : drivingAreas())
            EXPECT_FALSE(overlaps(triggers.back(), a)) << w->path() << " floods the " << a.name;
    }
    ASSERT_FALSE(triggers.empty()) << "the map has a lake";

    int surfaces = 0;
    for (const MeshRenderer* r : all<MeshRenderer>()) {
        // Only the first material decides whether an object is a water surface; objects without
        // materials are passed over here and reported by the material test.
        if (r->materials.empty() || r->materials[0].name() != "Water") continue;
        ++surfaces;
        auto* filter = r->gameObject().getComponent<MeshFilter>();
        ASSERT_NE(filter, nullptr);
        const Bounds s = worldBounds(r->gameObject(), Vec3(0.f), filter->size);
        // One trigger must cover the whole surface by itself; two that cover it only together do
        // not count. Heights are ignored and each side has 0.01 of slack, so a surface from x = 10
        // to 20 accepts a trigger from 10.005 to 19.995.
        const bool covered = std::any_of(triggers.begin(), triggers.end(), [&](const Bounds& t) {
            return t.min.x <= s.min.x + 0.01f && t.max.x >= s.max.x - 0.01f && t.min.z <= s.min.z + 0.01f &&
                   t.max.z >= s.max.z - 0.01f;
        });
        EXPECT_TRUE(covered) << r->gameObject().path() << " shows water that no water trigger covers";
    }
    // Without this, renaming the water material would leave the loop with nothing to check and the
    // test would still pass.
    EXPECT_GT(surfaces, 0);
}

TEST_F(MapScene, EverySoundItNamesIsAnAssetAndEveryCallHasASource) {
    AudioResources& sounds = AudioResources::of(engine);
    for (const AudioSource* s : all<AudioSource>()) {
        // A source with no clip names no file, so there is nothing to look up. The clips an animal
        // picks from are held in its own list and checked below.
        if (s->clip.empty()) continue;
        EXPECT_FALSE(sounds.find(s->clip.path, ".wav").empty())
            << s->gameObject().path() << ": " << s->clip.path;
    }
    const auto callers = all<RandomAnimalSounds>();
    EXPECT_FALSE(callers.empty());
    for (const RandomAnimalSounds* a : callers) {
        // Compared by pointer, so a caller wired to the source of another animal fails even though
        // that source exists.
        EXPECT_EQ(a->audioSource.get(), a->gameObject().getComponent<AudioSource>())
            << a->gameObject().path();
        EXPECT_FALSE(a->animalSounds.empty()) << a->gameObject().path();
        for (const AudioClipRef& clip : a->animalSounds)
            EXPECT_FALSE(sounds.find(clip.path, ".wav").empty())
                << a->gameObject().path() << ": " << clip.path;
    }
}

TEST_F(MapScene, AnimalsLeaveTheirIdleAndComeBack) {
    for (const RandomDogAnimation* dog : all<RandomDogAnimation>()) {
        auto* player = dog->gameObject().getComponent<LegacyAnimation>();
        ASSERT_NE(player, nullptr) << dog->gameObject().path();
        for (const std::string& clip : dog->animationNames)
            EXPECT_NE(player->findClip(clip), nullptr) << dog->gameObject().path() << " has no clip " << clip;
    }

    // Each cow's idle picks a bored animation after a while, and the bored state hands back.
    const auto animators = all<Animator>();
    ASSERT_FALSE(animators.empty()) << "the farm has its cows";
    // What one animator has shown so far. last is empty until its first frame, bored collects each
    // state other than Idle, and backToIdle counts the returns.
    struct Seen {
        std::string last;
        std::set<std::string> bored;
        int backToIdle = 0;
    };
    std::map<const Animator*, Seen> seen;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        // Steps one frame at a time, for 3600 frames or one minute, because a state is only
        // noticed if it is current when a frame ends.
        engine.step();
        for (const Animator* a : animators) {
            Seen& s = seen[a];
            const std::string now = a->currentState().name;
            if (now != s.last) {
                // The first sight of Idle is the start, not a return, hence the check on last. The
                // sequence Idle, X, Idle leaves bored holding X and backToIdle at 1; frames that
                // repeat a state change nothing.
                if (now == "Idle" && !s.last.empty()) ++s.backToIdle;
                if (now != "Idle") s.bored.insert(now);
                s.last = now;
            }
        }
    }
    for (const Animator* a : animators) {
        EXPECT_FALSE(seen[a].bored.empty()) << a->gameObject().path() << " never got bored of its idle";
        EXPECT_GE(seen[a].backToIdle, 1) << a->gameObject().path() << " never came back to its idle";
    }
}

}  // namespace
}  // namespace hw
