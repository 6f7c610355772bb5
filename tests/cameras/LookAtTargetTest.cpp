// The cutscene camera's aim: it turns to the middle of what its subject draws, falls back to
// the tagged object when the subject shows nothing, and leaves its rotation alone without one.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cameras/LookAtTarget.h"
#include "cameras/register.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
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

// The subject's parts change while it stays where it is: the aim follows what it draws now,
// as drawnBounds() finds it, and gives way to the tagged object once nothing of it shows.
struct PartsCase {
    const char* name;
    void (*change)(Engine&);
    const char* subject;  // who is looked at after the change
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class LookAtTargetParts : public LookAtTargetTest, public testing::WithParamInterface<PartsCase> {};

MeshRenderer& rendererOf(Engine& e, const char* path) { return *e.find(path)->getComponent<MeshRenderer>(); }

TEST_P(LookAtTargetParts, TheAimFollowsWhatTheSubjectDrawsNow) {
    // A cab beside the yard's truck, drawn by the yard too.
    GameObject& cab = engine.createObject("Cab", engine.find("Yard"));
    cab.transform().setLocalPosition({0.f, 1.f, 12.f});
    cab.addComponent<MeshFilter>().size = Vec3(2.f);
    cab.addComponent<MeshRenderer>();
    aim->AimAtTag("Player");
    aim->Aim(engine.find("Yard"));
    engine.step();
    const Vec3 before = looking();
    GetParam().change(engine);
    engine.step();
    GameObject* want = engine.find(GetParam().subject);
    EXPECT_EQ(aim->subject(), want);
    const auto drawn = drawnBounds(*want);
    ASSERT_TRUE(drawn);
    EXPECT_LT(glm::length(looking() - towards(drawn->centre())), 1e-3f);
    EXPECT_GT(glm::length(looking() - before), 1e-3f) << "the change moved the aim";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LookAtTargetParts,
    testing::Values(PartsCase{"ARendererSwitchedOff",
                              [](Engine& e) { rendererOf(e, "Yard/Truck").setEnabled(false); }, "Yard"},
                    PartsCase{"AMeshReshaped",
                              [](Engine& e) {
                                  MeshPart raised;
                                  raised.size = Vec3(2.f, 2.f, 6.f);
                                  raised.position = Vec3(0.f, 6.f, 0.f);
                                  e.find("Yard/Truck")->getComponent<MeshFilter>()->parts = {raised};
                              },
                              "Yard"},
                    PartsCase{"APartMoved",
                              [](Engine& e) {
                                  e.find("Yard/Truck")->transform().setLocalPosition({0, 1, -12});
                              },
                              "Yard"},
                    PartsCase{"EveryRendererSwitchedOff",
                              [](Engine& e) {
                                  rendererOf(e, "Yard/Truck").setEnabled(false);
                                  rendererOf(e, "Yard/Cab").setEnabled(false);
                              },
                              "Player"}),
    [](const testing::TestParamInfo<PartsCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hw
