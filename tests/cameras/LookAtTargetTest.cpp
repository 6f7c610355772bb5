// The cutscene camera's aim: it turns to the middle of what its subject draws, falls back to
// the tagged object when the subject shows nothing, and leaves its rotation alone without one.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cameras/LookAtTarget.h"
#include "cameras/register.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

class LookAtTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCameraAndAmbienceTypes();
        registerRenderTypes();
        // The camera at the origin; a yard stand-in 20 m north-east whose box is centred 1 m
        // up; the player's truck, tagged, 20 m to the west.
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, R"({"objects": [
            {"name": "Cam", "rotation": [0, 180, 0], "components": [{"type": "LookAtTarget"}]},
            {"name": "Yard", "position": [20, 0, 20], "children": [
                {"name": "Truck", "position": [0, 1, 0], "components": [
                    {"type": "MeshFilter", "fields": {"primitive": "Box", "size": [2, 2, 6]}},
                    {"type": "MeshRenderer"}]}]},
            {"name": "Player", "tag": "Player", "position": [-20, 0, 0], "children": [
                {"name": "Body", "position": [0, 1, 0], "components": [
                    {"type": "MeshFilter", "fields": {"primitive": "Box", "size": [2, 2, 6]}},
                    {"type": "MeshRenderer"}]}]}]})",
                                  error))
            << error;
        cam = engine.find("Cam");
        aim = cam->getComponent<LookAtTarget>();
    }
    // The world direction the camera looks along.
    Vec3 looking() const { return cam->transform().forward(); }
    static Vec3 towards(const Vec3& p) { return glm::normalize(p); }

    Engine engine{test::headlessConfig()};
    GameObject* cam = nullptr;
    LookAtTarget* aim = nullptr;
};

TEST_F(LookAtTargetTest, LooksAtTheMiddleOfWhatTheSubjectDraws) {
    aim->Aim(engine.find("Yard"));
    engine.step();
    // The yard object sits on the ground; its drawn box is centred a metre up.
    EXPECT_LT(glm::length(looking() - towards({20, 1, 20})), 1e-3f);
    engine.find("Yard")->transform().setPosition({0, 0, 30});
    engine.step();
    EXPECT_LT(glm::length(looking() - towards({0, 1, 30})), 1e-3f) << "it follows a moving subject";
}

TEST_F(LookAtTargetTest, ASubjectShowingNothingGivesWayToTheTaggedObject) {
    aim->AimAtTag("Player");
    aim->Aim(engine.find("Yard"));
    GameObject* yardTruck = engine.find("Yard/Truck");
    yardTruck->setActive(false);
    engine.step();
    EXPECT_EQ(aim->subject(), engine.find("Player"));
    EXPECT_LT(glm::length(looking() - towards({-20, 1, 0})), 1e-3f);
    yardTruck->setActive(true);
    engine.step();
    EXPECT_EQ(aim->subject(), engine.find("Yard")) << "the named subject comes first once it shows";
}

TEST_F(LookAtTargetTest, WithoutASubjectTheRotationIsLeftAlone) {
    aim->Aim(engine.find("Yard"));
    engine.step();
    aim->ClearAim();
    EXPECT_EQ(aim->subject(), nullptr);
    cam->transform().setRotation(quatFromEuler({10, 30, 0}));
    const Quat before = cam->transform().rotation();
    engine.runFrames(3);
    EXPECT_GT(std::abs(glm::dot(cam->transform().rotation(), before)), 1.f - 1e-5f);
}

}  // namespace
}  // namespace hw
