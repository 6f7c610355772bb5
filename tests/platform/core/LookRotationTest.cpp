// One look rotation for Transform::lookAt, the look tweens and the follow camera: +Z along the
// direction, +Y as near world up as it goes, and a fixed choice straight up and straight down.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/TweenTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Runs each table case through three routes to a rotation, the free function lookRotation,
// Transform::lookAt and a finished look tween, and holds all of them to the same expected axes. A
// case names a direction of any length and the unit vectors that +X and +Y must land on;
// expectAxes does the comparing. The last test covers the input no table row can hold, a zero
// direction.
struct LookCase {
    const char* name;
    Vec3 direction;
    Vec3 right;  // where +X points after turning
    Vec3 up;     // where +Y points
};

// GoogleTest finds this by argument lookup and shows a case by its name in messages instead of
// dumping its bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

const float kHalf = std::sqrt(0.5f);

// Turns the three basis vectors by q and compares them per component. Only the direction is
// normalized here, so right and up in a case must already have length 1.
void expectAxes(const Quat& q, const LookCase& c, const char* who) {
    SCOPED_TRACE(who);
    const Vec3 forward = q * Vec3(0, 0, 1), right = q * Vec3(1, 0, 0), up = q * Vec3(0, 1, 0);
    const Vec3 wanted = glm::normalize(c.direction);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(forward[i], wanted[i], 1e-5f) << "forward, axis " << i;
        EXPECT_NEAR(right[i], c.right[i], 1e-5f) << "right, axis " << i;
        EXPECT_NEAR(up[i], c.up[i], 1e-5f) << "up, axis " << i;
    }
}

class LookRotation : public ::testing::TestWithParam<LookCase> {
protected:
    void SetUp() override { registerTweenTypes(); }
    Engine engine{test::headlessConfig()};
};

TEST_P(LookRotation, PointsForwardAlongTheDirectionWithUpAsNearWorldUpAsItGoes) {
    const LookCase& c = GetParam();
    // An arbitrary tilt serves as fallback and as starting rotation, so a result that leaned on
    // either would show up as wrong axes.
    const Quat tilted = glm::angleAxis(0.3f, glm::normalize(Vec3(1, 2, 3)));
    expectAxes(lookRotation(c.direction, Vec3(0, 1, 0), tilted), c, "lookRotation");

    // Transform::lookAt from a tilted start, at a point that direction away.
    GameObject& object = engine.createObject("Looker");
    object.transform().setPosition(Vec3(3, 1, -2));
    object.transform().setRotation(tilted);
    object.transform().lookAt(Vec3(3, 1, -2) + c.direction * 5.f);
    expectAxes(object.transform().rotation(), c, "Transform::lookAt");

    // A look tween ends on the same rotation.
    GameObject& tweened = engine.createObject("Tweened");
    tweened.transform().setPosition(Vec3(-1, 0, 4));
    tweened.transform().setRotation(tilted);
    TweenRunner& tweens = engine.system<TweenRunner>();
    // The tween has to be over before the rotation is read, since until then it may still lie
    // between the tilt and the goal.
    const TweenHandle h = tweens.lookAt(tweened, Vec3(-1, 0, 4) + c.direction * 2.f, 0.25f);
    ASSERT_TRUE(test::stepUntil(
        engine, [&] { return !tweens.isAlive(h); }, 120));
    expectAxes(tweened.transform().rotation(), c, "TweenRunner::lookAt");
}

// Lengths differ on purpose, as in Left and StraightDown. Straight up and down leave no sideways
// hint from world up, so +Y is pinned to +Z; +X follows as up cross forward, (0,0,1) x (0,1,0) =
// (-1,0,0) for StraightUp.
INSTANTIATE_TEST_SUITE_P(Directions, LookRotation,
                         ::testing::Values(LookCase{"Ahead", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                           LookCase{"Behind", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                                           LookCase{"Right", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                           LookCase{"Left", {-3, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                           LookCase{"UpAndAhead", {0, 2, 2}, {1, 0, 0}, {0, kHalf, -kHalf}},
                                           LookCase{
                                               "DownAndRight", {1, -1, 0}, {0, 0, -1}, {kHalf, kHalf, 0}},
                                           LookCase{"StraightUp", {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
                                           LookCase{"StraightDown", {0, -4, 0}, {1, 0, 0}, {0, 0, 1}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LookRotationEdges, AZeroDirectionKeepsTheFallbackAndLookAtItselfChangesNothing) {
    const Quat fallback = glm::angleAxis(1.f, glm::normalize(Vec3(0, 1, 1)));
    const Quat q = lookRotation(Vec3(0.f), Vec3(0, 1, 0), fallback);
    EXPECT_EQ(q, fallback);

    Engine engine{test::headlessConfig()};
    GameObject& object = engine.createObject("Looker");
    object.transform().setPosition(Vec3(1, 2, 3));
    object.transform().setRotation(fallback);
    // The target is the object's own position, so the difference is zero and there is nothing to
    // turn towards.
    object.transform().lookAt(Vec3(1, 2, 3));
    const Quat after = object.transform().rotation();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(after[i], fallback[i], 1e-6f);
}

}  // namespace
}  // namespace hw
