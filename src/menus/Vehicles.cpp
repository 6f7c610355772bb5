/*
 * Runs the truck choice: browsing, buying with coins or through an advert, and storing the pick,
 * plus buttons that are unlocked for coins. SelectedVehicle is the truck being looked at; the
 * saved index changes only in NextBtnPressed, so browsing can be abandoned. Each truck carries its
 * own lock and ratings as components, which VehiclesController finds by index and show turns into
 * icons, price and labels. Truck purchases and LockController spend the same stored coin total, so
 * each reads the balance again before charging.
 */
#include "menus/Vehicles.h"

#include <algorithm>
#include <cmath>

#include "gameplay/SavedKeys.h"
#include "menus/MainMenuScript.h"
#include "menus/MenuSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kit/OrbitCamera.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {

void setActive(const Ref<GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

void setText(const Ref<Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

}  // namespace

// ---- VehicleSpecifications ----

void VehicleSpecifications::onCreated() {
    // The ratings are added first and the sum is cut once: 70.5 + 60.4 + 50 + 40 + 30 gives 250.9,
    // hence 250. It is worked out at creation, so later changes to a rating do not reach it.
    totalPoints = static_cast<int>(std::trunc(Speed + Acceleration + Power + Brakes + Nos));
}

// ---- VehicleLockController ----

std::string VehicleLockController::key() const { return keys::vehicleLock(prefix, id); }

// Reads the store on each call, whereas islocked is a copy in memory that can lag behind it. Only
// a stored 1 counts as bought.
bool VehicleLockController::owned() const { return engine().savedState().getInt(key()) == 1; }

// Brings islocked into line with the store. A truck that is not owned and has no positive price
// keeps the islocked value it already had.
void VehicleLockController::Unlock() {
    if (owned())
        islocked = false;
    else if (price > 0)
        islocked = true;
}

// Does not compare the price with the balance; the caller must do that first, as PurchaseVehicle
// does. With 1200 coins and a price of 500, 700 is stored.
void VehicleLockController::Purchase() {
    SavedState& state = engine().savedState();
    if (owned()) {
        // Bought before (on another visit, or by the advert): paying again would take coins
        // for nothing.
        Log::info("Vehicle Lock Controller: {}{} is already bought; nothing charged", prefix, id);
        islocked = false;
        return;
    }
    totalCoins = state.getInt(keys::TotalCoins) - price;
    state.setInt(keys::TotalCoins, totalCoins);
    state.setInt(key(), 1);
    Log::info("Vehicle Lock Controller ... {}{}", prefix, id);
    islocked = false;
}

// Writes the same mark as a coin purchase but leaves the coins alone, so owned() is true
// afterwards and a later Purchase charges nothing.
void VehicleLockController::PurchaseThroughAd() {
    engine().savedState().setInt(key(), 1);
    Log::info("Vehicle Lock Controller ... {}{}", prefix, id);
    islocked = false;
}

void VehicleLockController::ShowVSButons() {
    if (VC) setActive(VC->VS_Buttons, true);
}

// ---- VehiclesController ----

VehicleLockController* VehiclesController::lockOf(int index) const {
    // Gives null for an index out of range or an empty slot, so callers test the result instead of
    // the index.
    if (index < 0 || index >= vehicleCount() || !Vehicles[size_t(index)]) return nullptr;
    return Vehicles[size_t(index)]->getComponent<VehicleLockController>();
}

VehicleSpecifications* VehiclesController::specsOf(int index) const {
    if (index < 0 || index >= vehicleCount() || !Vehicles[size_t(index)]) return nullptr;
    return Vehicles[size_t(index)]->getComponent<VehicleSpecifications>();
}

VehicleSpecifications* VehiclesController::GetSeletedVehicleSpecifications() const {
    return specsOf(SelectedVehicle);
}

void VehiclesController::onFirstRun() {
    SelectedVehicle =
        menus::storedIndex(engine().savedState(), keys::SelectedVehicle, 0, vehicleCount(), 0, "truck");
    ShowVehicleStatus();
}

// Judges by islocked, not by the store, so whoever changes ownership must update that flag before
// calling. A truck without a lock component is shown as available. An index out of range changes
// nothing, not even SelectedVehicle.
void VehiclesController::show(int index) {
    if (index < 0 || index >= vehicleCount()) return;
    setActive(NextBtn, true);
    setActive(PrevBtn, true);
    const VehicleLockController* lock = lockOf(index);
    if (lock && lock->islocked) {
        setActive(LockIcon, true);
        setActive(PurchaseButton, true);
        setActive(CarMenu, false);
        setText(VehiclePrice, std::to_string(lock->price));
    } else {
        setActive(LockIcon, false);
        setActive(PurchaseButton, false);
        setActive(CarMenu, true);
    }
    // Switches this truck on without switching the others off; MoveCamera is what brings a
    // different one into view.
    setActive(Vehicles[size_t(index)], true);
    if (const VehicleSpecifications* s = specsOf(index)) {
        setText(DriveTrain, s->DriveTerrain);
        setText(Name, s->Name);
        setText(NameGlobal, s->Name);
    }
    SelectedVehicle = index;
}

// Refreshes the panel and leaves the camera where it is, unlike ShowVehicles.
void VehiclesController::ShowVehicleStatus() { show(SelectedVehicle); }

void VehiclesController::ShowVehicles() {
    show(SelectedVehicle);
    MoveCamera(SelectedVehicle);
}

// The list of camera spots may be shorter than the list of trucks; a truck without a spot leaves
// the camera and any running glide untouched.
void VehiclesController::MoveCamera(int index) {
    if (!Camera || index < 0 || index >= static_cast<int>(VehiclesCamPos.size()) ||
        !VehiclesCamPos[size_t(index)])
        return;
    GameObject& spot = *VehiclesCamPos[size_t(index)];
    Camera->setTarget(&spot);
    auto& tweens = engine().system<TweenRunner>();
    // A new glide takes over from one still running, from wherever the camera is now;
    // otherwise both would pull it each frame and the newer would end on the wrong truck.
    tweens.kill(glide_);
    glide_ =
        tweens.moveTo(Camera->gameObject(), spot.transform().position(), kGlideSeconds, TweenSpace::Local)
            .ease(Ease::InOutSine);
}

bool VehiclesController::cameraMoving() const { return engine().system<TweenRunner>().isAlive(glide_); }

void VehiclesController::onUpdate() {
    const VehicleSpecifications* s = specsOf(SelectedVehicle);
    if (s) {
        // Each frame closes a share of the remaining gap. At 0.016 s the share is 0.064, so a bar
        // at 50 with a rating of 80 moves to 51.92. The upper limit makes a frame longer than a
        // quarter second land on the rating instead of passing it.
        const float t = std::clamp(time().deltaTime() * 4.f, 0.f, 1.f);
        auto approach = [t](const Ref<Slider>& bar, float rating) {
            if (bar) bar->setValueWithoutNotify(bar->value + (rating - bar->value) * t);
        };
        approach(Speed, s->Speed);
        approach(Brakes, s->Brakes);
        approach(Acceleration, s->Acceleration);
        approach(Power, s->Power);
        approach(Nos, s->Nos);
        setText(TotalPointsText, std::to_string(s->totalPoints));
    }
    // The chosen truck, as stored: while browsing these labels keep naming it.
    const SavedState& state = engine().savedState();
    // Read every frame, so NameGlobal returns to the stored truck after show has written the name
    // of the browsed one.
    int stored = state.getInt(keys::SelectedVehicle);
    if (stored < 0 || stored >= vehicleCount()) {
        if (!warnedStored_ && state.hasKey(keys::SelectedVehicle))
            Log::warning("Saved \"SelectedVehicle\" is {}, not one of the {} trucks; naming truck 0", stored,
                         vehicleCount());
        // Set after the first bad reading, or the warning would be logged again on every frame.
        // The stored value itself is not corrected.
        warnedStored_ = true;
        stored = 0;
    }
    if (const VehicleSpecifications* chosen = specsOf(stored)) {
        setText(NameGlobal, chosen->Name);
        setText(TotalPointsTextGlobal, std::to_string(chosen->totalPoints));
    }
}

void VehiclesController::NextVehicle() {
    // An empty list has no index to wrap to.
    if (vehicleCount() == 0) return;
    HideVSButons();
    // Wraps past the end: with four trucks, 3 is followed by 0, and PreviousVehicle goes from 0 to
    // 3.
    SelectedVehicle = SelectedVehicle + 1 >= vehicleCount() ? 0 : SelectedVehicle + 1;
    ShowVehicles();
}

void VehiclesController::PreviousVehicle() {
    if (vehicleCount() == 0) return;
    HideVSButons();
    SelectedVehicle = SelectedVehicle - 1 < 0 ? vehicleCount() - 1 : SelectedVehicle - 1;
    ShowVehicles();
}

void VehiclesController::SelectVehicle(int value) {
    if (value < 0 || value >= vehicleCount()) return;
    SelectedVehicle = value;
    ShowVehicles();
}

// Acts only on a locked truck. Choosing an unlocked one is stored by NextBtnPressed.
void VehiclesController::SelectOrBuy() {
    if (const VehicleLockController* lock = lockOf(SelectedVehicle); lock && lock->islocked)
        PurchaseVehicle();
}

// Expects the purchase to have cleared islocked already, so that show draws the truck without its
// lock and price.
void VehiclesController::celebrate() {
    show(SelectedVehicle);
    if (VehicleSpecifications* s = specsOf(SelectedVehicle)) setActive(s->Particles, true);
    if (ParticleSound) ParticleSound->Play();
}

void VehiclesController::PurchaseVehicle() {
    VehicleLockController* lock = lockOf(SelectedVehicle);
    if (!lock) return;
    // Either sign of ownership is enough to avoid a charge; the flag is then cleared and the panel
    // redrawn, in case it still showed the lock.
    if (!lock->islocked || lock->owned()) {
        Log::info("VehiclesController: truck {} is already unlocked; nothing charged", SelectedVehicle);
        lock->islocked = false;
        show(SelectedVehicle);
        return;
    }
    const int balance = engine().savedState().getInt(keys::TotalCoins);
    // Having exactly the price is enough: at 500, a balance of 500 buys and leaves 0, while 499
    // opens the dialog.
    if (balance < lock->price) {
        setActive(NotEnoughCoinsDialog, true);
        menus::showBanner(2);
        return;
    }
    lock->Purchase();
    celebrate();
}

void VehiclesController::Ok_NotEnoughCoins() {
    setActive(NotEnoughCoinsDialog, false);
    // Takes down the banner PurchaseVehicle put up with the dialog; both calls must use the same
    // number.
    menus::hideBanner(2);
}

// Leaves a locked truck by going back to the stored one; on an unlocked truck it does nothing.
void VehiclesController::CancelBtnPressed() {
    const VehicleLockController* lock = lockOf(SelectedVehicle);
    if (!lock || !lock->islocked) return;
    SelectedVehicle =
        menus::storedIndex(engine().savedState(), keys::SelectedVehicle, 0, vehicleCount(), 0, "truck");
    ShowVehicleStatus();
}

void VehiclesController::NextBtnPressed() {
    const VehicleLockController* lock = lockOf(SelectedVehicle);
    // A locked truck is not stored, so the earlier choice remains the one in use.
    if (!lock || !lock->islocked) engine().savedState().setInt(keys::SelectedVehicle, SelectedVehicle);
    const Ref<GameObject> panels[] = {Truck01_TexturePanel, Truck02_TexturePanel, Truck03_TexturePanel,
                                      Truck04_TexturePanel};
    // There are four texture panels; for a truck beyond the fourth they stay as they were.
    if (SelectedVehicle >= 0 && SelectedVehicle < 4)
        for (int i = 0; i < 4; ++i) setActive(panels[i], i == SelectedVehicle);
    menus::showLoadingInterstitial();
}

void VehiclesController::UnlockVehicle_WatchAd() {
    menus::showLoadingInterstitial();
    Unlock2ndVehicle();
}

// Despite its name, this unlocks whichever truck is being shown, not always the second.
void VehiclesController::Unlock2ndVehicle() {
    VehicleLockController* lock = lockOf(SelectedVehicle);
    if (!lock) return;
    lock->PurchaseThroughAd();
    celebrate();
}

void VehiclesController::BackFromVS() {
    if (!Camera || SelectedVehicle < 0 || SelectedVehicle >= static_cast<int>(VehiclesCamPos.size()) ||
        !VehiclesCamPos[size_t(SelectedVehicle)])
        return;
    // The glide is stopped first; otherwise it would keep moving the camera after the position is
    // set below.
    engine().system<TweenRunner>().kill(glide_);
    const Transform& spot = VehiclesCamPos[size_t(SelectedVehicle)]->transform();
    Camera->transform().setPosition(spot.position());
    Camera->transform().setRotation(spot.rotation());
}

void VehiclesController::HideVSButons() {
    setActive(VS_Buttons, false);
    // The method is given by name, so this text must match ShowVSButtons.
    invoke("ShowVSButtons", kButtonsHiddenSeconds);
}

void VehiclesController::ShowVSButtons() { setActive(VS_Buttons, true); }

void VehiclesController::ShowNotAdScreen() {
    if (MainMenuScript::instance && MainMenuScript::instance->NoAdScreen)
        MainMenuScript::instance->NoAdScreen->setActive(true);
}

// ---- LockController ----

void LockController::onFirstRun() {
    isUnlocked = engine().savedState().getInt(keys::buttonStatus(buttonID), 0) == 1;
    UpdateButtonVisual();
}

void LockController::UpdateButtonVisual() {
    setActive(lockIcon, !isUnlocked);
    setActive(unlockIcon, isUnlocked);
}

// The first click on a locked button pays and then carries straight on to the work; later clicks
// skip the charge. With 300 coins and a cost of 200, 100 remain. Too few coins end the click
// before the work is reached.
void LockController::OnButtonClick() {
    SavedState& state = engine().savedState();
    const int balance = state.getInt(keys::TotalCoins, 0);
    if (!isUnlocked) {
        if (balance < unlockCost) {
            setActive(notEnoughCoinsPanel, true);
            return;
        }
        state.setInt(keys::TotalCoins, balance - unlockCost);
        isUnlocked = true;
        // The stored mark is what onFirstRun reads, so the button is still unlocked on the next
        // visit.
        state.setInt(keys::buttonStatus(buttonID), 1);
        UpdateButtonVisual();
    }
    PerformDesiredWork();
}

void LockController::PerformDesiredWork() { Log::info("Performing work for button ID: {}", buttonID); }

// ---- UnlockVehicle ----

void UnlockVehicle::UnlockVehicleWithVehicleID(int levelIndex) {
    engine().savedState().setInt(keys::vehicle(levelIndex), 1);
}

}  // namespace hw
