// Component look-ups by type (bases, interfaces, destroyed ones), the tag search against a
// plain walk of the tree while the tree is shuffled, and what moves the tree's version.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

class Part : public Component {};
class Wheel : public Part {};
class Spare : public Wheel {};
class Horn : public Component {};
struct Noisy {
    virtual ~Noisy() = default;
    virtual int loudness() const = 0;
};
class Siren : public Component, public Noisy {
public:
    int loudness() const override { return 9; }
};

TEST(Lookups, DerivedTypesAndInterfacesAreFoundAsBefore) {
    Engine engine(test::headlessConfig());
    auto& o = engine.createObject("Truck");
    Horn& horn = o.addComponent<Horn>();
    Wheel& wheel = o.addComponent<Wheel>();
    Siren& siren = o.addComponent<Siren>();
    // Twice: the second answer comes from what the first worked out.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(o.getComponent<Part>(), &wheel);
        EXPECT_EQ(o.getComponent<Wheel>(), &wheel);
        EXPECT_EQ(o.getComponent<Spare>(), nullptr);
        EXPECT_EQ(o.getComponent<Horn>(), &horn);
        EXPECT_EQ(o.getComponent<Component>(), &horn);
        EXPECT_EQ(o.getComponents<Component>().size(), 3u);
        ASSERT_NE(o.getComponent<Noisy>(), nullptr);
        EXPECT_EQ(test::require<Noisy>(o).loudness(), 9);
        EXPECT_EQ(dynamic_cast<Siren*>(o.getComponent<Noisy>()), &siren);
        EXPECT_EQ(o.getComponent(TypeRegistry::instance().typeOf<Part>()), &wheel);
    }
    // A type met only now joins the answers of its bases.
    Spare& spare = o.addComponent<Spare>();
    EXPECT_EQ(o.getComponents<Part>(), (std::vector<Part*>{&wheel, &spare}));
    EXPECT_EQ(o.getComponent<Spare>(), &spare);
    EXPECT_EQ(o.getComponent(TypeRegistry::instance().typeOf<Wheel>()), &wheel);

    engine.destroy(wheel);  // counts as gone at once
    EXPECT_EQ(o.getComponent<Part>(), &spare);
    EXPECT_EQ(o.getComponent(TypeRegistry::instance().typeOf<Wheel>()), &spare);
    auto& child = engine.createObject("Cab", &o);
    Spare& inCab = child.addComponent<Spare>();
    EXPECT_EQ(o.getComponentsInChildren<Part>(), (std::vector<Part*>{&spare, &inCab}));
    EXPECT_EQ(engine.findObjectsOfType<Wheel>(), (std::vector<Wheel*>{&spare, &inCab}));
    child.setActive(false);
    EXPECT_EQ(engine.findObjectsOfType<Wheel>(), (std::vector<Wheel*>{&spare}));
    EXPECT_EQ(engine.findObjectsOfType<Wheel>(true), (std::vector<Wheel*>{&spare, &inCab}));
}

// The tag search as a walk of the whole tree does it.
std::vector<GameObject*> walkForTag(const Engine& engine, const std::string& tag) {
    std::vector<GameObject*> out;
    std::function<void(GameObject*)> visit = [&](GameObject* o) {
        if (!o->activeInHierarchy()) return;
        if (o->tag() == tag) out.push_back(o);
        for (GameObject* c : o->children()) visit(c);
    };
    for (GameObject* r : engine.roots()) visit(r);
    return out;
}

// The type searches as a walk of the whole tree does them.
template <typename T> std::vector<T*> walkForType(const Engine& engine, bool includeInactive) {
    std::vector<T*> out;
    std::function<void(GameObject*)> visit = [&](GameObject* o) {
        if (!includeInactive && !o->activeInHierarchy()) return;
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
        for (GameObject* c : o->children()) visit(c);
    };
    for (GameObject* r : engine.roots()) visit(r);
    return out;
}

// A type search looks in the engine's index of components by type while there are a few to
// put in order, and walks the tree past that. Through growing counts of a type, an object's
// components of two types, siblings put in front, copies, destroys one by one and a scene
// switch, the answers stay the walk's.
TEST(Lookups, TypeSearchesAnswerAsTheWalkAtAnyCount) {
    Engine engine(test::headlessConfig());
    engine.scenes().addToBuildList({"Next", {}, [](Engine&) {}});
    const auto check = [&](const std::string& when) {
        for (bool inactive : {false, true}) {
            const auto wheels = walkForType<Wheel>(engine, inactive);
            ASSERT_EQ(engine.findObjectsOfType<Wheel>(inactive), wheels) << when;
            ASSERT_EQ(engine.findObjectOfType<Wheel>(inactive), wheels.empty() ? nullptr : wheels.front())
                << when;
            ASSERT_EQ(engine.findObjectsOfType<Part>(inactive), walkForType<Part>(engine, inactive)) << when;
            const auto noisy = walkForType<Noisy>(engine, inactive);
            ASSERT_EQ(engine.findObjectsOfType<Noisy>(inactive), noisy) << when;
            ASSERT_EQ(engine.findObjectOfType<Noisy>(inactive), noisy.empty() ? nullptr : noisy.front())
                << when;
        }
    };
    auto& holder = engine.createObject("Holder");
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < 80; ++i) {
        auto& o = engine.createObject("w" + std::to_string(i), i % 3 ? &holder : nullptr);
        if (i % 4 == 0) o.setSiblingIndex(0);  // the index holds them in the order they came
        if (i % 6 == 1) o.addComponent<Spare>();
        o.addComponent<Wheel>();
        if (i % 5 == 0) o.addComponent<Siren>();
        if (i % 7 == 0) o.setActive(false);
        made.emplace_back(&o);
        ASSERT_NO_FATAL_FAILURE(check("adding " + std::to_string(i)));
    }
    GameObject& copy = engine.instantiate(holder);
    ASSERT_NO_FATAL_FAILURE(check("copied"));
    engine.destroy(copy);
    engine.step();
    ASSERT_NO_FATAL_FAILURE(check("copy gone"));
    for (size_t i = made.size(); i-- > 1;) {
        engine.destroy(*made[i]);
        ASSERT_NO_FATAL_FAILURE(check("destroyed " + std::to_string(i)));
        if (i % 2) engine.step();
        ASSERT_NO_FATAL_FAILURE(check("freed " + std::to_string(i)));
    }
    ASSERT_NE(made[0].get(), nullptr);
    engine.keepAcrossScenes(*made[0]);
    engine.scenes().load("Next");
    engine.step();
    ASSERT_NO_FATAL_FAILURE(check("after a switch"));
    EXPECT_EQ(engine.findObjectsOfType<Wheel>(true), (std::vector<Wheel*>{made[0]->getComponent<Wheel>()}));
}

const std::vector<std::string> kTags{"Untagged", "CheckPoint", "Player", "Hit"};

// Seeded shuffles of a tree (retags, moves, reorders, switches, destroys, new objects and
// components, a root kept across scenes, a scene load), with `check` after each one.
void shuffleTree(uint64_t seed, const std::function<void(Engine&, int step)>& check) {
    Engine engine(test::headlessConfig());
    engine.scenes().addToBuildList({"Next", {}, [](Engine&) {}});
    Random rng(seed);
    std::vector<Ref<GameObject>> made;
    auto anyObject = [&]() -> GameObject* {
        for (int tries = 0; tries < 8; ++tries)
            if (GameObject* o = made[size_t(rng.range(0, int(made.size())))].get()) return o;
        return nullptr;
    };
    auto create = [&] {
        GameObject* parent = made.empty() || rng.range(0, 4) == 0 ? nullptr : anyObject();
        auto& o = engine.createObject("o" + std::to_string(made.size()), parent);
        o.setTag(kTags[size_t(rng.range(0, 4))]);
        if (rng.range(0, 2)) o.addComponent<Wheel>();
        made.emplace_back(&o);
    };
    for (int i = 0; i < 40; ++i) create();

    for (int step = 0; step < 300; ++step) {
        GameObject* o = anyObject();
        if (!o) {
            create();
            continue;
        }
        switch (rng.range(0, 12)) {
            case 0: o->setTag(kTags[size_t(rng.range(0, 4))]); break;
            case 1: o->setActive(!o->activeSelf()); break;
            case 2: o->setParent(rng.range(0, 3) == 0 ? nullptr : anyObject()); break;
            case 3: o->setSiblingIndex(rng.range(0, 6)); break;
            case 4:
                engine.destroy(*o);
                if (rng.range(0, 2)) engine.step();
                break;
            case 5: create(); break;
            case 6:
                if (!o->parent()) engine.keepAcrossScenes(*o);
                break;
            case 7:
                if (step % 60 == 7) {
                    engine.scenes().load("Next");  // an empty scene; survivors stay
                    engine.step();
                }
                break;
            case 8:
                if (rng.range(0, 2))
                    o->addComponent<Spare>();
                else
                    o->addComponent<Horn>();
                break;
            case 9:
                if (auto* w = o->getComponent<Wheel>()) engine.destroy(*w);
                break;
            default: engine.step(); break;
        }
        check(engine, step);
    }
}

class TagSearch : public testing::TestWithParam<uint64_t> {};

TEST_P(TagSearch, AnswersAsAWalkOfTheTreeWhateverChanges) {
    shuffleTree(GetParam(), [](Engine& engine, int step) {
        for (const std::string& tag : kTags) {
            const auto expected = walkForTag(engine, tag);
            ASSERT_EQ(engine.findAllWithTag(tag), expected) << "step " << step << ", tag " << tag;
            ASSERT_EQ(engine.findWithTag(tag), expected.empty() ? nullptr : expected.front());
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Seeds, TagSearch, testing::Values(1u, 2u, 3u, 17u, 99u));

// The type searches remember their answer while the tree stays the same; asked twice after
// every change (the second answer from memory), they answer as the walk does.
class TypeSearch : public testing::TestWithParam<uint64_t> {};

TEST_P(TypeSearch, AnswersAsAWalkOfTheTreeWhateverChanges) {
    shuffleTree(GetParam(), [](Engine& engine, int step) {
        for (bool inactive : {false, true})
            for (int round = 0; round < 2; ++round) {
                const auto wheels = walkForType<Wheel>(engine, inactive);
                ASSERT_EQ(engine.findObjectsOfType<Wheel>(inactive), wheels) << "step " << step;
                ASSERT_EQ(engine.findObjectOfType<Wheel>(inactive), wheels.empty() ? nullptr : wheels.front())
                    << "step " << step;
                ASSERT_EQ(engine.findObjectsOfType<Spare>(inactive), walkForType<Spare>(engine, inactive))
                    << "step " << step;
                ASSERT_EQ(engine.findObjectOfType<Noisy>(inactive), nullptr);
            }
    });
}

INSTANTIATE_TEST_SUITE_P(Seeds, TypeSearch, testing::Values(1u, 5u, 23u));

// What changes the tree moves its version; what only moves objects or runs frames does not,
// so searches kept by that version stay valid across quiet frames.
struct TreeChange {
    const char* name;
    std::function<void(Engine&, GameObject& a, GameObject& b)> change;
    bool moves;
};

class TreeVersion : public testing::TestWithParam<TreeChange> {};

TEST_P(TreeVersion, MovesExactlyWithChangesOfTheTree) {
    Engine engine(test::headlessConfig());
    engine.scenes().addToBuildList({"Next", {}, [](Engine&) {}});
    auto& a = engine.createObject("A");
    auto& b = engine.createObject("B");
    a.addComponent<Horn>();
    engine.step();
    const uint64_t before = engine.treeVersion();
    GetParam().change(engine, a, b);
    if (GetParam().moves)
        EXPECT_GT(engine.treeVersion(), before);
    else
        EXPECT_EQ(engine.treeVersion(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TreeVersion,
    testing::Values(
        TreeChange{"NewObject", [](Engine& e, GameObject&, GameObject&) { e.createObject("C"); }, true},
        TreeChange{"Deactivate", [](Engine&, GameObject& a, GameObject&) { a.setActive(false); }, true},
        TreeChange{"Reparent", [](Engine&, GameObject& a, GameObject& b) { a.setParent(&b); }, true},
        TreeChange{"Reorder", [](Engine&, GameObject& a, GameObject&) { a.setSiblingIndex(1); }, true},
        TreeChange{"Retag", [](Engine&, GameObject& a, GameObject&) { a.setTag("Player"); }, true},
        TreeChange{"Rename", [](Engine&, GameObject& a, GameObject&) { a.setName("A2"); }, true},
        TreeChange{"AddComponent", [](Engine&, GameObject& a, GameObject&) { a.addComponent<Siren>(); },
                   true},
        TreeChange{"DestroyComponent",
                   [](Engine& e, GameObject& a, GameObject&) { e.destroy(test::require<Horn>(a)); }, true},
        TreeChange{"DestroyObject", [](Engine& e, GameObject& a, GameObject&) { e.destroy(a); }, true},
        TreeChange{"SceneLoad",
                   [](Engine& e, GameObject&, GameObject&) {
                       e.scenes().load("Next");
                       e.step();
                   },
                   true},
        TreeChange{"Move",
                   [](Engine&, GameObject& a, GameObject&) { a.transform().setPosition(Vec3(3, 0, 0)); },
                   false},
        TreeChange{"SameTag", [](Engine&, GameObject& a, GameObject&) { a.setTag("Untagged"); }, false},
        TreeChange{"QuietFrames", [](Engine& e, GameObject&, GameObject&) { e.runFrames(30); }, false}),
    [](const testing::TestParamInfo<TreeChange>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hw
