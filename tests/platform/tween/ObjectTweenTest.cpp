// Tweens of scene objects: placement in world and parent space, From tweens, rotation the
// short way, look-at, fades and colours through colour channels, punch and shake, objects
// destroyed mid-way and stopping every tween of an object.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/FadeTargets.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/TweenTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Stand-ins for a tinted renderer and a group opacity.
class Tint : public Component {
public:
    // The colour channels all differ, so a fade that touched more than alpha, or mixed channels
    // up, would be noticed.
    Color color = {0.2f, 0.4f, 0.6f, 1.f};
};
class Group : public Component {
public:
    // Registered as an alpha channel only, so fades reach it and colour tweens pass it by.
    float alpha = 1.f;
};

// Compares the distance between the two points with the tolerance, so the error is bounded over
// all axes together and not per axis.
void expectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
    EXPECT_NEAR(glm::length(a - b), 0.f, tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                              << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// Gives each test a fresh engine holding a parent with one child. The child is the usual subject;
// the parent lets tests tell world space from parent space and destroy a whole branch.
class ObjectTween : public testing::Test {
protected:
    // Runs before each test, so the same types and channels are registered again and again in one
    // process; these calls have to tolerate that.
    void SetUp() override {
        registerTweenTypes();
        addColorChannel<Tint>("Tint", &Tint::color);
        addAlphaChannel<Group>("Group", &Group::alpha);
    }
    Engine engine{test::headlessConfig()};
    // The references below point into the engine. Members are initialised in declaration order, so
    // the engine has to stay declared first.
    TweenRunner& tweens = engine.system<TweenRunner>();
    GameObject& parent = engine.createObject("Parent");
    GameObject& obj = engine.createObject("Obj", &parent);
};

// ---- placement ----------------------------------------------------------------------------

TEST_F(ObjectTween, MovesInWorldOrParentSpace) {
    // Moving and turning the parent makes the two spaces disagree, so a tween that used the wrong
    // one would end somewhere else.
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    for (TweenSpace space : {TweenSpace::World, TweenSpace::Local}) {
        // Local zero is (10, 0, 0) in world space. Half way to (0, 2, 4) is therefore (5, 1, 2) in
        // the world pass and (0, 1, 2) in the local pass.
        obj.transform().setLocalPosition({0, 0, 0});
        auto where = [&] {
            return space == TweenSpace::Local ? obj.transform().localPosition() : obj.transform().position();
        };
        const Vec3 start = where();
        tweens.moveTo(obj, {0, 2, 4}, 0.5f, space).ease(Ease::Linear);
        // Fifteen frames of 1/60 s are 0.25 s, half of the tween.
        engine.runFrames(15);
        expectNear(where(), (start + Vec3(0, 2, 4)) * 0.5f, 1e-3f, "half way");
        engine.runFrames(15);
        expectNear(where(), {0, 2, 4}, 1e-4f, "end");
    }
}

TEST_F(ObjectTween, FromTweensJumpAtTheCallAndComeBackAfterTheirDelay) {
    obj.transform().setLocalPosition({1, 1, 1});
    obj.transform().setLocalScale({2, 2, 2});
    // A From tween takes the present value as its end and the given value as its start. The delay
    // holds back the motion, not the jump to the start value.
    tweens.moveFrom(obj, {5, 1, 1}, 0.5f, TweenSpace::Local).delay(1.f);
    tweens.scaleFrom(obj, {0, 0, 0}, 0.5f);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(5, 1, 1));
    EXPECT_EQ(obj.transform().localScale(), Vec3(0, 0, 0));
    // After 59 frames the one-second delay is still one frame short, while the undelayed scale
    // tween ended at frame 30.
    engine.runFrames(59);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(5, 1, 1));  // waits out its delay
    EXPECT_EQ(obj.transform().localScale(), Vec3(2, 2, 2));
    // Delay and duration add up to 1.5 s, or 90 frames; this brings the total to 91, one frame to
    // spare.
    engine.runFrames(32);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 1, 1));
}

TEST_F(ObjectTween, RotationTurnsTheShortWayAndRotateBySpinsWholeTurns) {
    struct Case {
        const char* name;
        Vec3 start, angles;
        // Selects rotateBy, where the angles are added to the start, instead of rotateTo, where
        // they are the target.
        bool by;
        Vec3 forwardHalfWay;
    };
    // From 350 to 10 degrees the short way is 20 degrees, so half way faces +Z; the long way would
    // face -Z. From 10 to -100 the middle is -45 degrees. A full turn starts and ends in the same
    // orientation, so only its middle, at 180 degrees and facing -Z, shows that it turned at all.
    const Case cases[] = {
        {"ShortWayThroughZero", {0, 350, 0}, {0, 10, 0}, false, {0, 0, 1}},
        {"ShortWayBack", {0, 10, 0}, {0, -100, 0}, false, {-std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
        {"WholeTurn", {0, 0, 0}, {0, 360, 0}, true, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        obj.transform().setLocalEulerAngles(c.start);
        // Makes sure no tween of the previous case still writes to the rotation that was just
        // reset.
        tweens.stopAll(obj);
        const Quat end = c.by ? quatFromEuler(c.start + c.angles) : quatFromEuler(c.angles);
        (c.by ? tweens.rotateBy(obj, c.angles, 0.5f, TweenSpace::Local)
              : tweens.rotateTo(obj, c.angles, 0.5f, TweenSpace::Local))
            .ease(Ease::Linear);
        engine.runFrames(15);
        expectNear(obj.transform().forward(), c.forwardHalfWay, 1e-3f, c.name);
        engine.runFrames(15);
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(obj.transform().localRotation(), end)), 1.f, 1e-5f) << c.name;
    }
}

TEST_F(ObjectTween, SwingsBackAndForthForEver) {
    // A swinging sign: to 30 degrees about Z in parent space, in-out cubic, ping-pong.
    int completions = 0;
    tweens.rotateTo(obj, {0, 0, 30}, 1.f, TweenSpace::Local)
        .ease(Ease::InOutCubic)
        .loops(-1, LoopType::PingPong)
        .onComplete([&] { ++completions; });
    // Each cycle lasts 60 frames, so the checks fall on the turning points.
    const float expected[] = {30, 0, 30, 0};
    for (float angle : expected) {
        engine.runFrames(60);
        const float z = obj.transform().localEulerAngles().z;
        // Euler angles may wrap: a reading of 359.98 means almost 0. The second term covers that,
        // as |359.98 - 0 - 360| = 0.02.
        EXPECT_NEAR(std::min(std::abs(z - angle), std::abs(z - angle - 360.f)), 0.f, 0.05f);
    }
    // Half a cycle into the fifth swing the in-out curve is at one half, giving 15 of 30 degrees.
    engine.runFrames(30);
    EXPECT_NEAR(obj.transform().localEulerAngles().z, 15.f, 0.05f);  // the middle of a swing
    EXPECT_EQ(completions, 0);
}

TEST_F(ObjectTween, LooksAtAPointOrTurnsFromIt) {
    obj.transform().setPosition({0, 0, 0});
    // From the origin the point lies along +X, so that is the expected forward direction once the
    // turn ends.
    tweens.lookAt(obj, {10, 0, 0}, 0.5f);
    engine.runFrames(30);
    expectNear(obj.transform().forward(), {1, 0, 0}, 1e-4f, "looks at");

    // The present rotation, facing +X from the first tween, is stored as the end before the object
    // snaps round to face the point.
    tweens.lookFrom(obj, {0, 0, -10}, 0.5f);
    expectNear(obj.transform().forward(), {0, 0, -1}, 1e-4f, "faces the point at the call");
    engine.runFrames(30);
    expectNear(obj.transform().forward(), {1, 0, 0}, 1e-4f, "back to where it looked");
}

// ---- colour channels ----------------------------------------------------------------------

TEST_F(ObjectTween, FadesAndColoursGoThroughTheChannelsOfTheObject) {
    auto& tint = obj.addComponent<Tint>();
    GameObject& child = engine.createObject("Child", &obj);
    auto& childTint = child.addComponent<Tint>();
    auto& group = child.addComponent<Group>();

    // Without the last argument the fade is limited to the object's own channels. The child
    // carries both kinds of channel to show that neither is touched.
    tweens.fadeTo(obj, 0.f, 0.5f).ease(Ease::Linear);
    engine.runFrames(15);
    EXPECT_NEAR(tint.color.a, 0.5f, 1e-3f);
    engine.runFrames(15);
    EXPECT_EQ(tint.color, (Color{0.2f, 0.4f, 0.6f, 0.f}));  // only the alpha moved
    EXPECT_EQ(childTint.color.a, 1.f);                      // children only on request
    EXPECT_EQ(group.alpha, 1.f);

    // The final true includes children. Alpha is part of the colour, so this also brings the faded
    // tint back from 0 to 1.
    tweens.colorTo(obj, Color{1, 0, 0, 1}, 0.5f, true);
    engine.runFrames(30);
    EXPECT_EQ(tint.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(childTint.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(group.alpha, 1.f);  // a group opacity has no colour

    // The child has a group channel and a tint. If the group multiplies what it contains, fading
    // both to 0.25 would leave only 0.0625 visible, so the tint is left alone.
    tweens.fadeFrom(obj, 0.25f, 0.5f, true);
    EXPECT_EQ(tint.color.a, 0.25f);
    EXPECT_EQ(group.alpha, 0.25f);
    EXPECT_EQ(childTint.color.a, 1.f);  // the child's group carries its fade alone
    engine.runFrames(30);
    EXPECT_EQ(tint.color.a, 1.f);  // back to what it was at the call
    EXPECT_EQ(group.alpha, 1.f);

    tweens.colorFrom(obj, Color::black(), 0.5f);
    EXPECT_EQ(tint.color, Color::black());
    engine.runFrames(30);
    EXPECT_EQ(tint.color, (Color{1, 0, 0, 1}));
}

TEST_F(ObjectTween, FadingAnObjectWithoutChannelsIsLoggedAndHarmless) {
    LogCapture log;
    int completions = 0;
    // With no channel to write, the tween still runs its 0.2 s and completes, so code waiting on
    // the callback is not left hanging. The message appears once, not once per frame.
    tweens.fadeTo(obj, 0.f, 0.2f).onComplete([&] { ++completions; });
    engine.runFrames(20);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log.count("nothing to fade"), 1);
}

// ---- punch and shake ----------------------------------------------------------------------

TEST_F(ObjectTween, PunchesSwingAndSettleWhereTheyStarted) {
    obj.transform().setPosition({1, 2, 3});
    obj.transform().setLocalScale({1, 1, 1});
    // Three punches run at the same time on one object. Each has its own property, so none may
    // disturb another's return to the start.
    tweens.punchPosition(obj, {0, 1, 0}, 0.5f);
    tweens.punchScale(obj, {0.5f, 0.5f, 0.5f}, 0.5f);
    tweens.punchRotation(obj, {0, 0, 20}, 0.5f);
    float highest = 0.f, lowest = 0.f;
    // The punches last 30 frames. The loop stops after 29 so that the final step, which must
    // restore the start values, is checked on its own.
    for (int i = 0; i < 29; ++i) {
        engine.step();
        const float y = obj.transform().position().y - 2.f;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
        EXPECT_NEAR(obj.transform().position().x, 1.f, 1e-5f);  // only along the blow
    }
    EXPECT_GT(highest, 0.6f);  // the blow goes its way first...
    EXPECT_LT(lowest, -0.1f);  // ...and swings back past the start
    engine.step();
    expectNear(obj.transform().position(), {1, 2, 3}, 1e-5f, "position");
    expectNear(obj.transform().localScale(), {1, 1, 1}, 1e-5f, "scale");
    // A w of 1 or -1 is the identity rotation in either sign.
    EXPECT_NEAR(std::abs(obj.transform().localRotation().w), 1.f, 1e-5f);
}

// Returns the camera's offset from its start after each frame of a half-second shake. There are 30
// entries, and the last belongs to the frame that ends the shake.
std::vector<Vec3> shakePath(uint64_t seed, Vec3 strength) {
    // A new engine for each call makes the seed the only thing that differs between two runs of
    // equal strength.
    Engine engine(test::headlessConfig(seed));
    auto& tweens = engine.system<TweenRunner>();
    GameObject& o = engine.createObject("Cam");
    o.transform().setPosition({1, 2, 3});
    tweens.shakePosition(o, 0.5f, strength);
    std::vector<Vec3> path;
    for (int i = 0; i < 30; ++i) {
        engine.step();
        path.push_back(o.transform().position() - Vec3(1, 2, 3));
    }
    return path;
}

TEST(Shake, FadesOutAndReturnsToTheStart) {
    const std::vector<Vec3> path = shakePath(1, Vec3(1.f));
    float early = 0.f, late = 0.f;
    for (size_t i = 0; i < path.size(); ++i) {
        // Strength limits each axis separately, so the length of an offset may exceed 1, up to
        // about 1.73.
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(path[i][k]), 1.f + 1e-5f);
        if (i < 10) early = std::max(early, glm::length(path[i]));
        // Compares the first ten frames with the last ten; the middle ten are left out so that the
        // decay is clear.
        if (i >= 20) late = std::max(late, glm::length(path[i]));
    }
    EXPECT_GT(early, 0.3f);
    EXPECT_LT(late, early * 0.6f);
    expectNear(path.back(), Vec3(0.f), 1e-5f, "end");
}

TEST(Shake, IsRepeatableAndFollowsItsAxes) {
    const auto a = shakePath(7, Vec3(1.f)), b = shakePath(7, Vec3(1.f)), c = shakePath(8, Vec3(1.f));
    // Compares whole paths exactly, float by float, so equal seeds must repeat each step and not
    // just look alike.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // A strength of zero must leave its axis at exactly zero, so no tolerance is used.
    for (const Vec3& p : shakePath(7, Vec3(2, 0, 0))) {
        EXPECT_EQ(p.y, 0.f);
        EXPECT_EQ(p.z, 0.f);
    }
}

TEST_F(ObjectTween, ShakesAddToOtherMovementAndToEachOther) {
    // Moves the object 0.1 along X in each update while it is being shaken. A shake that wrote
    // absolute positions would wipe this movement out.
    struct Drift : Component {
        void onUpdate() override { transform().translate({0.1f, 0, 0}, Space::World); }
    };
    obj.transform().setPosition({0, 0, 0});
    obj.addComponent<Drift>();
    tweens.shakePosition(obj, 0.5f, 1.f);
    engine.runFrames(10);
    // Starts in the middle of the first shake, so two position shakes overlap. Each has to take
    // back only its own offset when it ends.
    tweens.shakePosition(obj, 0.3f, Vec3(0.5f));
    tweens.shakeRotation(obj, 0.4f, {10, 10, 10});
    tweens.shakeScale(obj, 0.4f, {0.2f, 0.2f, 0.2f});
    // The longest of the added shakes needs 24 frames and the first has 20 left, so all are over.
    // Forty updates of 0.1 leave x at 4.
    engine.runFrames(30);
    expectNear(obj.transform().position(), {4.f, 0, 0}, 1e-4f, "the drift alone is left");
    EXPECT_NEAR(std::abs(obj.transform().localRotation().w), 1.f, 1e-5f);
    expectNear(obj.transform().localScale(), {1, 1, 1}, 1e-5f, "scale");
}

// ---- objects going away, stopping ---------------------------------------------------------

TEST_F(ObjectTween, TweensEndSilentlyWhenTheirObjectIsDestroyed) {
    int callbacks = 0;
    const TweenHandle move = tweens.moveTo(obj, {5, 0, 0}, 1.f).onComplete([&] { ++callbacks; });
    // A value tween belongs to no object by itself; target ties it to one, so that it ends with
    // that object.
    const TweenHandle value = tweens.value(0.f, 1.f, 1.f, [&](float) {})
                                  .target(obj)
                                  .onUpdate([&] {
                                      // Updates are expected while the object exists, so only a
                                      // call after its destruction is counted.
                                      if (!obj.isDestroyed()) return;
                                      ++callbacks;
                                  })
                                  .onComplete([&] { ++callbacks; });
    obj.addComponent<Tint>();
    const TweenHandle fade = tweens.fadeTo(obj, 0.f, 1.f).onComplete([&] { ++callbacks; });
    // Runs on the parent and not on the child, so both the destroyed root and its descendant have
    // live tweens.
    const TweenHandle shake = tweens.shakePosition(parent, 1.f).onComplete([&] { ++callbacks; });
    engine.runFrames(20);
    engine.destroy(parent);  // takes its child with it
    // Runs well past the point where the one-second tweens would have completed, so a late
    // callback would be caught.
    engine.runFrames(90);
    EXPECT_EQ(callbacks, 0);
    for (TweenHandle h : {move, value, fade, shake}) EXPECT_FALSE(tweens.isAlive(h));
    EXPECT_EQ(tweens.aliveCount(), 0u);
}

TEST_F(ObjectTween, StopAllEndsEveryTweenOfOneObject) {
    GameObject& other = engine.createObject("Other");
    int completions = 0, starts = 0;
    float value = 0.f;
    tweens.moveTo(obj, {4, 0, 0}, 1.f).onComplete([&] { ++completions; });
    tweens.value(0.f, 1.f, 1.f, [&](float v) { value = v; }).target(obj).onComplete([&] { ++completions; });
    // Still waiting in its five-second delay when the tweens are stopped. It covers tweens that
    // are alive but have not started.
    tweens.scaleTo(obj, {3, 3, 3}, 1.f).delay(5.f).onStart([&] { ++starts; }).onComplete([&] {
        ++completions;
    });
    const TweenHandle elsewhere = tweens.moveTo(other, {4, 0, 0}, 1.f);
    engine.runFrames(10);
    const Vec3 stoppedAt = obj.transform().position();

    // The count includes the delayed tween. Stopping without completion leaves the object where it
    // is and calls no completion callback.
    EXPECT_EQ(tweens.stopAll(obj), 3);
    engine.runFrames(10);
    EXPECT_EQ(obj.transform().position(), stoppedAt);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tweens.isAlive(elsewhere));

    // With completion: end values at once, every start and completion callback once.
    tweens.moveTo(obj, {4, 0, 0}, 1.f).onComplete([&] { ++completions; });
    tweens.value(0.f, 1.f, 1.f, [&](float v) { value = v; }).target(obj).onComplete([&] { ++completions; });
    tweens.scaleTo(obj, {3, 3, 3}, 1.f).delay(5.f).onStart([&] { ++starts; }).onComplete([&] {
        ++completions;
    });
    engine.runFrames(10);
    // Completing also covers the tween still in its delay: its start callback runs first, which
    // takes starts from 0 to 1, then its end value is written.
    EXPECT_EQ(tweens.stopAll(obj, true), 3);
    EXPECT_EQ(obj.transform().position(), Vec3(4, 0, 0));
    EXPECT_EQ(obj.transform().localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(starts, 1);
    // The delayed tween would have finished after 6 s, or 360 frames. Running 400 shows that
    // nothing fires a second time.
    engine.runFrames(400);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(tweens.stopAll(obj), 0);
    EXPECT_EQ(other.transform().position(), Vec3(4, 0, 0));
}

}  // namespace
}  // namespace hw
