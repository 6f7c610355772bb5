/*
 * On first enabling, reads the saved vehicle index, picks the matching template and instantiates
 * it under this object.
 */
#include "gameplay/StandInTruck.h"

#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SavedState.h"

namespace hw {

void StandInTruck::onEnabled() {
    if (done_) return;
    done_ = true;
    const int count = static_cast<int>(looks.size());
    if (count == 0) {
        Log::error("StandInTruck: '{}' has no truck looks assigned", gameObject().path());
        return;
    }
    int truck = engine().savedState().getInt(keys::SelectedVehicle, 0);
    // With 5 looks, a saved index of 7 falls back to 0, as does an empty slot. Slot 0 may itself
    // be empty, hence the second check below.
    if (truck < 0 || truck >= count || !looks[static_cast<size_t>(truck)]) {
        Log::warning("StandInTruck: '{}' has no look for truck {} ({} looks); showing truck 0",
                     gameObject().path(), truck, count);
        truck = 0;
    }
    const GameObject* look = looks[static_cast<size_t>(truck)].get();
    if (!look) {
        Log::error("StandInTruck: the look of truck 0 is missing on '{}'", gameObject().path());
        return;
    }
    GameObject& copy = engine().instantiate(*look, &gameObject());
    copy.transform().setLocalPosition(Vec3(0));
    copy.transform().setLocalRotation(glm::identity<Quat>());
    // The templates are inactive, so the copy is switched on, after it has been placed.
    copy.setActive(true);
}

}  // namespace hw
