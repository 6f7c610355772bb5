/*
 * Puts a truck's saved wheels on when its component first runs. The saved item number is checked
 * against the truck's own range, turned into an index in the wheel list, and that template is
 * handed to the vehicle. Missing references or a missing template are logged and leave the wheels
 * alone.
 */
#include "gameplay/ChangeWheelsAtStart.h"

#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SavedState.h"
#include "platform/vehicle/ChangeableWheels.h"
#include "platform/vehicle/VehicleController.h"

namespace hw {

int ChangeWheelsAtStart::GetWheelIndex(int unlockedTexture) {
    // Depends only on the item's place within its truck: a truck's first item has remainder 0 and
    // gives 7, the next two give 8 and 9.
    switch (unlockedTexture % kItemsPerTruck) {
        case 1: return 8;
        case 2: return 9;
        default: return 7;
    }
}

void ChangeWheelsAtStart::onFirstRun() {
    ChangeableWheels* list = changableWheels.get();
    if (!driveVehicle || !list || list->wheels.empty()) {
        Log::error("ChangeWheelsAtStart: the vehicle or the changeable wheels are not assigned on '{}'",
                   gameObject().path());
        return;
    }
    const SavedState& state = engine().savedState();
    const std::string key = keys::appliedTexture(truckIndex);
    const int first = truckIndex * kItemsPerTruck;
    int item = first;
    if (state.hasKey(key)) {
        const int stored = state.getInt(key, -1);
        // Reading with two different defaults exposes a value that cannot be read as a number: it
        // comes back as -1 and then -2, while a real one is the same both times.
        if (stored == state.getInt(key, -2) && stored >= first && stored < first + kItemsPerTruck) {
            item = stored;
        } else {
            // A value from a damaged save or another truck: the truck's own first wheels.
            Log::warning("Saved \"{}\" is not one of truck {}'s items {}..{}; putting on its first wheels",
                         key, truckIndex, first, first + kItemsPerTruck - 1);
        }
    }
    const int index = GetWheelIndex(item);
    GameObject* wheel = list->wheelTemplate(index);
    if (!wheel) {
        Log::error("ChangeWheelsAtStart: wheel index {} is invalid or its wheel template is missing ({} "
                   "entries)",
                   index, list->wheels.size());
        return;
    }
    Log::info("ChangeWheelsAtStart: truck {} puts on the wheels of item {} ('{}')", truckIndex, item,
              wheel->name());
    ChangeWheels(wheel);
}

void ChangeWheelsAtStart::ChangeWheels(GameObject* wheelTemplate) {
    if (driveVehicle) driveVehicle->changeWheels(wheelTemplate);
}

}  // namespace hw
