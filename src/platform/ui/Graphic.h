#pragma once
// Something the UI draws: a colour, and whether it takes part in click hit tests.

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"

namespace hw {

class Graphic : public Component {
public:
    Color color = Color::white();
    // Clicks that land on it stop here (and go to the control it belongs to); off lets them
    // pass to whatever lies below. An invisible graphic still catches clicks.
    bool raycastTarget = true;
};

}  // namespace hw
