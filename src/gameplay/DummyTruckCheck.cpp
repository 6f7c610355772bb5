/*
 * Reads the saved vehicle index at first run and switches two lists of dummy trucks to match: 0
 * shows the first list, 1 the second, 2 and 3 neither. A negative index counts as 0 for this
 * component only; the saved value is not rewritten.
 */
#include "gameplay/DummyTruckCheck.h"

#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

void DummyTruckCheck::onFirstRun() {
    vehicleNo = engine().savedState().getInt(keys::SelectedVehicle, 0);
    if (vehicleNo < 0) {
        Log::warning("DummyTruckCheck on {}: saved SelectedVehicle {} is not a vehicle index; "
                     "using vehicle 0",
                     gameObject().path(), vehicleNo);
        vehicleNo = 0;
    }
    CheckTruckModel();
}

void DummyTruckCheck::CheckTruckModel() {
    switch (vehicleNo) {
        case 0:
            SetActiveState(Trucks_01, true);
            SetActiveState(Trucks_02, false);
            break;
        case 1:
            SetActiveState(Trucks_01, false);
            SetActiveState(Trucks_02, true);
            break;
        case 2:
        case 3:
            // These vehicles have no dummy truck of their own.
            SetActiveState(Trucks_01, false);
            SetActiveState(Trucks_02, false);
            break;
        // An index of 4 or more leaves both lists as the scene has them.
        default: break;
    }
}

void DummyTruckCheck::SetActiveState(const std::vector<Ref<GameObject>>& objects, bool state) {
    for (const Ref<GameObject>& o : objects)
        if (GameObject* obj = o.get()) obj->setActive(state);
}

}  // namespace hw
