#pragma once
// The stick of the animal walk: while its object is active it writes the held arrow keys
// (or WASD) into the animal's JoystickController as x = right - left, y = up - down. When it
// is switched off the stick springs back to the centre, so the animal stops.

#include "platform/core/GameObject.h"

namespace hw {

class JoystickController;

class JoystickInput : public Component {
public:
    Ref<JoystickController> target;

    void onUpdate() override;
    void onDisabled() override;
};

}  // namespace hw
