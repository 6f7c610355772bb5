// The wheels of the item applied in the showroom, put on the player's truck at start: the
// stored item of each truck picks its wheel list entry, a bad stored value or a missing entry
// leaves one log line, right-hand wheels are mirrored; and the real GamePlay truck wears the
// item the menu stored.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/Setup.h"
#include "gameplay/ChangeWheelsAtStart.h"
#include "gameplay/GameController.h"
#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// A truck with wheels left, centre and right, and a wheel list whose entries 7, 8 and 9 are
// the templates A, B and C (entries 0..6 hold none). `entries` cuts the list short.
std::string truckScene(int truckIndex, int entries = 10, bool wired = true) {
    // With `entries` at 8 the list ends at index 7: template A can still be reached, while index 8
    // lies one past the end. The ShortList case relies on this.
    std::string list;
    for (int i = 0; i < entries; ++i) {
        // Each choice is a JSON token, so the paths carry their own quotes and an empty entry is
        // the bare word null.
        const char* t = i == 7   ? "\"/Templates/A\""
                        : i == 8 ? "\"/Templates/B\""
                        : i == 9 ? "\"/Templates/C\""
                                 : "null";
        // The comma goes in front of every entry but the first, which keeps the list valid JSON at
        // any length.
        list += std::string(i ? ", " : "") + "{\"wheel\": " + t + "}";
    }
    // The wheels sit at x = -1, 0 and 1 in list order, and the mirroring test tells the sides
    // apart by this. Leaving `wired` false drops both references of ChangeWheelsAtStart but keeps
    // its truck index.
    return R"({"name": "Wheels", "objects": [
      {"name": "Truck", "components": [
        {"type": "VehicleController", "fields": {"canControl": false, "wheels": [
          {"model": "/Truck/Left", "position": [-1, 0.9, 1]},
          {"model": "/Truck/Centre", "position": [0, 0.9, -1]},
          {"model": "/Truck/Right", "position": [1, 0.9, 1]}]}},
        {"type": "ChangeableWheels", "fields": {"wheels": [)" +
           list + R"(]}},
        {"type": "ChangeWheelsAtStart", "fields": {)" +
           (wired ? std::string(R"("driveVehicle": "/Truck", "changableWheels": "/Truck", )")
                  : std::string()) +
           R"("truckIndex": )" + std::to_string(truckIndex) + R"(}}],
       "children": [{"name": "Left"}, {"name": "Centre"}, {"name": "Right"}]},
      {"name": "Templates", "active": false, "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]}]})";
}

class ChangeWheels : public ::testing::Test {
protected:
    void SetUp() override { app::registerAllTypes(); }
    // Store the saved values before calling this: the wheels have already been chosen by the time
    // it returns.
    VehicleController& load(const std::string& json) {
        std::string error;
        // An EXPECT, because gtest's fatal ASSERT macros need a function returning void and this
        // one returns the controller.
        EXPECT_TRUE(loadSceneText(engine, json, error)) << error;
        engine.step();
        engine.step();
        return test::require<VehicleController>(engine, "Truck");
    }
    // The name of every wheel's model, in the vehicle's order ("Left,Centre,Right").
    static std::string models(const VehicleController& v) {
        // A wheel without a model adds "-", so a lost model shows up as a readable mismatch such
        // as "A,-,A" instead of a null access.
        std::string names;
        for (const VehicleWheel& w : v.wheels)
            names += (names.empty() ? "" : ",") + (w.model ? w.model->name() : "-");
        return names;
    }
    Engine engine{headlessConfig()};
    // Declared after the engine, so it opens once the engine is built and the counts leave out
    // lines logged during construction.
    LogCapture log;
};

// With `stored` false the key is never written; with `text` true a string is written and `value`
// is ignored.
struct StoredCase {
    const char* label;
    int truck;
    bool stored;
    bool text;
    int value;
    const char* wheel;  // template worn
    int warnings;
};

// gtest prints a failing parameter through this, giving the label instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const StoredCase& c) { return out << c.label; }

class StoredItem : public ChangeWheels, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredItem, PicksTheWheelsOfTheTrucksAppliedItem) {
    const StoredCase& c = GetParam();
    // The key belongs to the truck under test, so a case can store a number that is an item of a
    // different truck under it.
    const std::string key = keys::appliedTexture(c.truck);
    if (c.stored && c.text)
        engine.savedState().setString(key, "gold");
    else if (c.stored)
        engine.savedState().setInt(key, c.value);
    VehicleController& v = load(truckScene(c.truck));
    const std::string w = c.wheel;
    // All three wheels must carry the template's own name, so a swap that reached only some of
    // them fails as well.
    EXPECT_EQ(models(v), w + "," + w + "," + w);
    // A bad value is reported once per truck, not once per wheel, and the next check shows that
    // the report is below error level.
    EXPECT_EQ(log.count("Saved \"" + key + "\""), c.warnings);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

// Items are numbered across trucks, three to each. Item 4 on truck 1 is 4 - 3 = 1, its second,
// hence B; item 11 on truck 3 is 11 - 9 = 2, hence C. The same 4 on truck 0 is outside 0..2, so it
// falls back to A with one log line, as do -2 and 1000.
INSTANTIATE_TEST_SUITE_P(Values, StoredItem,
                         ::testing::Values(StoredCase{"NothingStored", 0, false, false, 0, "A", 0},
                                           StoredCase{"FirstItem", 0, true, false, 0, "A", 0},
                                           StoredCase{"SecondItem", 0, true, false, 1, "B", 0},
                                           StoredCase{"ThirdItem", 0, true, false, 2, "C", 0},
                                           StoredCase{"SecondTruckSecondItem", 1, true, false, 4, "B", 0},
                                           StoredCase{"LastTruckThirdItem", 3, true, false, 11, "C", 0},
                                           StoredCase{"AnotherTrucksItem", 0, true, false, 4, "A", 1},
                                           StoredCase{"Negative", 1, true, false, -2, "A", 1},
                                           StoredCase{"FarOutOfRange", 2, true, false, 1000, "A", 1},
                                           StoredCase{"Text", 0, true, true, 0, "A", 1}),
                         [](const ::testing::TestParamInfo<StoredCase>& p) {
                             return std::string(p.param.label);
                         });

// For items from 0 up the entry is 7 plus the remainder by 3: 5 gives 7 + 2 = 9, and 11 gives 9
// too. Negative items must give 7; a plain C++ remainder would turn -1 into 6, an entry before the
// wheels.
TEST(WheelIndex, MapsTheItemWithinItsTruckToEntriesSevenToNine) {
    // The two arrays are read in step, so a new item needs its expected entry at the same
    // position.
    const int items[] = {0, 1, 2, 3, 4, 5, 11, -1, -5};
    const int entries[] = {7, 8, 9, 7, 8, 9, 9, 7, 7};
    for (size_t i = 0; i < std::size(items); ++i)
        EXPECT_EQ(ChangeWheelsAtStart::GetWheelIndex(items[i]), entries[i]) << items[i];
}

TEST_F(ChangeWheels, RightHandWheelsAreMirroredAndAWheelOnTheCentreLineIsNot) {
    // Item 2 means template C, which differs from the fallback A, so the check of the names below
    // proves that the stored value was read.
    engine.savedState().setInt("AppliedTexture0", 2);
    VehicleController& v = load(truckScene(0));
    ASSERT_EQ(models(v), "C,C,C");
    EXPECT_GT(v.wheels[0].model->transform().localScale().x, 0.f);
    EXPECT_GT(v.wheels[1].model->transform().localScale().x, 0.f);
    // Only the wheel at x = 1 has its x scale turned negative; x = 0 counts as not right-hand.
    EXPECT_LT(v.wheels[2].model->transform().localScale().x, 0.f);
    EXPECT_EQ(engine.find("Truck/Left"), nullptr) << "the old wheel models are gone";
}

// `scene` is the whole scene text and `line` the part of the log message that must appear exactly
// once.
struct BrokenCase {
    const char* label;
    std::string scene;
    const char* line;
};

std::ostream& operator<<(std::ostream& out, const BrokenCase& c) { return out << c.label; }

class BrokenWiring : public ChangeWheels, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenWiring, KeepsTheWheelsAndSaysWhy) {
    // Item 1 asks for entry 7 + 1 = 8, which the eight-entry list (0..7) does not have.
    engine.savedState().setInt("AppliedTexture0", 1);
    VehicleController& v = load(GetParam().scene);
    EXPECT_EQ(models(v), "Left,Centre,Right");
    EXPECT_EQ(log.count(GetParam().line), 1);
    // Together with the line above, this allows no second error beside the expected message.
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenWiring,
    ::testing::Values(BrokenCase{"ShortList", truckScene(0, 8), "wheel index 8 is invalid"},
                      BrokenCase{"Unwired", truckScene(0, 10, false),
                                 "the vehicle or the changeable wheels are not assigned"}),
    [](const ::testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.label); });

TEST(GamePlayWheels, TheDrivenTruckWearsTheItemTheMenuStored) {
    app::registerAllTypes();
    // A stored value of -1 means that nothing is written, so the first pass covers a player who
    // never applied an item and expects the standard wheel.
    for (const auto& [stored, wheel] : {std::pair{-1, "Item Standard"}, std::pair{1, "Item Magenta sport"},
                                        std::pair{2, "Item Lime off-road"}}) {
        // Each pass has its own engine, so the scene is loaded anew after that pass's values are
        // stored.
        Engine engine(headlessConfig());
        SavedState& state = engine.savedState();
        state.setInt(keys::SelectedVehicle, 0);
        state.setInt(keys::TotalLevels, 5);
        state.setInt(keys::UnlockedLevelsCount, 1);
        if (stored >= 0) state.setInt("AppliedTexture0", stored);
        app::loadBuildList(engine);
        ASSERT_TRUE(engine.scenes().load("GamePlay"));
        engine.runFrames(3);
        ASSERT_NE(GameController::Instance, nullptr);
        auto* v = GameController::Instance->selectedVehicle->getComponent<VehicleController>();
        ASSERT_NE(v, nullptr);
        // Without this check an empty wheel list would skip the loop and pass.
        ASSERT_FALSE(v->wheels.empty());
        for (const VehicleWheel& w : v->wheels) {
            ASSERT_TRUE(w.model) << wheel;
            EXPECT_EQ(w.model->name(), wheel);
        }
    }
}

}  // namespace
}  // namespace hw::test
