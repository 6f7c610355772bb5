#pragma once
// Turns its object for ever: about its own X axis and about the world's up and forward axes,
// at `Speed` degrees per second of game time. Switched off, it stops for good.

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class RotateLoop : public Component {
public:
    float Speed = 1.f;
    bool RotateX = false;
    bool RotateY = false;
    bool RotateZ = false;

    void onFirstRun() override;
    void onDisabled() override;

private:
    Routine rotate();
    RoutineHandle routine_;
};

}  // namespace hw
