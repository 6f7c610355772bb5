/*
 * Turns the stored stick value into a ground-plane move on each update; without a mover it warns
 * once and does nothing.
 */
#include "gameplay/JoystickController.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterMover.h"

namespace hw {

void JoystickController::onUpdate() {
    CharacterMover* mover = characterController.get();
    if (!mover) {
        if (!warnedNoMover_) {
            warnedNoMover_ = true;
            Log::warning("JoystickController on {}: characterController is not set; the animal "
                         "cannot move",
                         gameObject().path());
        }
        return;
    }
    // Scaling by frame time keeps speed independent of frame rate: 5 units per second over 0.02 s
    // gives 0.1.
    const float step = moveSpeed * time().deltaTime();
    mover->move(Vec3(moveInput.x * step, 0.f, moveInput.y * step));
}

}  // namespace hw
