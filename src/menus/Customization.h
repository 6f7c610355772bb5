#pragma once
// The chosen truck's customization panel: an item shop (wheel sets, three per truck) whose
// items are tried on the showroom truck, bought with coins or won through an advert and then
// applied; the body textures of the truck's paint; a body colour cycling through a list; and
// a row of colour swatches that paints a preview.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/AssetRefs.h"

namespace hw {

class Image;
class SavedState;
class Text;
class VehiclesController;

// The item shop of one truck's customization panel. Item indices are shared by all trucks:
// truck t owns items 3t, 3t + 1 and 3t + 2. "UnlockedTexture" + item is 1 once the item is
// bought; "AppliedTexture" + truck holds the item applied on that truck, which the gameplay
// truck puts on (ChangeWheelsAtStart).
class ownCustomization : public Component {
public:
    static constexpr int kItemsPerTruck = 3;
    static constexpr int kTrucks = 4;

    std::vector<std::string> texturePrice;
    std::vector<Ref<Text>> PriceShow;
    std::vector<Ref<GameObject>> lockimg;
    std::vector<Ref<GameObject>> TruckWheels;
    int totalCoins = 0;
    Ref<GameObject> NoCoin;
    RoutineHandle hideRoutine;
    Ref<Text> totalCoinstxt;
    Ref<GameObject> pricePanel;
    Ref<Text> getPricetxt;
    int getNo = 0;
    int Buybtn = 0;
    std::vector<Ref<GameObject>> allThreeButton;
    bool Check = false;
    int defMat0 = 0, defMat1 = 3, defMat2 = 6, defMat3 = 9;
    Ref<VehiclesController> VC;

    // The balance "TotalCoins" (0 when absent).
    static int Coins(const SavedState& state);
    static void setCoins(SavedState& state, int value);

    void onEnabled() override;
    void onFirstRun() override { GetStartMat(); }

    void OpenPanel(int noo);
    void SetTheDummyTexture(int noo);
    void CheckLockOrUnlock();
    void SetTheTexture(int noo);
    void SetOnButnTexture() { SetTheTexture(Buybtn); }
    void SkinRewadAds();
    void SkinGet();
    void Close();
    void DummyWheelsOn();
    void GetStartMat();
    void FailAd();
    void HideNEC_CustomizationScreen();
    // Keeps NoCoin up for one more second from now.
    void NotEnoughTheCoins();

    // The item applied on `truck`: the stored one when it is one of the truck's items, else
    // the truck's default item; -1 for a truck index outside 0..3.
    int appliedItem(int truck) const;
    int defaultItem(int truck) const;

private:
    bool validItem(int noo, const char* op) const;
    bool owned(int noo) const;
    // The price of `noo` as a whole number of coins; false (with a log line) when its text is
    // not one.
    bool price(int noo, int& coins) const;
    // Marks `noo` bought in the panel (price "0", blank label, no lock picture).
    void markBought(int noo);
    // Shows `noo` on the truck, remembers it as applied and closes the price dialog.
    void apply(int noo);
    void showBalance();
    Routine hideNoCoin();
};

// A showroom truck wears the item applied on it from the moment the menu opens, before its
// customization panel is ever shown.
class WearAppliedItem : public Component {
public:
    int truckIndex = 0;
    // The truck's items in order: items 3t, 3t + 1 and 3t + 2.
    std::vector<Ref<GameObject>> items;

    void onFirstRun() override;
};

// Switches the truck body between three textures.
class TruckCustomization : public Component {
public:
    MaterialRef targetMaterial, targetMaterial_png;
    TextureRef newTexture01, newTexture02, newTexture03;
    TextureRef newTexture01_png, newTexture02_png, newTexture03_png;

    void ChangeMaterialTexture01() { change(newTexture01, newTexture01_png); }
    void ChangeMaterialTexture02() { change(newTexture02, newTexture02_png); }
    void ChangeMaterialTexture03() { change(newTexture03, newTexture03_png); }
    // Advert buttons of the textures: wired in the scene, with no work of their own.
    void ChangeMaterialTexture01_WatchAd() {}
    void ChangeMaterialTexture02_WatchAd() {}
    void ChangeMaterialTexture03_WatchAd() {}
    void ShowNotAdScreen();

    static constexpr const char* kDetailAlbedo = "_DetailAlbedoMap";

private:
    void change(const TextureRef& texture, const TextureRef& pngTexture);
};

// Cycles a body material through a list of colours, one step every changeInterval seconds.
class ChangeBodyColor : public Component {
public:
    MaterialRef bodyMaterial;
    std::vector<Color> colors = std::vector<Color>(8, Color{0.f, 0.f, 0.f, 1.f});
    float changeInterval = 1.f;
    int currentColorIndex = 0;

    // Red, blue, green, yellow, cyan, magenta, white, grey: what an empty list is filled with.
    static std::vector<Color> defaultColors();

    void onFirstRun() override;

private:
    Routine cycle();
};

// A row of colour swatches (the object's children): pressing one paints Wall (and the body
// material, when one is set) in its colour and shows its name.
class ColorPick : public Component {
public:
    Ref<Image> Wall;
    Ref<Text> Name;
    // When set, the chosen colour paints this material too (the truck's body).
    MaterialRef bodyMaterial;

    void onFirstRun() override;
    void ColorSelected(int index);
    void ColorSelected();
};

}  // namespace hw
