// The customization panels of the real MainMenu scene: buying a wheel item with an exact, a
// short and an unneeded balance, winning one through its advert, the notice of a short
// balance, leaving the panel, the other trucks' wheels, a bad price and bad stored choices,
// the showroom trucks wearing their items, the paint reaching GamePlay and the purchase kept
// on disk across runs; plus the body textures, the colour cycle and the swatches on small
// scenes.

#include <ostream>

#include "menus/Customization.h"
#include "menus/MenuFixture.h"
#include "menus/Vehicles.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Drives the menu's item shops and paint components the way a player would, by clicks or direct
// calls, then checks the saved keys, the log and which objects are shown. For the shop tests, the
// stored balance and choices go in first, openPanel() walks the menu to one truck's panel, and the
// helpers then read the shop and the showroom. Items are numbered across all trucks, three per
// truck, while the showroom counts 0 to 2 within a truck. The disk test builds its own engines,
// and the paint tests load small scenes from text.
const std::string kVs = "MenuCanvas/VehicleSelection";
constexpr int kItem1Price = 1500;

// Trucks count from 0 but panels from 01, so truck 0 gives "MenuCanvas/Truck01_TexturePanel". The
// fixed leading 0 suits trucks 0 to 8.
std::string panelOf(int truck) { return "MenuCanvas/Truck0" + std::to_string(truck + 1) + "_TexturePanel"; }

// The path in `panel` is empty until openPanel() has run, so shop() and any path built on it need
// that call first. worn() reads the showroom and does not depend on it.
class Customization : public MenuFixture {
protected:
    // The showroom, truck `truck` shown and Continue pressed: its customization panel is up.
    void openPanel(int truck = 0) {
        state().setInt("PlayerProfiles", 1);
        // Marks trucks 1 up to the wanted one as owned before the scene loads; truck 0 needs no
        // key, so openPanel(0) writes none.
        for (int t = 1; t <= truck; ++t) state().setInt("Vehicle" + std::to_string(t), 1);
        loadScene("MainMenu");
        find("MenuCanvas/MainMenu")->setActive(false);
        // Reached through its parent because the selection screen is still switched off, and
        // find() is used here for objects that are on.
        engine->find("MenuCanvas")->findChild("VehicleSelection")->setActive(true);
        frames(2);
        component<VehiclesController>(kVs).SelectVehicle(truck);
        seconds(2.2);
        ASSERT_TRUE(click(kVs + "/CarMenu/ContinueButton"));
        seconds(0.5);
        panel = panelOf(truck);
        ASSERT_TRUE(shown(panel)) << panel;
    }
    ownCustomization& shop() { return component<ownCustomization>(panel); }
    // Which of truck `truck`'s three items the showroom truck wears (-1: none, -2: several).
    int worn(int truck) {
        // Only -1 lets an index in, so a second item turns the result into -2 and a third keeps it
        // there: with all three shown, `on` goes 0, -2, -2.
        int on = -1;
        for (int k = 0; k < 3; ++k)
            if (shown("Showroom/Truck " + std::to_string(truck) + "/Items/Item " + std::to_string(k)))
                on = on == -1 ? k : -2;
        return on;
    }
    std::string panel;
};

// One purchase of item 1: the balance and ownership stored before the panel opens, then whether
// the item ends up applied and how many coins remain.
struct BuyCase {
    const char* label;
    int balance;
    bool owned;  // "UnlockedTexture1" stored 1 before
    // False stands for a refusal as a whole: the notice is up, the dialog stays open and no key is
    // written.
    bool applied;
    int balanceAfter;
};

std::ostream& operator<<(std::ostream& out, const BuyCase& c) { return out << c.label; }

class BuyItem : public Customization, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyItem, ChargesThePriceOnlyForANewItemThatTheBalanceCovers) {
    const BuyCase& c = GetParam();
    // Stored before openPanel(), since the balance, lock and price are checked as soon as the
    // panel is up.
    state().setInt("TotalCoins", c.balance);
    if (c.owned) state().setInt("UnlockedTexture1", 1);
    openPanel(0);
    EXPECT_EQ(text(panel + "/Balance/Count"), std::to_string(c.balance));
    EXPECT_EQ(shown(panel + "/Items/Item 1/Lock"), !c.owned);
    // An owned item's price label holds a single space, not an empty text, so the comparison must
    // use " ".
    EXPECT_EQ(text(panel + "/Items/Item 1/Price"), c.owned ? " " : std::to_string(kItem1Price));

    ASSERT_TRUE(click(panel + "/Items/Item 1"));
    ASSERT_TRUE(shown(panel + "/PriceDialog"));
    // Trying on changes the showroom truck before anything is paid; the saved choice is checked
    // only after the button press below.
    EXPECT_EQ(worn(0), 1) << "the item is tried on the truck while its dialog is open";
    EXPECT_EQ(shown(panel + "/PriceDialog/BuyButton"), !c.owned);
    EXPECT_EQ(shown(panel + "/PriceDialog/WatchAdButton"), !c.owned);
    EXPECT_EQ(shown(panel + "/PriceDialog/ApplyButton"), c.owned);
    EXPECT_EQ(text(panel + "/PriceDialog/Price"), c.owned ? "PURCHASED" : std::to_string(kItem1Price));

    ASSERT_TRUE(click(panel + (c.owned ? "/PriceDialog/ApplyButton" : "/PriceDialog/BuyButton")));
    EXPECT_EQ(state().getInt("TotalCoins"), c.balanceAfter);
    EXPECT_EQ(state().getInt("UnlockedTexture1"), c.applied ? 1 : 0);
    // The fallback of -1 separates a key that was never written from a stored 0, which would mean
    // the default item.
    EXPECT_EQ(state().getInt("AppliedTexture0", -1), c.applied ? 1 : -1);
    EXPECT_EQ(shown(panel + "/NoCoin"), !c.applied);
    EXPECT_EQ(count("Not valid"), c.applied ? 0 : 1);
    EXPECT_EQ(shown(panel + "/PriceDialog"), !c.applied);
    if (c.applied) {
        EXPECT_EQ(worn(0), 1);
        EXPECT_EQ(text(panel + "/Balance/Count"), std::to_string(c.balanceAfter));
        EXPECT_EQ(text(panel + "/Items/Item 1/Price"), " ");
        EXPECT_FALSE(shown(panel + "/Items/Item 1/Lock"));
        // Chosen again: applied once more, never charged again.
        ASSERT_TRUE(click(panel + "/Items/Item 1"));
        EXPECT_EQ(text(panel + "/PriceDialog/Price"), "PURCHASED");
        ASSERT_TRUE(click(panel + "/PriceDialog/ApplyButton"));
        EXPECT_EQ(state().getInt("TotalCoins"), c.balanceAfter);
    }
}

// The limit is inclusive: 1500 coins buy the item and leave 0, while 1499 are refused and stay
// 1499. With 5000 the rest is 3500, and an owned item is applied with no coins at all.
INSTANTIATE_TEST_SUITE_P(
    Balances, BuyItem,
    ::testing::Values(BuyCase{"ExactlyThePrice", kItem1Price, false, true, 0},
                      BuyCase{"OneCoinShort", kItem1Price - 1, false, false, kItem1Price - 1},
                      BuyCase{"Plenty", 5000, false, true, 5000 - kItem1Price},
                      BuyCase{"OwnedAppliedWithoutPayment", 0, true, true, 0}),
    [](const ::testing::TestParamInfo<BuyCase>& p) { return std::string(p.param.label); });

// Presses fall at 0, 0.4 and 0.8 s, so each must restart the notice's second. If the second press
// kept a timer of its own, it would hide the notice at 1.4 s and the check at 1.7 s would fail.
TEST_F(Customization, TheNoticeOfAShortBalanceStaysUntilOneSecondAfterTheLastPress) {
    state().setInt("TotalCoins", 10);
    openPanel(0);
    for (int press = 0; press < 3; ++press) {
        shop().SetTheTexture(2);
        seconds(0.4);
        EXPECT_TRUE(shown(panel + "/NoCoin")) << "after press " << press + 1;
    }
    seconds(0.5);  // 0.9 s after the third press
    EXPECT_TRUE(shown(panel + "/NoCoin"));
    // Now 1.1 s after the third press, just past the one second.
    seconds(0.2);
    EXPECT_FALSE(shown(panel + "/NoCoin"));
    EXPECT_EQ(state().getInt("TotalCoins"), 10);
    EXPECT_EQ(count("Not valid"), 3);

    // Closed while the notice is up: it does not greet the player when the panel comes back.
    shop().SetTheTexture(2);
    // Leaves while the notice's second is still running; the 2.2 s that follow outlast it, so a
    // notice still up on return would have been left switched on with the panel.
    ASSERT_TRUE(click(panel + "/BackButton"));
    seconds(2.2);
    ASSERT_TRUE(click(kVs + "/CarMenu/ContinueButton"));
    frames(2);
    ASSERT_TRUE(shown(panel));
    EXPECT_FALSE(shown(panel + "/NoCoin"));
}

// The balance of 100 is far below the item's 3000 coins, so the item can only come from the
// advert, and an unchanged 100 shows that nothing was taken.
TEST_F(Customization, TheAdvertButtonGivesTheItemWithoutCoinsAndAppliesIt) {
    state().setInt("TotalCoins", 100);
    openPanel(0);
    ASSERT_TRUE(click(panel + "/Items/Item 2"));
    ASSERT_TRUE(click(panel + "/PriceDialog/WatchAdButton"));
    // Gives the advert time to finish and hand over its reward before the keys are read.
    seconds(0.5);
    EXPECT_EQ(state().getInt("TotalCoins"), 100);
    EXPECT_EQ(state().getInt("UnlockedTexture2"), 1);
    EXPECT_EQ(state().getInt("AppliedTexture0"), 2);
    EXPECT_EQ(worn(0), 2);
    EXPECT_FALSE(shown(panel + "/PriceDialog"));
    EXPECT_FALSE(shown(panel + "/Items/Item 2/Lock"));
}

// Two exits are covered: closing the dialog must already put item 1 back on, and the Back button
// must then leave it there. Neither may write a key for an item that was only tried on.
TEST_F(Customization, LeavingPutsBackTheAppliedItemAndNeverBuysTheDefault) {
    state().setInt("TotalCoins", 1000);
    state().setInt("UnlockedTexture1", 1);
    openPanel(0);
    // A default item with a price of its own: closing must not charge it.
    shop().texturePrice[0] = "400";
    // With 1000 coins and a default priced at 400, a close that went through the buying path would
    // leave 600 and store "UnlockedTexture0"; both are checked at the end.
    ASSERT_TRUE(click(panel + "/Items/Item 1"));
    ASSERT_TRUE(click(panel + "/PriceDialog/ApplyButton"));
    ASSERT_TRUE(click(panel + "/Items/Item 2"));  // tried on, not bought
    EXPECT_EQ(worn(0), 2);
    ASSERT_TRUE(click(panel + "/PriceDialog/CloseButton"));
    EXPECT_EQ(worn(0), 1);
    EXPECT_FALSE(shown(panel + "/PriceDialog"));
    ASSERT_TRUE(click(panel + "/BackButton"));
    EXPECT_EQ(worn(0), 1);
    EXPECT_EQ(state().getInt("TotalCoins"), 1000);
    // hasKey() is stricter than reading the value, since a key stored as 0 would fail here too.
    EXPECT_FALSE(state().hasKey("UnlockedTexture0"));
    EXPECT_FALSE(state().hasKey("UnlockedTexture2"));
    EXPECT_EQ(state().getInt("AppliedTexture0"), 1);
}

// No choice is stored beforehand, so leaving has to fall back to item 0 and save it as applied,
// without treating it as a purchase.
TEST_F(Customization, LeavingWithNothingAppliedWearsTheDefaultForFree) {
    state().setInt("TotalCoins", 1000);
    openPanel(0);
    shop().texturePrice[0] = "400";
    ASSERT_TRUE(click(panel + "/Items/Item 2"));
    ASSERT_TRUE(click(panel + "/BackButton"));
    EXPECT_EQ(worn(0), 0);
    EXPECT_EQ(state().getInt("TotalCoins"), 1000);
    EXPECT_FALSE(state().hasKey("UnlockedTexture0"));
    // With -1 as the fallback, a 0 proves that the key was really written.
    EXPECT_EQ(state().getInt("AppliedTexture0", -1), 0);
}

// Truck 1 owns items 3 to 5, so its button "Item 1" stands for number 1 * 3 + 1 = 4 in the keys,
// while worn(1) reports the place within the truck, 1.
TEST_F(Customization, AnotherTrucksShopTouchesOnlyItsOwnTruck) {
    state().setInt("TotalCoins", kItem1Price);
    state().setInt("AppliedTexture0", 0);
    openPanel(1);
    // With nothing stored for truck 1, the panel starts from that truck's own default, number 3.
    EXPECT_EQ(count("get no is 3"), 1);
    ASSERT_TRUE(click(panel + "/Items/Item 1"));
    ASSERT_TRUE(click(panel + "/PriceDialog/BuyButton"));
    EXPECT_EQ(state().getInt("TotalCoins"), 0);
    EXPECT_EQ(state().getInt("UnlockedTexture4"), 1);
    EXPECT_EQ(state().getInt("AppliedTexture1"), 4);
    EXPECT_EQ(state().getInt("AppliedTexture0"), 0);
    EXPECT_EQ(worn(1), 1);
    // The other trucks must keep exactly one item on, their default; a shop that switched items
    // off across the whole list would give -1 here.
    for (int t : {0, 2, 3}) EXPECT_EQ(worn(t), 0) << "truck " << t << " lost its wheels";
    ASSERT_TRUE(click(panel + "/Items/Item 1"));
    EXPECT_EQ(text(panel + "/PriceDialog/Price"), "PURCHASED");
}

// A price is replaced on the live component and then bought with ample coins, so a refusal can
// only come from the price text. Trailing letters, a minus sign and a number too large for 32 bits
// are among the rejected forms.
TEST_F(Customization, APriceThatIsNotAWholeNumberSellsNothing) {
    state().setInt("TotalCoins", 5000);
    openPanel(0);
    for (const char* bad : {"12x", "", "-5", "99999999999"}) {
        shop().texturePrice[1] = bad;
        // The log keeps growing through the loop, so each bad price is measured against the count
        // just before it.
        const int before = count("not a whole number of coins");
        shop().SetTheTexture(1);
        EXPECT_EQ(count("not a whole number of coins"), before + 1) << bad;
        EXPECT_EQ(state().getInt("TotalCoins"), 5000) << bad;
        EXPECT_FALSE(state().hasKey("UnlockedTexture1")) << bad;
    }
    shop().SetTheTexture(12);  // beyond the list: logged, nothing done
    // The other end of the range: the valid numbers are 0 to 11, three items for each of four
    // trucks. Together with the call above this makes the two log lines expected next.
    shop().OpenPanel(-1);
    EXPECT_EQ(count("the panel has items 0..11"), 2);
    EXPECT_EQ(state().getInt("TotalCoins"), 5000);
}

// One stored choice for truck 0 and what it must lead to: the item worn and the number of
// warnings. When `text` is set a string is stored under the key and `value` is not used.
struct StoredCase {
    const char* label;
    bool text;
    int value;
    int worn;
    int warnings;
};

std::ostream& operator<<(std::ostream& out, const StoredCase& c) { return out << c.label; }

class StoredChoice : public Customization, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredChoice, TheTruckWearsAStoredItemOfItsOwnOrElseItsDefault) {
    const StoredCase& c = GetParam();
    if (c.text)
        state().setString("AppliedTexture0", "wheels");
    else
        state().setInt("AppliedTexture0", c.value);
    // The bad value has to be in the store before the scene loads, because the choice is read and
    // checked on the way to the panel.
    openPanel(0);
    EXPECT_EQ(worn(0), c.worn);
    EXPECT_EQ(count("Saved \"AppliedTexture0\""), c.warnings);
    // For truck 0 the number across all trucks equals the place within the truck, so `worn` can
    // stand for both.
    EXPECT_EQ(count("get no is " + std::to_string(c.worn)), 1);
}

// Only 2 lies in truck 0's range of 0 to 2. The value 4 is a real item but belongs to truck 1, so
// it is turned down like -1 and 40: default worn, one warning.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredChoice,
    ::testing::Values(StoredCase{"OwnItem", false, 2, 2, 0}, StoredCase{"AnotherTrucksItem", false, 4, 0, 1},
                      StoredCase{"Negative", false, -1, 0, 1}, StoredCase{"BeyondTheList", false, 40, 0, 1},
                      StoredCase{"Text", true, 0, 0, 1}),
    [](const ::testing::TestParamInfo<StoredCase>& p) { return std::string(p.param.label); });

// The notice is checked on both sides of its second, at about 0.9 s and 1.1 s after the failure.
TEST_F(Customization, TheFailedAdvertNoticeShowsForOneSecondAndTheFirstItemGoesBackOn) {
    openPanel(0);
    shop().FailAd();
    engine->step();
    EXPECT_TRUE(shown("MenuCanvas/NotEnoughCoins_Customization"));
    seconds(0.9);
    EXPECT_TRUE(shown("MenuCanvas/NotEnoughCoins_Customization"));
    seconds(0.2);
    EXPECT_FALSE(shown("MenuCanvas/NotEnoughCoins_Customization"));

    shop().SetTheDummyTexture(2);
    shop().DummyWheelsOn();  // the first item comes on; the others are left as they are
    // Two items are on at once here, for which worn(0) would give -2, so each is looked up by
    // itself.
    EXPECT_TRUE(shown("Showroom/Truck 0/Items/Item 0"));
    EXPECT_TRUE(shown("Showroom/Truck 0/Items/Item 2"));
    EXPECT_EQ(worn(1), 0);
}

// Follows the paint across a scene change: chosen on the menu panel, then read from the material
// of the cab in GamePlay.
TEST_F(Customization, ThePaintAndColourChosenInTheMenuAreOnTheDrivenTruck) {
    openPanel(0);
    ASSERT_TRUE(click(panel + "/Texture 3"));
    ASSERT_TRUE(click(panel + "/Swatches/Blue"));
    // Read from the swatch, so the test follows whatever blue the scene uses, and copied because
    // the swatch's scene is replaced by the load below.
    const Color blue = component<Image>(panel + "/Swatches/Blue").color;
    EXPECT_EQ(component<Image>(panel + "/ColourPreview").color, blue);
    EXPECT_EQ(text(panel + "/ColourName"), "Blue");
    // Stored before the load so that truck 0, the one just painted, is the truck to be driven.
    state().setInt("SelectedVehicle", 0);
    loadScene("GamePlay");
    GameObject* cab = find("Vehicles/Truck 0/Cab");
    ASSERT_NE(cab, nullptr);
    const MeshRenderer* renderer = cab->getComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const Material* paint = renderer->sharedMaterial(0);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->name(), "TruckPaint0");
    EXPECT_EQ(paint->mainTexture(), engine->system<MaterialLibrary>().findTexture("PaintCamo"));
    EXPECT_EQ(paint->color(), blue);
}

// No panel is opened, so the items must come on from the stored keys alone. Number 7 belongs to
// truck 2 and is its item 7 - 6 = 1; truck 3's 40 is out of range and gives its default.
TEST_F(Customization, EveryShowroomTruckWearsItsAppliedItemFromTheStart) {
    state().setInt("PlayerProfiles", 1);
    state().setInt("AppliedTexture0", 2);
    state().setInt("AppliedTexture2", 7);
    state().setInt("AppliedTexture3", 40);
    loadScene("MainMenu");
    EXPECT_EQ(worn(0), 2);
    EXPECT_EQ(worn(1), 0);
    EXPECT_EQ(worn(2), 1);
    EXPECT_EQ(worn(3), 0);
    EXPECT_EQ(count("Saved \"AppliedTexture3\" is 40"), 1);
    // The shorter text matches a warning for any truck, so a total of 1 shows that the valid
    // choices and truck 1's absent key raised none.
    EXPECT_EQ(count("Saved \"AppliedTexture"), 1);
}

// Two engines run one after the other on the same directory: the first buys, a separate reader
// looks at the files while it is still running, and the second must start with the item owned and
// worn.
TEST(CustomizationOnDisk, APurchaseIsOnDiskAtOnceAndKeptForTheNextRun) {
    app::registerAllTypes();
    // Declared before the engines so that it is destroyed after them and the directory outlives
    // both.
    TempDir dir;
    auto config = [&] {
        EngineConfig cfg = headlessConfig();
        cfg.persistState = true;
        cfg.dataDir = dir.path();
        return cfg;
    };
    // Shared by both runs, so it stores nothing about coins or items; what the second run shows of
    // them has to come from disk.
    auto toPanel = [](Engine& e) {
        e.savedState().setInt("PlayerProfiles", 1);
        app::loadBuildList(e);
        ASSERT_TRUE(e.scenes().load("MainMenu"));
        e.runFrames(3);
        e.find("MenuCanvas/MainMenu")->setActive(false);
        GameObject* vs = e.find("MenuCanvas")->findChild("VehicleSelection");
        vs->setActive(true);
        e.runFrames(2);
        // Called on the component itself, as this test has no fixture to click with.
        test::require<VehiclesController>(*vs).NextBtnPressed();
        vs->setActive(false);
        e.runFrames(30);
    };
    {
        Engine first(config());
        first.savedState().setInt("TotalCoins", 5000);
        toPanel(first);
        auto* shop = first.find(panelOf(0))->getComponent<ownCustomization>();
        ASSERT_NE(shop, nullptr);
        // Item 2 costs 3000, so 5000 coins drop to 2000. No frame is stepped before the files are
        // read, so a save put off to a later frame or to shutdown would fail.
        shop->SetTheTexture(2);
        // Before any further frame: the debit and the item went to disk together.
        SavedState disk;
        ASSERT_TRUE(disk.open(dir.path()));
        EXPECT_EQ(disk.getInt("TotalCoins"), 2000);
        EXPECT_EQ(disk.getInt("UnlockedTexture2"), 1);
        EXPECT_EQ(disk.getInt("AppliedTexture0"), 2);
    }
    // Created after the block above has closed the first engine, so the two never hold the
    // directory at the same time.
    Engine second(config());
    toPanel(second);
    EXPECT_EQ(second.savedState().getInt("TotalCoins"), 2000);
    GameObject* price = second.find(panelOf(0) + "/Items/Item 2/Price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(test::require<Text>(*price).text, " ");
    // find() is expected to give null for an object that is switched off, so null means a hidden
    // lock here and an item not worn below.
    EXPECT_EQ(second.find(panelOf(0) + "/Items/Item 2/Lock"), nullptr);
    EXPECT_NE(second.find("Showroom/Truck 0/Items/Item 2"), nullptr);
    EXPECT_EQ(second.find("Showroom/Truck 0/Items/Item 0"), nullptr);
    auto* shop = second.find(panelOf(0))->getComponent<ownCustomization>();
    shop->OpenPanel(2);
    EXPECT_EQ(test::require<Text>(second, panelOf(0) + "/PriceDialog/Price").text, "PURCHASED");
}

// ---- body textures, colour cycle and swatches on small scenes ----

class PaintShop : public MenuFixture {
protected:
    // Looks the material up by the same name the scene text gives the components, so the tests see
    // what those components wrote.
    Material& material(const std::string& name) { return *engine->system<MaterialLibrary>().resolve(name); }
};

// Only the second texture has a decal of its own, so the other two must clear it. "Unwired" shares
// the body material but has just the first texture, for the missing texture case.
const char* kTextureScene = R"({"name": "Paint", "objects": [
  {"name": "Shop", "components": [{"type": "TruckCustomization", "fields": {
     "targetMaterial": "TestBody", "targetMaterial_png": "TestDecal",
     "newTexture01": "PaintPlain", "newTexture02": "PaintStripes", "newTexture03": "PaintCamo",
     "newTexture02_png": "PaintCamo"}}]},
  {"name": "Unwired", "components": [{"type": "TruckCustomization", "fields": {
     "targetMaterial": "TestBody", "newTexture01": "PaintPlain"}}]}]})";

TEST_F(PaintShop, EachTextureButtonPutsItsTextureOnTheBody) {
    loadText(kTextureScene);
    auto& shop = component<TruckCustomization>("Shop");
    MaterialLibrary& lib = engine->system<MaterialLibrary>();
    struct Case {
        // A pointer to the member function lets one loop run the three buttons' handlers.
        void (TruckCustomization::*op)();
        const char* texture;
        const char* decal;  // null: the decal's texture is cleared
    };
    // The order matters: 02 goes first and sets the decal, so the null expected after 03 shows
    // that it was cleared. Starting with 01 or 03 would prove nothing about clearing.
    for (const Case& c : {Case{&TruckCustomization::ChangeMaterialTexture02, "PaintStripes", "PaintCamo"},
                          Case{&TruckCustomization::ChangeMaterialTexture03, "PaintCamo", nullptr},
                          Case{&TruckCustomization::ChangeMaterialTexture01, "PaintPlain", nullptr}}) {
        (shop.*c.op)();
        EXPECT_EQ(material("TestBody").mainTexture(), lib.findTexture(c.texture)) << c.texture;
        // The texture must reach the detail slot as well as the main one.
        EXPECT_EQ(material("TestBody").getTexture(TruckCustomization::kDetailAlbedo),
                  lib.findTexture(c.texture));
        EXPECT_EQ(material("TestDecal").mainTexture(), c.decal ? lib.findTexture(c.decal) : nullptr)
            << c.texture;
    }
    EXPECT_EQ(count("Material or Texture not assigned!"), 0);
}

TEST_F(PaintShop, AMissingTextureChangesNothing) {
    loadText(kTextureScene);
    auto& unwired = component<TruckCustomization>("Unwired");
    // The one wired texture is applied first, so `before` is a real texture and a later call that
    // cleared it would be noticed.
    unwired.ChangeMaterialTexture01();
    const auto before = material("TestBody").mainTexture();
    unwired.ChangeMaterialTexture02();
    unwired.ChangeMaterialTexture03();
    EXPECT_EQ(material("TestBody").mainTexture(), before);
    // One line for each of the two calls without a texture; the wired call adds none.
    EXPECT_EQ(count("Material or Texture not assigned!"), 2);
}

TEST_F(PaintShop, AnEmptyColourListCyclesTheEightColoursOneStepPerInterval) {
    loadText(R"({"name": "Colours", "objects": [{"name": "Sign", "components": [
        {"type": "ChangeBodyColor", "fields": {"bodyMaterial": "TestSign", "colors": [], "changeInterval": 0.5}}]}]})");
    std::vector<Color> expected = ChangeBodyColor::defaultColors();
    // Eight colours plus the first again make nine checks, so the last one, at step 8, covers the
    // wrap from index 7 to 0.
    expected.push_back(expected[0]);  // and round again
    ASSERT_EQ(expected.size(), 9u);
    EXPECT_EQ(expected[3], (Color{1.f, 235.f / 255.f, 4.f / 255.f, 1.f}));
    for (size_t i = 0; i < expected.size(); ++i) {
        // Checked before waiting: step 0 is the colour right after the load, and step i the one
        // after i intervals of 0.5 s.
        EXPECT_EQ(material("TestSign").color(), expected[i]) << "step " << i;
        seconds(0.5);
    }
}

// Starts at index 1, so the second colour shows at once and the next step must wrap to index 0. No
// interval is given, and the list is expected to move once a second.
TEST_F(PaintShop, AConfiguredColourListIsUsedAsItIs) {
    loadText(R"({"name": "Colours", "objects": [{"name": "Sign", "components": [
        {"type": "ChangeBodyColor", "fields": {"bodyMaterial": "TestSign", "colors": [[0.1, 0.2, 0.3, 1], [0.9, 0.8, 0.7, 1]],
         "currentColorIndex": 1}}]}]})");
    EXPECT_EQ(material("TestSign").color(), (Color{0.9f, 0.8f, 0.7f, 1.f}));
    seconds(1.0);
    EXPECT_EQ(material("TestSign").color(), (Color{0.1f, 0.2f, 0.3f, 1.f}));
    seconds(1.0);
    EXPECT_EQ(material("TestSign").color(), (Color{0.9f, 0.8f, 0.7f, 1.f}));
}

// Swatches are numbered by their order under Row: Red 0, Teal 1, Gold 2. The name shown is the
// clicked object's own name, and the colour comes from its Image.
TEST_F(PaintShop, ASwatchPaintsThePreviewAndNamesItsColour) {
    loadText(
        R"({"name": "Swatches", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Preview", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 300]}},
                                           {"type": "Image"}]},
        {"name": "ColourName", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 200]}},
                                              {"type": "Text"}]},
        {"name": "Row", "components": [{"type": "RectTransform"},
            {"type": "ColorPick", "fields": {"Wall": "/Canvas/Preview", "Name": "/Canvas/ColourName",
                                             "bodyMaterial": "TestBody"}}], "children": [
          {"name": "Red", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [-200, 0]}},
             {"type": "Image", "fields": {"color": [1, 0, 0, 1]}}, {"type": "Button"}]},
          {"name": "Teal", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 0]}},
             {"type": "Image", "fields": {"color": [0, 0.5, 0.5, 1]}}, {"type": "Button"}]},
          {"name": "Gold", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [200, 0]}},
             {"type": "Image", "fields": {"color": [1, 0.8, 0.1, 1]}}, {"type": "Button"}]}]}]}]})");
    frames(1);
    // One line per swatch by the first frame; a count of 2 would mean that the row was set up
    // twice.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(count("Index i " + std::to_string(i)), 1);
    ASSERT_TRUE(click("Canvas/Row/Teal"));
    EXPECT_EQ(component<Image>("Canvas/Preview").color, (Color{0.f, 0.5f, 0.5f, 1.f}));
    EXPECT_EQ(material("TestBody").color(), (Color{0.f, 0.5f, 0.5f, 1.f})) << "the body takes the colour too";
    EXPECT_EQ(text("Canvas/ColourName"), "Teal");
    EXPECT_EQ(count("Color Selected Index 1"), 1);
    ASSERT_TRUE(click("Canvas/Row/Gold"));
    EXPECT_EQ(text("Canvas/ColourName"), "Gold");
    // Past the last index, 2: the call is logged and the label keeps the earlier choice.
    component<ColorPick>("Canvas/Row").ColorSelected(7);
    EXPECT_EQ(text("Canvas/ColourName"), "Gold");
    EXPECT_EQ(count("there is no swatch 7"), 1);
}

}  // namespace
}  // namespace hw::test
