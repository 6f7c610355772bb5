#pragma once
// The vehicle showroom: the trucks on their stands, the camera gliding between them, each
// truck's name, drive type and ratings, and a locked truck's price with its buy and
// watch-advert buttons; plus the per-truck lock and ratings, a generic coin-locked button
// and an operation that marks a truck unlocked by number.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenRunner.h"

namespace hw {

class AudioSource;
class OrbitCamera;
class Slider;
class Text;
class VehiclesController;

class VehicleSpecifications : public Component {
public:
    float Speed = 0.f, Brakes = 0.f, Power = 0.f, Acceleration = 0.f, Nos = 0.f;
    std::string DriveTerrain;
    std::string Name;
    int totalPoints = 0;
    Ref<GameObject> Particles;

    void onCreated() override;
};

class VehicleLockController : public Component {
public:
    int price = 0;
    bool islocked = false;
    int totalCoins = 0;
    int id = 0;
    std::string prefix = "Vehicle";
    Ref<VehiclesController> VC;

    void onCreated() override { Unlock(); }
    void onEnabled() override { Unlock(); }

    void Unlock();
    void Purchase();
    void PurchaseThroughAd();
    void ShowVSButons();
    void PlaneSound() {}

    std::string key() const;
    bool owned() const;
};

class VehiclesController : public Component {
public:
    std::vector<Ref<GameObject>> Vehicles;
    std::vector<Ref<GameObject>> VehiclesCamPos;
    int SelectedVehicle = 0;
    Ref<GameObject> LockIcon, PurchaseButton, CarMenu;
    Ref<Text> VehiclePrice;
    Ref<GameObject> NotEnoughCoinsDialog, VS_Buttons, NextBtn, PrevBtn;
    Ref<Slider> Speed, Brakes, Acceleration, Power, Nos;
    Ref<Text> DriveTrain, Name, TotalPointsText, NameGlobal, TotalPointsTextGlobal;
    Ref<GameObject> Truck01_TexturePanel, Truck02_TexturePanel, Truck03_TexturePanel, Truck04_TexturePanel;
    Ref<OrbitCamera> Camera;
    Ref<AudioSource> ParticleSound;

    static constexpr float kGlideSeconds = 2.f;
    static constexpr float kButtonsHiddenSeconds = 1.3f;

    void onFirstRun() override;
    void onUpdate() override;

    void NextVehicle();
    void PreviousVehicle();
    void SelectVehicle(int value);
    void SelectOrBuy();
    void PurchaseVehicle();
    void Ok_NotEnoughCoins();
    void CancelBtnPressed();
    void NextBtnPressed();
    void UnlockVehicle_WatchAd();
    void Unlock2ndVehicle();
    void BackFromVS();
    void ShowVehicleStatus();
    void ShowVehicles();
    void HideVSButons();
    void ShowVSButtons();
    void ShowNotAdScreen();
    VehicleSpecifications* GetSeletedVehicleSpecifications() const;

    VehicleLockController* lockOf(int index) const;
    // Whether the camera is still gliding to a truck.
    bool cameraMoving() const;

private:
    void show(int index);
    void MoveCamera(int index);
    void celebrate();
    int vehicleCount() const { return static_cast<int>(Vehicles.size()); }
    VehicleSpecifications* specsOf(int index) const;
    TweenHandle glide_;
    bool warnedStored_ = false;
};

// A button bought once with coins; afterwards each click does its work.
class LockController : public Component {
public:
    int buttonID = 0;
    int unlockCost = 0;
    Ref<GameObject> lockIcon, unlockIcon, notEnoughCoinsPanel;
    bool isUnlocked = false;

    void onFirstRun() override;
    void OnButtonClick();
    void UpdateButtonVisual();
    void PerformDesiredWork();
};

class UnlockVehicle : public Component {
public:
    void UnlockVehicleWithVehicleID(int levelIndex);
};

}  // namespace hw
