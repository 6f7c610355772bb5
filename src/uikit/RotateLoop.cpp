#include "uikit/RotateLoop.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace hw {

void RotateLoop::onFirstRun() { routine_ = startRoutine(rotate()); }

void RotateLoop::onDisabled() { stopRoutine(routine_); }

Routine RotateLoop::rotate() {
    for (;;) {
        const float angle = Speed * time().deltaTime();
        // X follows the object's own tilt; Y and Z stay the world's.
        if (RotateX) transform().rotate(Vec3(1.f, 0.f, 0.f), angle, Space::Self);
        if (RotateY) transform().rotate(Vec3(0.f, 1.f, 0.f), angle, Space::World);
        if (RotateZ) transform().rotate(Vec3(0.f, 0.f, 1.f), angle, Space::World);
        co_await wait::nextFrame();
    }
}

}  // namespace hw
