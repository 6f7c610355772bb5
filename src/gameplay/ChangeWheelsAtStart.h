#pragma once
// Puts the wheels of the item applied in the showroom on the player's truck when the level
// starts. Each truck carries one, with the truck's number for its saved key.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class ChangeableWheels;
class VehicleController;

class ChangeWheelsAtStart : public Component {
public:
    Ref<VehicleController> driveVehicle;
    Ref<ChangeableWheels> changableWheels;
    // Which truck of the showroom this is: its applied item is stored under
    // "AppliedTexture" + truckIndex.
    int truckIndex = 0;

    static constexpr int kItemsPerTruck = 3;

    void onFirstRun() override;

    // The wheel list entry of an item: 8 for the truck's second item, 9 for its third and 7
    // for its first (and for a negative number).
    static int GetWheelIndex(int unlockedTexture);
    void ChangeWheels(GameObject* wheelTemplate);
};

}  // namespace hw
