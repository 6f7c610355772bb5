// The framing check that the camera end-to-end tests use, on small fixture scenes: a camera
// at the origin looking along +Z and a two-part "truck" (cab and trailer) placed in front of
// it, behind it, off to a side, half out of the picture, too close, under UI of the driving
// canvas and of another canvas, with a button over its shape or only over the empty part of
// its box, and behind a wall.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "support/Framing.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

std::string boxPart(const std::string& name, float z, float length, float height = 3) {
    return R"({"name": ")" + name + R"(", "position": [0, )" + std::to_string(height / 2) + "," +
           std::to_string(z) +
           R"(], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [2.5, )" +
           std::to_string(height) + "," + std::to_string(length) + R"(]}}, {"type": "MeshRenderer"}]})";
}

// A cab 2 m long and a trailer 8 m long behind it; the truck's origin is at its front axle.
std::string truck(float x, float y, float z, bool trailerShown = true, float deckHeight = 3) {
    return R"({"name": "Truck", "position": [)" + std::to_string(x) + "," + std::to_string(y) + "," +
           std::to_string(z) + R"(], "children": [)" + boxPart("Cab", 0, 2) + "," +
           R"({"name": "Trailer", "active": )" + (trailerShown ? "true" : "false") + R"(, "children": [)" +
           boxPart("Deck", -6, 8, deckHeight) + "]}]}";
}

// A canvas of the given name with one image or button in canvas units (1920 x 1080).
std::string canvasWith(const std::string& name, const std::string& child, float x, float y, float w, float h,
                       float alpha, bool isButton) {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}], "children": [
               {"name": ")" +
           child + R"(", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [)" +
           std::to_string(x) + "," + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + "," +
           std::to_string(h) + R"(]}}, {"type": "Image", "fields": {"color": [0.2, 0.4, 0.8, )" +
           std::to_string(alpha) + "]}}" + (isButton ? R"(, {"type": "Button"})" : "") + "]}]}";
}

struct Case {
    const char* name;
    std::string objects;  // beside the camera
    bool ok;
    const char* fault;  // a part of the expected message
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FramingCase : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        registerRenderTypes();
        registerUiTypes();
        registerPhysicsTypes();
    }
    Engine engine{headlessConfig()};
};

TEST_P(FramingCase, ReportsWhatIsWrongWithTheView) {
    const Case& c = GetParam();
    std::string error;
    const std::string camera =
        R"({"name": "Cam", "components": [{"type": "Camera", "fields": {"fieldOfView": 40}}]})";
    ASSERT_TRUE(loadSceneText(engine, R"({"objects": [)" + camera + "," + c.objects + "]}", error)) << error;
    engine.step();
    GameObject* t = engine.find("Truck");
    ASSERT_NE(t, nullptr);
    FramingRules rules;
    rules.coveringRoots = {"DriveCanvas"};
    const Framing f = checkFraming(engine, test::require<Camera>(engine, "Cam"), *t, rules);
    EXPECT_EQ(f.ok, c.ok) << f.fault;
    if (c.fault) {
        EXPECT_NE(f.fault.find(c.fault), std::string::npos) << f.fault;
    }
}

// The truck in view is 25 m ahead, a metre below the eye; the trailer then reaches back to 15 m.
const std::string kInView = truck(0, -1, 25);

INSTANTIATE_TEST_SUITE_P(
    TruckInViewCheck, FramingCase,
    testing::Values(
        Case{"InView", kInView, true, nullptr},
        Case{"BehindTheCamera", truck(0, -1, -25), false, "behind the camera"},
        Case{"OffToTheRight", truck(40, -1, 25), false, "off to the right"},
        Case{"OffToTheLeft", truck(-40, -1, 25), false, "off to the left"},
        Case{"HighAbove", truck(0, 30, 25), false, "off to the top"},
        // Half the truck past the bottom edge: the case of a shot aimed over the truck.
        Case{"CutOffAtTheBottom", truck(0, -7, 25), false, "cut off at the bottom"},
        Case{"CutOffAtTheRight", truck(12, -1, 25), false, "cut off at the right"},
        // The camera inside the trailer's length: part of the box is behind the near plane.
        Case{"TooClose", truck(0, -1, 5), false, "too close"},
        // A solid wall (a collider) between the camera and the truck.
        Case{"BehindAWall", kInView + R"(, {"name": "Wall", "position": [0, 0, 10], "components": [
                 {"type": "BoxCollider", "fields": {"size": [20, 10, 1]}}]})",
             false, "hidden behind Wall"},
        Case{"BehindAPanelOfTheDrivingCanvas",
             kInView + "," + canvasWith("DriveCanvas", "Panel", 0, -60, 600, 500, 1, false), false,
             "hidden behind the UI"},
        Case{"APanelOfAnotherCanvasDoesNotCount",
             kInView + "," + canvasWith("MainCanvas", "Panel", 0, -60, 600, 500, 1, false), true, nullptr},
        Case{"AFaintImageDoesNotHide",
             kInView + "," + canvasWith("DriveCanvas", "Panel", 0, -60, 600, 500, 0.2f, false), true,
             nullptr},
        // A button of any canvas, here one covering the middle of the truck.
        Case{"BehindAButton", kInView + "," + canvasWith("MainCanvas", "OkButton", 0, -40, 220, 120, 1, true),
             false, "behind a control: MainCanvas/OkButton"},
        // A button on the cab's roof: little of the truck, but a button sits on it.
        Case{"AButtonOnTheRoof",
             kInView + "," + canvasWith("MainCanvas", "OkButton", 0, 185, 220, 70, 1, true), false,
             "behind a control"},
        // A low deck leaves the box above it empty: a button there, beside the cab, is over
        // no part of the truck.
        Case{"AButtonInTheBoxButBesideTheShape",
             truck(0, -1, 25, true, 0.5f) + "," +
                 canvasWith("MainCanvas", "OkButton", 102, 150, 35, 60, 1, true),
             true, nullptr},
        Case{"AButtonOverTheLowDeck",
             truck(0, -1, 25, true, 0.5f) + "," +
                 canvasWith("MainCanvas", "OkButton", 60, -60, 60, 40, 1, true),
             false, "behind a control"},
        Case{"AButtonBesideTheTruck",
             kInView + "," + canvasWith("MainCanvas", "OkButton", 0, 300, 220, 70, 1, true), true, nullptr}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

class TruckInViewBounds : public testing::Test {
protected:
    void SetUp() override { registerRenderTypes(); }
    void load(const std::string& objects) {
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, R"({"objects": [)" + objects + "]}", error)) << error;
        engine.step();
    }
    Engine engine{headlessConfig()};
};

TEST_F(TruckInViewBounds, TheBoundsCoverOnlyWhatIsShown) {
    load(truck(0, 0, 0, true) + "," + R"({"name": "Other"})");
    auto all = drawnBounds(*engine.find("Truck"));
    ASSERT_TRUE(all);
    EXPECT_FLOAT_EQ(all->min.z, -10.f) << "the trailer's deck reaches 10 m back";
    EXPECT_FLOAT_EQ(all->max.z, 1.f);
    EXPECT_FLOAT_EQ(all->max.y, 3.f);
    engine.find("Truck/Trailer")->setActive(false);
    auto cab = drawnBounds(*engine.find("Truck"));
    ASSERT_TRUE(cab);
    EXPECT_FLOAT_EQ(cab->min.z, -1.f) << "a hidden trailer is not part of the truck's shape";
    EXPECT_FALSE(drawnBounds(*engine.find("Other"))) << "an object that draws nothing has no bounds";
}

TEST_F(TruckInViewBounds, ASubjectThatDrawsNothingFails) {
    load(R"({"name": "Cam", "components": [{"type": "Camera"}]}, )" + truck(0, -1, 25));
    engine.find("Truck/Cab")->setActive(false);
    engine.find("Truck/Trailer")->setActive(false);
    const Framing f = checkFraming(engine, test::require<Camera>(engine, "Cam"), *engine.find("Truck"));
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.problem, "draws nothing");
}

}  // namespace
}  // namespace hw::test
