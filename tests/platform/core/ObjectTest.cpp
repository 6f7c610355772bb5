// Scene objects: transforms, parenting, finding, references and random numbers.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Exercises the object layer through small headless engines, one per test, with results read back
// through the public calls. The transform tests use positions and angles simple enough to work out
// by hand and compare them within a tolerance, while the object tests check which objects and
// components a search sees as they are switched off or destroyed. Several tests depend on when the
// engine steps, because freeing objects, timed destruction and queued callbacks are observed only
// after frames have run.
bool near(const Vec3& a, const Vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

class TransformEuler : public testing::TestWithParam<Vec3> {};

}  // namespace
}  // namespace hw

namespace glm {
// Found by argument lookup, so the cases list as their angles rather than their bytes.
static void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm

namespace hw {
namespace {

// Converts angles to a quaternion and back, then asks for the same rotation and not the same
// numbers. A quaternion and its negation turn things alike, hence the absolute value of the dot
// product, which is 1 for equal rotations. The returned angles must also lie from 0 up to but not
// including 360.
TEST_P(TransformEuler, RoundTripsThroughQuaternions) {
    const Vec3 e = GetParam();
    const Vec3 back = eulerFromQuat(quatFromEuler(e));
    // Different angles may name one rotation; compare the rotations.
    const Quat a = quatFromEuler(e), b = quatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f) << back.x << " " << back.y << " " << back.z;
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.f);
        EXPECT_LT(back[i], 360.f);
    }
}

// The negative pitch needs wrapping into the 0 to 360 range. At a pitch of 90 yaw and roll turn
// about the same axis, so (90, 45, 0) has many equivalent spellings.
INSTANTIATE_TEST_SUITE_P(Engine, TransformEuler,
                         testing::Values(Vec3(0), Vec3(0, 90, 0), Vec3(30, 0, 0), Vec3(0, 0, 45),
                                         Vec3(10, 20, 30), Vec3(-30, 270, 5), Vec3(89, 10, 0),
                                         Vec3(90, 45, 0)));

TEST(Transform, EulerAnglesKeepTheirValuesWhereUnambiguous) {
    EXPECT_TRUE(near(eulerFromQuat(quatFromEuler({10, 20, 30})), {10, 20, 30}));
    // A yaw of -90 comes back as 270 because returned angles are never negative.
    EXPECT_TRUE(near(eulerFromQuat(quatFromEuler({0, -90, 0})), {0, 270, 0}));
}

TEST(Transform, AxesYawAndWorldPlacementThroughParents) {
    Engine engine(test::headlessConfig());
    auto& parent = engine.createObject("parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    EXPECT_TRUE(near(parent.transform().forward(), {1, 0, 0}));  // yaw right turns +Z to +X
    EXPECT_TRUE(near(parent.transform().right(), {0, 0, -1}));
    auto& child = engine.createObject("child", &parent);
    child.transform().setLocalPosition({0, 0, 1});
    // The parent doubles the child's local (0, 0, 1) to (0, 0, 2), its yaw turns that to (2, 0,
    // 0), and its position adds 10.
    EXPECT_TRUE(near(child.transform().position(), {12, 0, 0}));
    child.transform().setPosition({10, 5, 0});
    // The way back divides by the scale: the world offset from the parent is (0, 5, 0), so the
    // local one is (0, 2.5, 0).
    EXPECT_TRUE(near(child.transform().localPosition(), {0, 2.5f, 0}));
    EXPECT_TRUE(near(child.transform().inverseTransformPoint(child.transform().transformPoint({1, 2, 3})),
                     {1, 2, 3}));

    child.transform().rotate({0, 90, 0}, Space::World);
    // The child inherited a forward of +X from its parent; another 90 degrees about world up
    // carries that on to -Z.
    EXPECT_TRUE(near(child.transform().forward(), {0, 0, -1}));
    child.transform().lookAt({10, 5, 10});
    EXPECT_TRUE(near(child.transform().forward(), {0, 0, 1}));
}

TEST(Transform, ReparentKeepsOrResetsTheWorldPlacement) {
    Engine engine(test::headlessConfig());
    auto& a = engine.createObject("a");
    a.transform().setPosition({5, 0, 0});
    a.transform().setEulerAngles({0, 90, 0});
    auto& o = engine.createObject("o");
    o.transform().setPosition({1, 2, 3});
    // Passing true keeps the world placement, so the local values must absorb the new parent's
    // offset and yaw.
    o.setParent(&a, true);
    EXPECT_TRUE(near(o.transform().position(), {1, 2, 3}));
    EXPECT_TRUE(near(o.transform().forward(), {0, 0, 1}));
    o.setParent(nullptr, true);
    auto& b = engine.createObject("b");
    b.transform().setPosition({0, 10, 0});
    o.transform().setLocalPosition({1, 0, 0});
    // Passing false keeps the local values instead: (1, 0, 0) under a parent at (0, 10, 0) lands
    // at (1, 10, 0).
    o.setParent(&b, false);
    EXPECT_TRUE(near(o.transform().position(), {1, 10, 0}));
    LogCapture log;
    // o is already a child of b, so accepting this would close a loop in the tree. The call is
    // refused with a log message and b stays a root.
    b.setParent(&o);  // into its own subtree
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_TRUE(log.contains("its own subtree"));
}

TEST(Objects, FindByNamePathAndTagAmongActiveObjects) {
    Engine engine(test::headlessConfig());
    auto& level = engine.createObject("Level");
    auto& hidden = engine.createObject("Hidden", &level);
    auto& spot = engine.createObject("Spot", &hidden);
    spot.setTag("Checkpoint");
    auto& other = engine.createObject("Spot");
    other.setTag("Checkpoint");
    hidden.setActive(false);
    // Spot under Hidden is still switched on itself, but an inactive ancestor is enough to keep it
    // out of searches by name, path and tag.
    EXPECT_EQ(engine.find("Spot"), &other);
    EXPECT_EQ(engine.find("Level/Hidden/Spot"), nullptr);
    EXPECT_EQ(engine.findAllWithTag("Checkpoint"), std::vector<GameObject*>{&other});
    hidden.setActive(true);
    EXPECT_EQ(engine.find("Spot"), &spot);  // scene order: Level's subtree comes first
    EXPECT_EQ(engine.find("/Level/Hidden/Spot"), &spot);
    EXPECT_EQ(engine.findAllWithTag("Checkpoint").size(), 2u);
    // This path is relative to level, so it leaves out level's own name, unlike the full path
    // below.
    EXPECT_EQ(level.findChild("Hidden/Spot"), &spot);
    EXPECT_EQ(spot.path(), "Level/Hidden/Spot");
}

TEST(Objects, ComponentsFoundOnChildrenAndParents) {
    struct Marker : Component {};
    Engine engine(test::headlessConfig());
    auto& root = engine.createObject("root");
    auto& mid = engine.createObject("mid", &root);
    auto& leaf = engine.createObject("leaf", &mid);
    auto& m = mid.addComponent<Marker>();
    EXPECT_EQ(root.getComponentInChildren<Marker>(), &m);
    EXPECT_EQ(leaf.getComponentInParent<Marker>(), &m);
    EXPECT_EQ(root.getComponent<Marker>(), nullptr);
    mid.setActive(false);
    // The default search skips inactive objects; passing true includes them.
    EXPECT_EQ(root.getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Marker>(true), &m);
    engine.destroy(m);
    // No step has run since the destroy: a destroyed component drops out of searches at once, even
    // those that include inactive objects.
    EXPECT_EQ(root.getComponentInChildren<Marker>(true), nullptr);
}

TEST(Objects, StaleReferencesReadAsEmpty) {
    Engine engine(test::headlessConfig());
    auto& o = engine.createObject("o");
    Ref<GameObject> ref(&o);
    engine.destroy(o);
    engine.step();
    EXPECT_FALSE(ref);
    // Access through an empty reference throws instead of touching the freed object.
    EXPECT_THROW(ref->setActive(true), NullReferenceError);
    auto& fresh = engine.createObject("fresh");  // may take the freed slot
    EXPECT_FALSE(ref);
    EXPECT_NE(ref.get(), &fresh);
}

TEST(Objects, DestroyAfterGameSeconds) {
    Engine engine(test::headlessConfig());
    Ref<GameObject> ref(&engine.createObject("o"));
    engine.destroyAfter(*ref, 0.5f);
    // With game time stopped, the 60 frames must not use up any of the half second.
    engine.time().setTimeScale(0.f);
    engine.runFrames(60);
    EXPECT_TRUE(ref);
    engine.time().setTimeScale(1.f);
    // At 60 frames a second, 30 frames make exactly 0.5 s, which leaves one frame to spare.
    engine.runFrames(31);
    EXPECT_FALSE(ref);
}

// Two generators with one seed must stay in step, so every draw from a is matched by the same kind
// of draw from b, even where b's result is dropped. Leaving one out would shift b's sequence and
// break the next integer comparison.
TEST(RandomNumbers, SeededRangesRepeatAndStayInBounds) {
    Random a(42), b(42);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.range(3, 7);
        EXPECT_EQ(x, b.range(3, 7));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 7);
        sawMin |= x == 3;
        // The integer range excludes its upper bound, so 6 is the largest value from range(3, 7).
        // The float range is allowed to reach its upper bound.
        sawMaxMinusOne |= x == 6;
        const float f = a.range(-2.f, 2.f);
        b.range(-2.f, 2.f);
        EXPECT_GE(f, -2.f);
        EXPECT_LE(f, 2.f);
        EXPECT_LE(glm::length(a.insideUnitSphere()), 1.f);
        b.insideUnitSphere();
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // An empty range gives back its lower bound.
    EXPECT_EQ(a.range(5, 5), 5);
}

TEST(Device, MemoryOpenUrlAndVibrateAreLogged) {
    LogCapture log;
    Engine engine(test::headlessConfig());
    EXPECT_GT(Engine::systemMemoryMB(), 0);
    engine.openUrl("https://example.org/privacy");
    engine.vibrate();
    EXPECT_TRUE(log.contains("OpenURL: https://example.org/privacy"));
    EXPECT_TRUE(log.contains("Vibrate"));
}

TEST(Device, MainThreadQueueRunsAtTheEndOfTheFrame) {
    Engine engine(test::headlessConfig());
    int ran = 0;
    std::thread worker([&] { engine.postToMainThread([&] { ++ran; }); });
    // Joining first makes sure the callback has been posted, so the zero below shows that it waits
    // for the step and not that the worker was late.
    worker.join();
    EXPECT_EQ(ran, 0);
    engine.step();
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace hw
