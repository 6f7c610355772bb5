// The parked copy of the player's truck in cutscenes and loading shots: it copies the look of
// the stored truck the first time it is switched on, a stored truck without a look gives one
// warning and truck 0's look, and no looks at all leave one error line and an empty stand-in.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/Setup.h"
#include "gameplay/SavedKeys.h"
#include "gameplay/StandInTruck.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Two looks, each a body with its own child, and a stand-in that starts switched off (as the
// loading and end-cutscene ones do), placed away from the looks.
std::string standInScene(const char* looks = R"(["/Looks/Red", "/Looks/Blue"])") {
    return std::string(R"({"name": "StandIn", "objects": [
      {"name": "Looks", "active": false, "children": [
        {"name": "Red", "position": [5, 0, 0], "children": [{"name": "RedCab"}]},
        {"name": "Blue", "position": [7, 0, 0], "children": [{"name": "BlueCab"}]}]},
      {"name": "Cutscene", "active": false, "children": [
        {"name": "Parked", "position": [0, 0, 40], "components": [
          {"type": "StandInTruck", "fields": {"looks": )") +
           looks + R"(}}]}]}]})";
}

class StandIn : public ::testing::Test {
protected:
    void SetUp() override { app::registerAllTypes(); }
    void load(const std::string& json) {
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, json, error)) << error;
        engine.step();
    }
    // Found while switched off too.
    GameObject& cutscene() {
        for (GameObject* r : engine.roots())
            if (r->name() == "Cutscene") return *r;
        throw std::logic_error("no Cutscene object");
    }
    GameObject& parked() { return *cutscene().children().at(0); }
    void showCutscene(bool on) {
        cutscene().setActive(on);
        engine.step();
    }
    Engine engine{headlessConfig()};
    LogCapture log;
};

struct Case {
    const char* label;
    int stored;  // -100: nothing stored
    const char* shown;
    int warnings;
};

class StandInStoredTruck : public StandIn, public ::testing::WithParamInterface<Case> {};

TEST_P(StandInStoredTruck, CopiesThatTrucksLookWhenFirstShown) {
    const Case& c = GetParam();
    if (c.stored != -100) engine.savedState().setInt(keys::SelectedVehicle, c.stored);
    load(standInScene());
    EXPECT_TRUE(parked().children().empty()) << "nothing is copied while the stand-in is off";
    showCutscene(true);
    ASSERT_EQ(parked().children().size(), 1u);
    GameObject& look = *parked().children()[0];
    EXPECT_EQ(look.name(), c.shown);
    EXPECT_TRUE(look.activeInHierarchy());
    // At the stand-in's place, not at the template's.
    EXPECT_NEAR(glm::distance(look.transform().position(), Vec3(0, 0, 40)), 0.f, 1e-4f);
    EXPECT_EQ(log.count("StandInTruck:"), c.warnings);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
    // Shown again later (the next cutscene): still one copy.
    showCutscene(false);
    showCutscene(true);
    EXPECT_EQ(parked().children().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Values, StandInStoredTruck,
                         ::testing::Values(Case{"NothingStored", -100, "Red", 0},
                                           Case{"FirstTruck", 0, "Red", 0}, Case{"SecondTruck", 1, "Blue", 0},
                                           Case{"NoSuchTruck", 2, "Red", 1}, Case{"Negative", -1, "Red", 1}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(StandIn, WithoutLooksItSaysSoOnceAndStaysEmpty) {
    load(standInScene("[]"));
    showCutscene(true);
    showCutscene(false);
    showCutscene(true);
    EXPECT_TRUE(parked().children().empty());
    EXPECT_EQ(log.count("StandInTruck: 'Cutscene/Parked' has no truck looks assigned"), 1);
}

}  // namespace
}  // namespace hw::test
