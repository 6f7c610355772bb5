#pragma once
// A tank's tracks and road wheels: while the tank moves, the track texture scrolls and the
// wheels turn with its speed. Starting needs more than 2 km/h, stopping 1 km/h or less, so a
// speed wavering in between does not flicker the tracks on and off.

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class MeshRenderer;
class VehicleController;

class AnimateTankChain : public Component {
public:
    Ref<VehicleController> tankController;
    Ref<MeshRenderer> chainRenderer;
    std::vector<Ref<GameObject>> tankTires;
    float chainSpeedMultiplier = 0.1f;
    float tireRotationSpeedMultiplier = 20.f;
    RoutineHandle trackRoutine;
    bool isMoving = false;

    static constexpr float kStartSpeed = 2.f;
    static constexpr float kStopSpeed = 1.f;

    void onPhysicsStep() override;

private:
    Routine MoveTracks();
    bool warnedNoController_ = false;
};

}  // namespace hw
