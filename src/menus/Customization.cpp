/*
 * Runs the wheel shop of the showroom and the paint tools beside it. In the shop, opening an item
 * records it in getNo and Buybtn and tries it on the truck; buying or winning it then writes the
 * ownership flag and the applied item to the saved state, saves, and refreshes the panel. Closing
 * goes back to whatever the saved state says is applied. Item numbers run across all trucks, three
 * to a truck, so dividing by kItemsPerTruck gives the truck. The remaining components wear the
 * applied item at start, swap body textures, cycle a colour, or paint from a row of swatches.
 */
#include "menus/Customization.h"

#include <algorithm>
#include <charconv>

#include "gameplay/SavedKeys.h"
#include "menus/MainMenuScript.h"
#include "menus/MenuSupport.h"
#include "menus/Vehicles.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SavedState.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {

void setActive(const Ref<GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

void setText(const Ref<Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

// Returns a pointer to the list slot, or null when i is outside the list; the sign is tested
// before the cast, since -1 as size_t would be huge. A slot can exist and still hold an unset Ref,
// which setActive and setText then skip.
template <typename T> const Ref<T>* entry(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? &list[size_t(i)] : nullptr;
}

}  // namespace

// ---- ownCustomization ----

int ownCustomization::Coins(const SavedState& state) { return state.getInt(keys::TotalCoins, 0); }

// Changes the value in the state only; the caller has to call save() afterwards, together with its
// other changes.
void ownCustomization::setCoins(SavedState& state, int value) { state.setInt(keys::TotalCoins, value); }

// The length of TruckWheels decides which items exist. The price, label and lock lists may be
// shorter, so they are checked separately where they are used.
bool ownCustomization::validItem(int noo, const char* op) const {
    if (noo >= 0 && size_t(noo) < TruckWheels.size()) return true;
    Log::warning("Customization: {} was asked for item {}, but the panel has items 0..{}; nothing done", op,
                 noo, int(TruckWheels.size()) - 1);
    return false;
}

bool ownCustomization::owned(int noo) const {
    return engine().savedState().getInt(keys::unlockedTexture(noo), 0) == 1;
}

// The whole text must be digits. "250" gives 250; an empty text, "250 " with a trailing space or a
// number too large for int fails in from_chars or leaves ptr short of the end, and "-5" parses but
// fails the last test. coins may have been written even when the result is false, so use it only
// after true.
bool ownCustomization::price(int noo, int& coins) const {
    const std::string text = size_t(noo) < texturePrice.size() ? texturePrice[size_t(noo)] : std::string();
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, coins);
    if (ec == std::errc() && ptr == end && coins >= 0) return true;
    Log::warning("Customization: item {} has the price \"{}\", not a whole number of coins; not sold", noo,
                 text);
    return false;
}

// With the values set in the class these are items 0, 3, 6 and 9, the first of each truck. They
// are not checked against the list, so callers compare the result with its size before using it.
int ownCustomization::defaultItem(int truck) const {
    switch (truck) {
        case 0: return defMat0;
        case 1: return defMat1;
        case 2: return defMat2;
        case 3: return defMat3;
        default: return -1;
    }
}

int ownCustomization::appliedItem(int truck) const {
    if (truck < 0 || truck >= kTrucks) return -1;
    const SavedState& state = engine().savedState();
    const std::string key = keys::appliedTexture(truck);
    // An item of another truck, or one beyond the list, is no choice for this truck. The
    // showroom truck (WearAppliedItem) has reported a bad value already when the menu opened.
    const int first = truck * kItemsPerTruck;
    // Clips the truck's range to the items that exist. Truck 3 covers 9 to 11; with only 11 items
    // in the list hi becomes 11, so a stored 11 falls back to the default while 9 and 10 are
    // accepted.
    const int hi = std::min<int>(first + kItemsPerTruck, int(TruckWheels.size()));
    if (!menus::holdsInt(state, key)) return defaultItem(truck);
    const int v = state.getInt(key);
    return v >= first && v < hi ? v : defaultItem(truck);
}

void ownCustomization::showBalance() { setText(totalCoinstxt, std::to_string(Coins(engine().savedState()))); }

// Changes only what the panel holds in memory. onEnabled rebuilds these marks from the saved flags
// each time the panel is enabled.
void ownCustomization::markBought(int noo) {
    if (size_t(noo) < texturePrice.size()) texturePrice[size_t(noo)] = "0";
    if (const auto* lock = entry(lockimg, noo)) setActive(*lock, false);
    if (const auto* label = entry(PriceShow, noo)) setText(*label, " ");
}

void ownCustomization::onEnabled() {
    // A notice left up when the panel was closed lost its timer with it.
    if (isRoutineRunning(hideRoutine)) stopRoutine(hideRoutine);
    hideRoutine = {};
    setActive(NoCoin, false);
    for (int p = 0; p < int(TruckWheels.size()); ++p)
        if (owned(p)) markBought(p);
    // The panel shows the balance from the start, not only after a purchase.
    showBalance();
}

void ownCustomization::GetStartMat() {
    // The truck wears what was applied on it last, or its default item.
    const int applied = VC ? appliedItem(VC->SelectedVehicle) : -1;
    // When there is no truck or no item for it, getNo keeps its earlier value, and the next line
    // still shows that item if it exists.
    if (applied >= 0) getNo = applied;
    if (getNo >= 0 && size_t(getNo) < TruckWheels.size()) SetTheDummyTexture(getNo);
    Log::info("get no is {}", getNo);
}

void ownCustomization::OpenPanel(int noo) {
    if (!validItem(noo, "OpenPanel")) return;
    getNo = noo;
    Buybtn = noo;
    setActive(pricePanel, true);
    // Must come before CheckLockOrUnlock, which replaces this price with "PURCHASED" for a bought
    // item; the other way round, the price label would win.
    if (const auto* label = entry(PriceShow, noo); label && *label) setText(getPricetxt, (*label)->text);
    SetTheDummyTexture(noo);
    CheckLockOrUnlock();
}

// Shows an item without buying or saving anything, so it also serves for trying one on. For item
// 7, first is 7 / 3 * 3 = 6, and of items 6, 7 and 8 only 7 stays active.
void ownCustomization::SetTheDummyTexture(int noo) {
    if (!validItem(noo, "SetTheDummyTexture")) return;
    // Only this truck's items: the other trucks on their stands keep their own wheels.
    const int first = noo / kItemsPerTruck * kItemsPerTruck;
    for (int i = first; i < first + kItemsPerTruck && size_t(i) < TruckWheels.size(); ++i)
        setActive(TruckWheels[size_t(i)], i == noo);
}

void ownCustomization::CheckLockOrUnlock() {
    const bool bought = engine().savedState().getInt(keys::unlockedTexture(Buybtn), 0) == 1;
    Check = bought;
    if (!bought) Log::info("false");
    // Button 2 is shown for a bought item and the other buttons for one not bought: with bought
    // false, i = 0 gives false == false, so it is active, and i = 2 gives true == false, so it is
    // hidden.
    for (size_t i = 0; i < allThreeButton.size(); ++i) setActive(allThreeButton[i], (i == 2) == bought);
    if (bought) setText(getPricetxt, "PURCHASED");
}

// Touches the scene only. Both callers have written and saved the applied item before they get
// here.
void ownCustomization::apply(int noo) {
    SetTheDummyTexture(noo);
    Log::info("always On");
    setActive(pricePanel, false);
}

// Buys the item if needed and applies it. An unknown item, an unreadable price or too few coins
// ends the call before anything is written to the saved state, though getNo already names the
// item.
void ownCustomization::SetTheTexture(int noo) {
    if (!validItem(noo, "SetTheTexture")) return;
    SavedState& state = engine().savedState();
    getNo = noo;
    const bool alreadyOwned = owned(noo);
    int cost = 0;
    // A bought item is applied for nothing, whatever its price text says.
    if (!alreadyOwned && !price(noo, cost)) return;
    // Zero for an owned item makes the debit below harmless: a balance of 500 stays 500, while a
    // new item at 200 leaves 300. A balance equal to the price is enough and ends at 0.
    totalCoins = alreadyOwned ? 0 : cost;
    const int balance = Coins(state);
    if (!alreadyOwned && balance < totalCoins) {
        setActive(NoCoin, true);
        NotEnoughTheCoins();
        Log::info("Not valid");
        return;
    }
    // Debit, ownership and the applied item go to disk in one save, so a crash can neither
    // take the coins without the item nor give the item without the coins.
    setCoins(state, balance - totalCoins);
    showBalance();
    markBought(noo);
    state.setInt(keys::unlockedTexture(noo), 1);
    state.setInt(keys::appliedTexture(noo / kItemsPerTruck), noo);
    state.save();
    apply(noo);
}

void ownCustomization::SkinRewadAds() {
    menus::showLoadingInterstitial();
    SkinGet();
}

// Grants the item in getNo and applies it in the same way as a purchase, but leaves the coin
// balance alone.
void ownCustomization::SkinGet() {
    if (!validItem(getNo, "SkinGet")) return;
    SavedState& state = engine().savedState();
    markBought(getNo);
    state.setInt(keys::unlockedTexture(getNo), 1);
    state.setInt(keys::appliedTexture(getNo / kItemsPerTruck), getNo);
    state.save();
    apply(getNo);
}

void ownCustomization::Close() {
    // Leaving the panel puts back what the truck wears (the applied item, else its
    // default); it never buys anything, even a default item with a price.
    const int truck = VC ? VC->SelectedVehicle : -1;
    const int item = appliedItem(truck);
    if (item < 0 || size_t(item) >= TruckWheels.size()) return;
    SavedState& state = engine().savedState();
    // Records the default for a truck that has nothing stored yet. A stored value outside the
    // truck's range is left in place, although the default is what gets shown.
    if (!state.hasKey(keys::appliedTexture(truck))) state.setInt(keys::appliedTexture(truck), item);
    getNo = item;
    SetTheDummyTexture(item);
    setActive(pricePanel, false);
}

void ownCustomization::DummyWheelsOn() {
    const int truck = VC ? VC->SelectedVehicle : -1;
    if (truck < 0 || truck >= kTrucks) return;
    if (const auto* first = entry(TruckWheels, truck * kItemsPerTruck)) setActive(*first, true);
}

void ownCustomization::FailAd() {
    if (MainMenuScript::instance) setActive(MainMenuScript::instance->NotEnoughCoins_Customization, true);
    // The method is given by its name as a string, so renaming HideNEC_CustomizationScreen means
    // changing this text too.
    invoke("HideNEC_CustomizationScreen", 1.f);
}

void ownCustomization::HideNEC_CustomizationScreen() {
    if (MainMenuScript::instance) setActive(MainMenuScript::instance->NotEnoughCoins_Customization, false);
}

void ownCustomization::NotEnoughTheCoins() {
    // Each press restarts the second, so the notice stays until one second after the last.
    if (isRoutineRunning(hideRoutine)) stopRoutine(hideRoutine);
    hideRoutine = startRoutine(hideNoCoin());
}

Routine ownCustomization::hideNoCoin() {
    co_await wait::seconds(1.0);
    setActive(NoCoin, false);
    hideRoutine = {};
}

// ---- WearAppliedItem ----

void WearAppliedItem::onFirstRun() {
    const int first = truckIndex * ownCustomization::kItemsPerTruck;
    // The stored number counts across all trucks, while items holds just this truck's. For truck 2
    // with three items the range passed is 6 up to 9, and an item of 7 activates items[1].
    const int item = menus::storedIndex(engine().savedState(), keys::appliedTexture(truckIndex), first,
                                        first + int(items.size()), first, "item");
    for (size_t k = 0; k < items.size(); ++k) setActive(items[k], int(k) == item - first);
}

// ---- TruckCustomization ----

void TruckCustomization::change(const TextureRef& texture, const TextureRef& pngTexture) {
    Engine& e = engine();
    Material* target = targetMaterial.get(e);
    const std::shared_ptr<Texture>& tex = texture.shared(e);
    // Both are needed before anything changes, so the main and the png material are not left with
    // different choices when the first is missing.
    if (!target || !tex) {
        Log::info("Material or Texture not assigned!");
        return;
    }
    target->setMainTexture(tex);
    // The same texture goes into the detail slot as well, so the previous choice does not remain
    // there under the new one.
    target->setTexture(kDetailAlbedo, tex);
    if (Material* png = targetMaterial_png.get(e)) png->setMainTexture(pngTexture.shared(e));
}

void TruckCustomization::ShowNotAdScreen() {
    if (MainMenuScript::instance) setActive(MainMenuScript::instance->NoAdScreen, true);
}

// ---- ChangeBodyColor ----

std::vector<Color> ChangeBodyColor::defaultColors() {
    return {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 235.f / 255.f, 4.f / 255.f, 1},
            {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}};
}

void ChangeBodyColor::onFirstRun() {
    // Applies only to a list configured as empty; the class itself starts with eight black
    // entries, which are kept. It must run before cycle(), which divides by the size of the list.
    if (colors.empty()) colors = defaultColors();
    startRoutine(cycle());
}

Routine ChangeBodyColor::cycle() {
    // Taken once, so the list must not shrink while the routine runs. With 8 colours, a start of
    // -3 becomes (-3 + 8) % 8 = 5 and a start of 10 becomes 2.
    const int n = int(colors.size());
    // A configured start outside the list begins where it wraps to.
    currentColorIndex = ((currentColorIndex % n) + n) % n;
    for (;;) {
        // Painted before the first wait, so the starting colour appears at once. A missing
        // material skips the painting, but the index still moves on.
        if (Material* m = bodyMaterial.get(engine())) m->setColor(colors[size_t(currentColorIndex)]);
        currentColorIndex = (currentColorIndex + 1) % n;
        // A zero or negative interval steps once a frame rather than spinning in one.
        if (changeInterval > 0.f)
            co_await wait::seconds(changeInterval);
        else
            co_await wait::nextFrame();
    }
}

// ---- ColorPick ----

void ColorPick::onFirstRun() {
    GameObject& row = gameObject();
    for (size_t i = 0; i < row.childCount(); ++i) {
        if (Button* b = row.child(i)->getComponent<Button>()) {
            // The listener tests this Ref when clicked, so it does not rely on the raw pointer to
            // the component.
            Ref<ColorPick> self(this);
            // Copied into the listener, so each button keeps its own number. Children without a
            // Button are counted too, which keeps the number equal to the child position that
            // ColorSelected looks up.
            const int index = int(i);
            b->onClick.addListener([self, index] {
                if (self) self->ColorSelected(index);
            });
        }
        Log::info("Index i {}", i);
    }
}

void ColorPick::ColorSelected(int index) {
    Log::info("Color Selected Index {}", index);
    GameObject* swatch = index >= 0 ? gameObject().child(size_t(index)) : nullptr;
    if (!swatch) {
        Log::warning("ColorPick: there is no swatch {} among the {} of '{}'", index,
                     gameObject().childCount(), gameObject().path());
        return;
    }
    // A swatch without an Image paints nothing, but its name is still shown below.
    if (const Image* picture = swatch->getComponent<Image>()) {
        if (Wall) Wall->color = picture->color;
        if (Material* body = bodyMaterial.get(engine())) body->setColor(picture->color);
    }
    setText(Name, swatch->name());
}

void ColorPick::ColorSelected() { Log::info("Color Selected"); }

}  // namespace hw
