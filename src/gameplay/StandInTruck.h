#pragma once
// A parked copy of the player's truck for the cutscenes and loading shots that put the real
// one away: the first time it is switched on it copies the look of the truck the player chose
// (body, cab, paint and wheels, no physics) from a set of look-only templates.

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class StandInTruck : public Component {
public:
    // One inactive template per truck, in the order of the vehicle list.
    std::vector<Ref<GameObject>> looks;

    void onEnabled() override;

private:
    bool done_ = false;  // copied, or found nothing to copy: either way once
};

}  // namespace hw
