#pragma once
// A list of wheel templates a vehicle can swap its tyre models for (bought wheel sets).

#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

struct ChangeableWheel {
    Ref<GameObject> wheel;  // template object, copied for every wheel
};

class ChangeableWheels : public Component {
public:
    std::vector<ChangeableWheel> wheels;

    // The template of entry `index`, or null when there is none.
    GameObject* wheelTemplate(int index) const {
        if (index < 0 || size_t(index) >= wheels.size()) return nullptr;
        return wheels[size_t(index)].wheel.get();
    }
};

}  // namespace hw
