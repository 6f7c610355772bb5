#pragma once
// Turns the scene's sky slowly: writes a growing angle to the sky material's "_Rotation".

#include "platform/core/GameObject.h"

namespace hw {

class SkyboxRotation : public Component {
public:
    // Degrees per second.
    float rotationSpeed = 5.f;

    void onFirstRun() override;
    void onUpdate() override;

private:
    // Not wrapped: the sky shader takes any angle.
    float angle_ = 0.f;
    bool warnedNoSky_ = false;
};

}  // namespace hw
