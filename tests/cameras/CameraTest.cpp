// The follow camera, the decaying rotation shake and the tweened position shake, each on a
// small scene stepped at 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cameras/CameraShake.h"
#include "cameras/CameraShaking.h"
#include "cameras/FollowCamera.h"
#include "cameras/register.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenRunner.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Checks three camera behaviours on scenes kept to an object or two: following a target, a
// rotation shake that decays, and a position shake that returns to rest. Tests start from a fresh
// engine, build objects from scene text or createObject, trigger the behaviour, advance frames by
// hand and compare the transform with values worked out from the inputs. Types have to be
// registered before scene text can name them, so the shared set-up does that ahead of the test
// body. Vectors and rotations are compared within a tolerance, since damping and trigonometry
// don't give exact floats.
bool nearVec(const Vec3& a, const Vec3& b, float eps = 1e-3f) { return glm::length(a - b) < eps; }
// Same orientation (q and -q are one rotation).
bool sameRotation(const Quat& a, const Quat& b, float eps = 1e-4f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so the
    // default eps of 1e-4 accepts a difference of about 1.6 degrees.
    return 1.f - std::abs(glm::dot(a, b)) < eps;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { registerCameraAndAmbienceTypes(); }
    // Takes the JSON array of objects and wraps it into a whole scene. A failed ASSERT_TRUE
    // returns from this helper but not from the calling test, which then carries on with whatever
    // was loaded.
    void load(const std::string& objects) {
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, R"({"objects": )" + objects + "}", error)) << error;
    }
    Engine engine{test::headlessConfig()};
};

// ---- follow camera ----

TEST_F(CameraTest, FollowCameraWithoutTargetStaysPut) {
    load(R"([{"name": "Cam", "position": [3, 4, 5], "rotation": [10, 20, 0],
              "components": [{"type": "FollowCamera"}]}])");
    GameObject& cam = *engine.find("Cam");
    // Position and rotation are held by value, so they still describe the loaded pose after the 30
    // frames.
    const Vec3 p = cam.transform().position();
    const Quat q = cam.transform().rotation();
    engine.runFrames(30);
    EXPECT_TRUE(nearVec(cam.transform().position(), p));
    EXPECT_TRUE(sameRotation(cam.transform().rotation(), q));
}

TEST_F(CameraTest, FollowCameraSettlesBehindAndAboveLookingAtTheTarget) {
    // The target faces +X (90 degrees about y), so "behind" is -X.
    load(R"([{"name": "Truck", "position": [10, 0, 0], "rotation": [0, 90, 0]},
             {"name": "Cam", "position": [0, 20, 40],
              "components": [{"type": "FollowCamera", "fields": {"target": "/Truck", "distance": 6, "height": 3}}]}])");
    GameObject& cam = *engine.find("Cam");
    const Vec3 start = cam.transform().position();
    engine.step();
    // One frame moves a twelfth of the way (5 per second x 1/60 s).
    const Vec3 desired(4, 3, 0);
    // From (0, 20, 40) the way to go is (4, -17, -40), so one frame ends near (0.33, 18.58,
    // 36.67). The scene sets no damping, so this also pins the default rate of 5.
    EXPECT_TRUE(nearVec(cam.transform().position(), start + (desired - start) * (5.f / 60.f)));
    // About 11/12 of the gap remains after a frame; after 600 frames that is far below the
    // tolerance.
    engine.runFrames(600);
    EXPECT_TRUE(nearVec(cam.transform().position(), desired));
    EXPECT_TRUE(nearVec(cam.transform().forward(), glm::normalize(Vec3(10, 0, 0) - desired)));
}

// The scene leaves distance and height unset, so the expected offsets of 5 behind and 2 above pin
// their defaults.
TEST_F(CameraTest, FollowCameraKeepsUpWithAMovingTarget) {
    load(R"([{"name": "Truck"},
             {"name": "Cam", "components": [{"type": "FollowCamera", "fields": {"target": "/Truck",
               "positionDamping": 1000, "rotationDamping": 1000}}]}])");
    GameObject& truck = *engine.find("Truck");
    GameObject& cam = *engine.find("Cam");
    for (int i = 0; i < 10; ++i) {
        // The truck moves before the step, so the camera has to reach the place for the new
        // position within that same frame.
        truck.transform().setPosition(Vec3(0, 0, float(i)));
        engine.step();
        // Damping x frame time above 1 jumps straight to the place behind the target.
        EXPECT_TRUE(nearVec(cam.transform().position(), Vec3(0, 2, float(i) - 5)));
    }
}

// The camera turns by the engine's one look rotation: +Y stays as near world up as it goes, and
// straight above or below the target it settles on a fixed choice (+Y towards world +Z).
struct LookCase {
    // Also becomes the test's name suffix, so it has to be unique and made of letters and digits.
    const char* name;
    float distance, height;  // the target at the origin faces +Z
    Vec3 right, up;          // where the camera's +X and +Y point
};

// GoogleTest finds this by argument type and prints the case's name on failure instead of its raw
// bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class FollowCameraLook : public CameraTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(FollowCameraLook, TurnsToTheTargetWithUpAsNearWorldUpAsItGoes) {
    const LookCase& c = GetParam();
    load(R"([{"name": "Truck"},
             {"name": "Cam", "components": [{"type": "FollowCamera", "fields": {"target": "/Truck",
               "distance": )" +
         std::to_string(c.distance) + R"(, "height": )" + std::to_string(c.height) +
         R"(, "positionDamping": 1000, "rotationDamping": 1000}}]}])");
    engine.step();
    const Transform& cam = engine.find("Cam")->transform();
    // The target sits at the origin, so the direction to it is the negated camera position.
    // Distance and height must not both be zero, or there would be nothing to normalize.
    EXPECT_TRUE(nearVec(cam.forward(), glm::normalize(-cam.position())));
    EXPECT_TRUE(nearVec(cam.rotation() * Vec3(1, 0, 0), c.right));
    EXPECT_TRUE(nearVec(cam.rotation() * Vec3(0, 1, 0), c.up));
}

const float kHalf = std::sqrt(0.5f);

// Right is up cross forward. From (0, 4, -4) the view runs down at 45 degrees, which tilts up to
// (0, 0.707, 0.707). With up fixed at +Z, looking straight down gives right = +X, while looking
// straight up from below flips it to -X.
INSTANTIATE_TEST_SUITE_P(Places, FollowCameraLook,
                         ::testing::Values(LookCase{"Behind", 6, 0, {1, 0, 0}, {0, 1, 0}},
                                           LookCase{"BehindAndAbove", 4, 4, {1, 0, 0}, {0, kHalf, kHalf}},
                                           LookCase{"StraightAbove", 0, 5, {1, 0, 0}, {0, 0, 1}},
                                           LookCase{"StraightBelow", 0, -5, {-1, 0, 0}, {0, 0, 1}}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- rotation shake ----

struct TriggerCase {
    const char* name;
    float amountBefore, durationBefore;  // values left by earlier shakes
    float amount, duration;              // this trigger
    float startAmount, startDuration;    // expected
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class ShakeTrigger : public CameraTest, public ::testing::WithParamInterface<TriggerCase> {};

// The amount is summed first and then held to 1..100: 90 + 50 gives 100. The duration left over is
// held to 1..100 first and the new one added after, so 150 left plus 5 gives 105, above the limit,
// and 0 left plus 5 gives 6.
TEST_P(ShakeTrigger, LimitsApplyBeforeTheNewDurationIsAdded) {
    const TriggerCase& c = GetParam();
    auto& shaking = engine.createObject("Cam").addComponent<CameraShaking>();
    shaking.shakeAmount = c.amountBefore;
    shaking.shakeDuration = c.durationBefore;
    shaking.ShakeCamera(c.amount, c.duration);
    EXPECT_FLOAT_EQ(shaking.startAmount, c.startAmount);
    EXPECT_FLOAT_EQ(shaking.startDuration, c.startDuration);
    // No frame has been stepped, so the trigger itself must mark the shake as running.
    EXPECT_TRUE(shaking.isRunning);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShakeTrigger,
                         ::testing::Values(TriggerCase{"RestingDefault", 0, 0, 5, 5, 5, 6},
                                           TriggerCase{"WeakRaisedToMinimum", 0, 0, 0.25f, 1, 1, 2},
                                           TriggerCase{"StrongCappedAtMaximum", 90, 0, 50, 1, 100, 2},
                                           TriggerCase{"RemainingKept", 3, 4, 2, 5, 5, 9},
                                           TriggerCase{"RemainingCappedBeforeAdding", 0, 150, 5, 5, 5, 105}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The turned parent tells local from world rotation: the end pose is identity relative to the rig.
// The camera's earlier local angles of (15, 30, 0) are not restored.
TEST_F(CameraTest, ShakeEndsWithIdentityLocalRotation) {
    GameObject& rig = engine.createObject("Rig");
    GameObject& cam = engine.createObject("Cam", &rig);
    rig.transform().setEulerAngles(Vec3(0, 45, 0));
    cam.transform().setLocalEulerAngles(Vec3(15, 30, 0));
    auto& shaking = cam.addComponent<CameraShaking>();
    shaking.ShakeCamera(5, 0.5f);
    engine.step();
    EXPECT_FALSE(sameRotation(cam.transform().localRotation(), Quat(1, 0, 0, 0))) << "it shakes";
    // The duration starts at 1 + 0.5 = 1.5 and loses a sixtieth per frame, so it takes about 300
    // frames to fall to 0.01, well inside the limit of 3000.
    ASSERT_TRUE(test::stepUntil(
        engine, [&] { return !shaking.isRunning; }, 3000));
    EXPECT_TRUE(sameRotation(cam.transform().localRotation(), Quat(1, 0, 0, 0)));
    EXPECT_LE(shaking.shakeDuration, 0.01f);
}

TEST_F(CameraTest, ShakeStaysWithinItsStrength) {
    for (const bool smooth : {false, true}) {
        auto& shaking = engine.createObject(smooth ? "Smooth" : "Jumpy").addComponent<CameraShaking>();
        shaking.smooth = smooth;
        shaking.ShakeCamera(10, 1);
        float largest = 0;
        while (shaking.isRunning) {
            const Vec3 e = shaking.transform().localEulerAngles();
            // Angles read back as 0 to 360, so a small negative turn shows up near 360; 355 counts
            // as 5. Pitch and yaw are measured here, and roll is checked apart for the jumpy mode.
            for (int i = 0; i < 2; ++i) largest = std::max(largest, std::min(e[i], 360.f - e[i]));
            if (!smooth) {
                EXPECT_NEAR(std::min(e.z, 360.f - e.z), 0.f, 1e-2f) << "no roll";
            }
            engine.step();
        }
        // The lower bound keeps the test from passing on a shake that hardly moves.
        EXPECT_GT(largest, 0.5f) << smooth;
        EXPECT_LE(largest, 10.f + 1e-3f) << smooth;
    }
}

TEST_F(CameraTest, VeryLongFrameEndsTheShakeAtTheNextFrame) {
    auto& shaking = engine.createObject("Cam").addComponent<CameraShaking>();
    engine.time().setTimeScale(60.f);  // one second per frame
    // Makes a one-second frame current before the trigger, whose first decay step uses the frame
    // time at once: the factor 1 - 1 leaves a duration of 0.
    engine.step();
    shaking.ShakeCamera(5, 5);
    EXPECT_FLOAT_EQ(shaking.shakeDuration, 0.f) << "the first step decays it all";
    EXPECT_TRUE(shaking.isRunning);
    engine.step();
    EXPECT_FALSE(shaking.isRunning);
    EXPECT_TRUE(sameRotation(shaking.transform().localRotation(), Quat(1, 0, 0, 0)));
}

TEST_F(CameraTest, TriggerDuringAShakeRaisesItWithoutASecondRoutine) {
    auto& shaking = engine.createObject("Cam").addComponent<CameraShaking>();
    shaking.ShakeCamera(5, 1);
    engine.runFrames(20);
    const float before = shaking.shakeDuration;
    shaking.ShakeCamera(5, 1);
    // The first trigger starts at 2, and some 20 frames of decay leave about 1.4, so the second
    // starts near 2.4.
    EXPECT_FLOAT_EQ(shaking.startDuration, std::max(before, 1.f) + 1.f);
    // One routine decays once per frame: the duration shrinks by exactly one frame's factor.
    const float d = shaking.shakeDuration;
    engine.step();
    // A second routine would apply the factor twice and leave the duration about 0.04 lower, far
    // outside the tolerance.
    EXPECT_NEAR(shaking.shakeDuration, d * (1.f - 1.f / 60.f), 1e-5f);
}

TEST_F(CameraTest, DebugModeShakesOnFirstRun) {
    load(R"([{"name": "Cam", "components": [{"type": "CameraShaking", "fields": {"debugMode": true}},
                                           {"type": "CameraShaking"}]}])");
    GameObject& cam = *engine.find("Cam");
    engine.step();
    const auto all = cam.getComponents<CameraShaking>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0]->isRunning);
    // The minimum of 1 plus a debug trigger of 5. The second component, without debugMode, shows
    // that the flag acts per component.
    EXPECT_FLOAT_EQ(all[0]->startDuration, 6.f);
    EXPECT_FALSE(all[1]->isRunning);
}

// ---- tweened position shake ----

TEST_F(CameraTest, PositionShakeMovesTheCameraAndPutsItBack) {
    load(
        R"([{"name": "DriveCam_Obj", "components": [{"type": "CameraShake", "fields": {"cameraTransform": "DriveCam_Obj/Cam"}}],
              "children": [{"name": "Cam", "position": [0, 2, -5]}]}])");
    GameObject& camObj = *engine.find("DriveCam_Obj/Cam");
    auto& shake = test::require<CameraShake>(engine, "DriveCam_Obj");
    // Has to exist before the shake starts so that the completion message is counted.
    LogCapture log;
    shake.ShakeCamera();
    float moved = 0;
    for (int i = 0; i < 15; ++i) {
        engine.step();
        moved = std::max(moved, glm::length(camObj.transform().localPosition() - Vec3(0, 2, -5)));
    }
    EXPECT_GT(moved, 0.05f);
    // With up to 1 on x, y and z, the farthest offset is the corner of a cube, the square root of
    // 3.
    EXPECT_LE(moved, std::sqrt(3.f) + 1e-3f) << "strength 1 per axis";
    engine.runFrames(30);
    EXPECT_TRUE(nearVec(camObj.transform().localPosition(), Vec3(0, 2, -5), 1e-4f));
    EXPECT_EQ(log.count("Shake completed"), 1);
}

TEST_F(CameraTest, OverlappingPositionShakesEachComplete) {
    auto& shake = engine.createObject("Cam").addComponent<CameraShake>();
    shake.cameraTransform = &shake.gameObject();
    shake.transform().setPosition(Vec3(1, 1, 1));
    LogCapture log;
    shake.ShakeCamera();
    engine.runFrames(10);
    // Triggered after 10 frames, while the camera may be off its rest place. Taking that displaced
    // position as the new rest would leave it away from (1, 1, 1) at the end.
    shake.ShakeCamera();
    engine.runFrames(60);
    EXPECT_EQ(log.count("Shake completed"), 2);
    EXPECT_TRUE(nearVec(shake.transform().position(), Vec3(1, 1, 1), 1e-4f));
}

TEST_F(CameraTest, PositionShakeWithoutCameraTransformShakesItsOwnObject) {
    auto& shake = engine.createObject("Cam").addComponent<CameraShake>();
    LogCapture log;
    shake.ShakeCamera();
    EXPECT_TRUE(log.contains("cameraTransform is not set"));
    engine.runFrames(5);
    // The object was created at the origin, so its distance from there is the shake's offset.
    EXPECT_GT(glm::length(shake.transform().position()), 0.f);
    engine.runFrames(60);
    EXPECT_TRUE(log.contains("Shake completed"));
}

}  // namespace
}  // namespace hw
