#pragma once
// Walks the animal on the ground plane by the on-screen stick: x sideways, y forward, at
// moveSpeed units per second at full deflection. The stick control writes moveInput.

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"

namespace hw {

class CharacterMover;

class JoystickController : public Component {
public:
    Ref<CharacterMover> characterController;
    float moveSpeed = 5.f;
    Vec2 moveInput{0.f};

    void onUpdate() override;

private:
    bool warnedNoMover_ = false;
};

}  // namespace hw
