#pragma once
// Shows the cutscene's dummy trucks that match the vehicle the player chose.

#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class DummyTruckCheck : public Component {
public:
    std::vector<Ref<GameObject>> Trucks_01;
    std::vector<Ref<GameObject>> Trucks_02;
    int vehicleNo = 0;

    void onFirstRun() override;

    void CheckTruckModel();
    // Empty entries are skipped.
    void SetActiveState(const std::vector<Ref<GameObject>>& objects, bool state);
};

}  // namespace hw
