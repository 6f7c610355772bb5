#pragma once
// A lever that swings while the player's vehicle is inside its trigger volume and swings back
// when it leaves, easing toward its target every frame.

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"

namespace hw {

class LeverRotation : public Component {
public:
    Ref<GameObject> lever;
    float rotationAngle = 90.f;
    float rotationSpeed = 5.f;
    Quat initialRotation{1.f, 0.f, 0.f, 0.f};
    Quat targetRotation{1.f, 0.f, 0.f, 0.f};
    bool rotating = false;

    void onFirstRun() override;
    void onUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    bool warnedNoLever_ = false;
};

}  // namespace hw
