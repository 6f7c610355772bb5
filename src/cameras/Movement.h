#pragma once
// Moves a prop at a constant world velocity.

#include "platform/core/GameObject.h"

namespace hw {

class Movement : public Component {
public:
    // Units per second.
    Vec3 movementVector{0.f};

    void onUpdate() override;
};

}  // namespace hw
