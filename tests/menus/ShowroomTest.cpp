// The truck showroom of the real MainMenu scene: buying with an exact, a short and an
// unneeded balance, the advert unlock, browsing round both ends, the camera's glide, a bad
// stored truck, Continue on a locked truck, and the ratings; plus the coin-locked button and
// the unlock-by-number operation on small scenes.

#include <ostream>

#include "menus/MenuFixture.h"
#include "menus/Vehicles.h"
#include "platform/kit/OrbitCamera.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Slider.h"

namespace hw::test {
namespace {

// Common prefix of the selection screen's objects. They can be found only after open() has
// switched the screen on.
const std::string kVs = "MenuCanvas/VehicleSelection";
// Has to agree with the price of truck 2 in the MainMenu scene; the purchase test compares it with
// the label on screen.
constexpr int kTruck2Price = 5000;

// Loads nothing by itself. A test first writes the saved entries it needs and then calls open(),
// because the scene reads them as it starts.
class Showroom : public MenuFixture {
protected:
    void open() {
        state().setInt("PlayerProfiles", 1);
        loadScene("MainMenu");
        find("MenuCanvas/MainMenu")->setActive(false);
        // The selection screen is inactive after the load, so it is reached through the canvas.
        // The main menu is hidden first, so that only one of the two screens is up.
        engine->find("MenuCanvas")->findChild("VehicleSelection")->setActive(true);
        frames(2);
    }
    VehiclesController& vc() { return component<VehiclesController>(kVs); }
    // Selects a truck and waits 132 frames, enough for the camera's glide to end, so that the
    // panels are checked at rest.
    void showTruck(int i) {
        vc().SelectVehicle(i);
        seconds(2.2);
    }
};

// A starting balance and ownership with the expected result. `bought` means that this very press
// makes the purchase, so it is false for a truck that is already owned.
struct PurchaseCase {
    const char* label;
    int balance;
    bool owned;  // "Vehicle2" stored 1 before
    bool bought;
    int balanceAfter;
};

// Lets gtest name the case in a failure message instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const PurchaseCase& c) { return out << c.label; }

class Purchase : public Showroom, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchase, ChargesThePriceOnceAndOnlyWhenTheBalanceSuffices) {
    const PurchaseCase& c = GetParam();
    // Balance and ownership have to be saved before open(), since the showroom sets itself up from
    // them.
    state().setInt("TotalCoins", c.balance);
    if (c.owned) state().setInt("Vehicle2", 1);
    open();
    showTruck(2);
    // The purchase panel and the truck's own menu exclude each other: ownership decides which one
    // is shown.
    EXPECT_EQ(shown(kVs + "/Purchase"), !c.owned);
    EXPECT_EQ(shown(kVs + "/CarMenu"), c.owned);
    if (!c.owned) {
        EXPECT_EQ(text(kVs + "/Purchase/Price"), std::to_string(kTruck2Price));
    }
    // Calls the controller directly, also for an owned truck whose purchase panel is hidden. The
    // refusal must therefore come from the controller and not from a missing button.
    vc().PurchaseVehicle();
    engine->step();
    EXPECT_EQ(state().getInt("TotalCoins"), c.balanceAfter);
    EXPECT_EQ(state().getInt("Vehicle2"), c.bought || c.owned ? 1 : 0);
    // The notice belongs to a refused purchase only; pressing on an owned truck neither charges
    // nor complains.
    EXPECT_EQ(shown(kVs + "/NotEnoughCoins"), !c.bought && !c.owned);
    EXPECT_EQ(shown(kVs + "/CarMenu"), c.bought || c.owned);
    EXPECT_EQ(shown("Showroom/Truck 2/Celebration"), c.bought);
    EXPECT_EQ(count("Vehicle Lock Controller ... Vehicle2"), c.bought ? 1 : 0);
    // A second press never charges again.
    vc().PurchaseVehicle();
    // The "Plenty" row matters most here: 10000 - 5000 leaves 5000, exactly the price again, so a
    // second charge would go through if ownership were not checked first.
    EXPECT_EQ(state().getInt("TotalCoins"), c.balanceAfter);
}

// The rows sit on both sides of the limit: 5000 buys and leaves 0, 4999 is refused and stays 4999.
INSTANTIATE_TEST_SUITE_P(
    Balances, Purchase,
    ::testing::Values(PurchaseCase{"ExactlyThePrice", kTruck2Price, false, true, 0},
                      PurchaseCase{"OneCoinShort", kTruck2Price - 1, false, false, kTruck2Price - 1},
                      PurchaseCase{"Plenty", 10000, false, true, 10000 - kTruck2Price},
                      PurchaseCase{"AlreadyBought", 10000, true, false, 10000}),
    [](const ::testing::TestParamInfo<PurchaseCase>& p) { return std::string(p.param.label); });

TEST_F(Showroom, ClosingTheNotEnoughCoinsDialogHidesIt) {
    open();
    // With an empty store truck 3 is locked and the balance is 0, so SelectOrBuy() takes the
    // buying path and has to refuse.
    showTruck(3);
    vc().SelectOrBuy();
    engine->step();
    ASSERT_TRUE(shown(kVs + "/NotEnoughCoins"));
    EXPECT_EQ(text(kVs + "/NotEnoughCoins/Balance/Count"), "0");
    ASSERT_TRUE(click(kVs + "/NotEnoughCoins/OkButton"));
    EXPECT_FALSE(shown(kVs + "/NotEnoughCoins"));
}

TEST_F(Showroom, TheAdvertButtonUnlocksTheShownTruckWithoutCoins) {
    // A balance other than zero, so that a charge of any size would show.
    state().setInt("TotalCoins", 40);
    open();
    showTruck(1);
    ASSERT_TRUE(click(kVs + "/Purchase/WatchAdButton"));
    // The unlock has to be complete within the single frame that click() runs.
    EXPECT_EQ(state().getInt("Vehicle1"), 1);
    EXPECT_EQ(state().getInt("TotalCoins"), 40);
    EXPECT_TRUE(shown(kVs + "/CarMenu"));
}

TEST_F(Showroom, BrowsingWrapsAtBothEnds) {
    open();
    ASSERT_EQ(vc().SelectedVehicle, 0);
    // There are four trucks, 0 to 3: one step back from 0 lands on 3, and one step on from 3 lands
    // on 0 again.
    vc().PreviousVehicle();
    EXPECT_EQ(vc().SelectedVehicle, 3);
    vc().NextVehicle();
    EXPECT_EQ(vc().SelectedVehicle, 0);
    // No frame has run since the last press, so the arrows have to be hidden in the call itself.
    EXPECT_FALSE(shown(kVs + "/VS_Buttons")) << "the arrows hide while the camera moves";
    // 84 frames, after which the arrows must be back for the next press.
    seconds(1.4);
    EXPECT_TRUE(shown(kVs + "/VS_Buttons"));
}

TEST_F(Showroom, AtStartTheStoredTruckIsShownButTheCameraStays) {
    state().setInt("SelectedVehicle", 2);
    open();
    // Taken once the screen is up and compared a full second later, so that a glide that starts
    // late is noticed too.
    const Vec3 before = find("ShowroomCamera")->transform().position();
    EXPECT_EQ(vc().SelectedVehicle, 2);
    EXPECT_EQ(text(kVs + "/Info/Name"), "Ranger");
    seconds(1);
    EXPECT_EQ(find("ShowroomCamera")->transform().position(), before);
}

TEST_F(Showroom, ANewGlideTakesOverFromTheOneStillRunning) {
    open();
    // Two presses lead from truck 0 to truck 2, the second coming 60 frames later, while the first
    // glide is still under way.
    vc().NextVehicle();
    seconds(1);
    vc().NextVehicle();
    GameObject& camera = *find("ShowroomCamera");
    // One glide moves the camera, not two pulling it each frame.
    EXPECT_EQ(engine->system<TweenRunner>().stopAll(camera), 1);
    // The check above has also ended the glide, leaving the camera short of its spot. Selecting
    // truck 2 again, although it is already the one shown, has to start a fresh glide.
    vc().SelectVehicle(2);
    seconds(2.2);
    const Vec3 spot = find("Showroom/CamSpots/CamSpot 2")->transform().position();
    // A small distance is allowed, since the end of the glide is a floating-point result.
    EXPECT_NEAR(glm::distance(camera.transform().position(), spot), 0.f, 1e-3f);
    // The orbit camera must end up turning round the same spot, or it would keep a centre that
    // belongs to another truck.
    EXPECT_EQ(component<OrbitCamera>("ShowroomCamera").target.get(), find("Showroom/CamSpots/CamSpot 2"));
}

// A saved choice that names no truck. With `text` set, a string is stored and `value` is not used.
struct StoredTruck {
    const char* label;
    bool text;
    int value;
};

std::ostream& operator<<(std::ostream& out, const StoredTruck& c) { return out << c.label; }

class BadStoredTruck : public Showroom, public ::testing::WithParamInterface<StoredTruck> {};

TEST_P(BadStoredTruck, ShowsTruckZeroSaysSoAndKeepsTheStoredValue) {
    if (GetParam().text)
        state().setString("SelectedVehicle", "Titan");
    else
        state().setInt("SelectedVehicle", GetParam().value);
    open();
    EXPECT_EQ(vc().SelectedVehicle, 0);
    EXPECT_EQ(text(kVs + "/Info/Name"), "Hauler");
    EXPECT_EQ(text(kVs + "/Chosen/Name"), "Hauler");
    // At least one line is required, not exactly one, so several readers of the entry may each
    // report it.
    EXPECT_GE(count("Saved \"SelectedVehicle\""), 1);
    // Falling back to truck 0 is for display only; the entry must not be erased.
    EXPECT_TRUE(state().hasKey("SelectedVehicle"));
}

// With trucks 0 to 3, the 4 is the first index past the end and -1 the first one below; the last
// row has the wrong type.
INSTANTIATE_TEST_SUITE_P(Values, BadStoredTruck,
                         ::testing::Values(StoredTruck{"PastTheEnd", false, 4},
                                           StoredTruck{"Negative", false, -1}, StoredTruck{"Text", true, 0}),
                         [](const ::testing::TestParamInfo<StoredTruck>& p) {
                             return std::string(p.param.label);
                         });

TEST_F(Showroom, ContinueOnALockedTruckKeepsTheChoiceButOpensItsPanel) {
    state().setInt("SelectedVehicle", 0);
    open();
    showTruck(3);
    vc().NextBtnPressed();
    engine->step();
    // Truck 3 is locked, so Continue must not save it as the choice.
    EXPECT_EQ(state().getInt("SelectedVehicle"), 0);
    // The panels are numbered from one: truck 3 opens Truck04, truck 0 opens Truck01.
    EXPECT_TRUE(shown("MenuCanvas/Truck04_TexturePanel"));
    EXPECT_FALSE(shown("MenuCanvas/Truck01_TexturePanel"));
    // The chosen truck's name stays on its label while another is shown.
    EXPECT_EQ(text(kVs + "/Chosen/Name"), "Hauler");
    // An unlocked one is stored.
    showTruck(0);
    vc().NextBtnPressed();
    engine->step();
    EXPECT_TRUE(shown("MenuCanvas/Truck01_TexturePanel"));
    // Opening one truck's panel has to close the one left open by the earlier press.
    EXPECT_FALSE(shown("MenuCanvas/Truck04_TexturePanel"));
}

TEST_F(Showroom, BarsApproachTheShownTrucksRatings) {
    open();
    showTruck(3);
    // The bars ease towards their values, so they get another 180 frames and are compared with a
    // tolerance; the total is a whole number and must match exactly.
    seconds(3);
    const auto& specs = *vc().GetSeletedVehicleSpecifications();
    EXPECT_NEAR(vc().Speed->value, specs.Speed, 0.05f);
    EXPECT_NEAR(vc().Nos->value, specs.Nos, 0.05f);
    EXPECT_EQ(text(kVs + "/Info/Total"), std::to_string(specs.totalPoints));
}

TEST_F(Showroom, RatingsAddUpTruncatedTowardZero) {
    loadText(
        R"({"name": "Specs", "objects": [{"name": "Truck", "components": [{"type": "VehicleSpecifications",
        "fields": {"Speed": 7.5, "Acceleration": 8, "Power": 6.4, "Brakes": 9, "Nos": 5}}]}]})");
    // 7.5 + 8 + 6.4 + 9 + 5 is 35.9, which is cut to 35; rounding would give 36.
    EXPECT_EQ(component<VehicleSpecifications>("Truck").totalPoints, 35);
}

TEST_F(Showroom, ATruckLockFollowsItsStoredKeyAndItsPrice) {
    // The key is the prefix followed by the id, here "Truck" and 7. It has to be stored before the
    // scene loads, because the lock reads it as it starts.
    state().setInt("Truck7", 1);
    loadText(R"({"name": "Locks", "objects": [
        {"name": "Bought", "components": [{"type": "VehicleLockController",
            "fields": {"price": 900, "islocked": true, "prefix": "Truck", "id": 7}}]},
        {"name": "Priced", "components": [{"type": "VehicleLockController", "fields": {"price": 900, "id": 8}}]},
        {"name": "Free", "components": [{"type": "VehicleLockController", "fields": {"islocked": true, "id": 9}}]}]})");
    // The stored purchase outweighs both the price and the configured lock.
    EXPECT_FALSE(component<VehicleLockController>("Bought").islocked);
    // Nothing is configured as locked here: a price above zero without a stored purchase is enough
    // to lock it.
    EXPECT_TRUE(component<VehicleLockController>("Priced").islocked);
    EXPECT_TRUE(component<VehicleLockController>("Free").islocked) << "price 0 keeps the configured state";
}

// A small shop with one button that costs 300 coins. The lock icon starts out shown, while the
// open icon and the notice are hidden, so each change on screen comes from the click.
class CoinLockedButton : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        loadText(R"({"name": "Shop", "objects": [
            {"name": "Lock"}, {"name": "Open", "active": false}, {"name": "Short", "active": false},
            {"name": "Item", "components": [{"type": "LockController", "fields": {"buttonID": 12, "unlockCost": 300,
                "lockIcon": "/Lock", "unlockIcon": "/Open", "notEnoughCoinsPanel": "/Short"}}]}]})");
    }
    LockController& item() { return component<LockController>("Item"); }
};

TEST_F(CoinLockedButton, BuysOnceThenJustDoesItsWork) {
    state().setInt("TotalCoins", 300);
    item().OnButtonClick();
    EXPECT_EQ(state().getInt("TotalCoins"), 0);
    // The purchase is saved per button, with the button's number at the end of the key.
    EXPECT_EQ(state().getInt("ButtonStatus_12"), 1);
    EXPECT_TRUE(shown("Open"));
    EXPECT_FALSE(shown("Lock"));
    // The balance is 0 now, so this click works only because ownership is checked before the
    // price.
    item().OnButtonClick();
    EXPECT_EQ(state().getInt("TotalCoins"), 0);
    // Two clicks give two lines: the click that buys also does the button's work.
    EXPECT_EQ(count("Performing work for button ID: 12"), 2);
}

TEST_F(CoinLockedButton, OneCoinShortShowsTheNoticeAndDoesNoWork) {
    state().setInt("TotalCoins", 299);
    item().OnButtonClick();
    EXPECT_EQ(state().getInt("TotalCoins"), 299);
    EXPECT_TRUE(shown("Short"));
    // The shorter search text matches the line for whatever button number, so no work of any kind
    // has been logged.
    EXPECT_EQ(count("Performing work"), 0);
}

TEST_F(Showroom, UnlockByNumberWritesTheTrucksKey) {
    loadText(R"({"name": "U", "objects": [{"name": "U", "components": [{"type": "UnlockVehicle"}]}]})");
    // Needs neither the showroom nor any coins: it writes the same kind of key as a purchase does,
    // "Vehicle" followed by the number.
    component<UnlockVehicle>("U").UnlockVehicleWithVehicleID(3);
    EXPECT_EQ(state().getInt("Vehicle3"), 1);
}

}  // namespace
}  // namespace hw::test
