/*
 * The physics step reads the controller's speed and decides whether the tracks run, while a
 * per-frame routine moves the texture and the wheels. isMoving and trackRoutine tie the two
 * together, so one routine at most is started at a time.
 */
#include "cameras/AnimateTankChain.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace hw {

void AnimateTankChain::onPhysicsStep() {
    VehicleController* tank = tankController.get();
    if (!tank) {
        if (!warnedNoController_)
            Log::warning("AnimateTankChain on '{}': tankController is not set; the tracks stay still",
                         gameObject().path());
        warnedNoController_ = true;
        return;
    }
    // Switching the object off ends the routine; the next start check brings it back.
    if (isMoving && !isRoutineRunning(trackRoutine)) isMoving = false;
    const float speed = tank->speed();
    // Between the two thresholds neither branch applies and the current state stays: at 1.5 a
    // standing tank stays still and a rolling one keeps its tracks turning.
    if (speed > kStartSpeed && !isMoving) {
        isMoving = true;
        trackRoutine = startRoutine(MoveTracks());
    } else if (speed <= kStopSpeed && isMoving) {
        isMoving = false;
        if (!trackRoutine.isNull()) stopRoutine(trackRoutine);
        trackRoutine = {};
    }
}

Routine AnimateTankChain::MoveTracks() {
    for (;;) {
        const VehicleController* tank = tankController.get();
        // The speed is read afresh each frame, so the motion follows it between physics steps.
        // Without a controller it counts as 0 and nothing turns.
        const float speed = tank ? tank->speed() : 0.f;
        const float dt = time().deltaTime();
        if (MeshRenderer* r = chainRenderer.get()) {
            if (Material* m = r->material(0)) {
                Vec2 offset = m->mainTextureOffset();
                // At speed 10, multiplier 0.1 and a 0.02 s frame the offset grows by 0.02.
                offset.y += speed * chainSpeedMultiplier * dt;
                m->setMainTextureOffset(offset);
            }
        }
        for (const Ref<GameObject>& tire : tankTires)
            if (GameObject* t = tire.get())
                t->transform().rotate(Vec3(1, 0, 0), speed * tireRotationSpeedMultiplier * dt, Space::Self);
        co_await wait::nextFrame();
    }
}

}  // namespace hw
