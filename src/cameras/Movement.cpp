#include "cameras/Movement.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace hw {

// Scaling by the frame time keeps the speed independent of the frame rate.
void Movement::onUpdate() {
    Transform& t = transform();
    t.setPosition(t.position() + movementVector * time().deltaTime());
}

}  // namespace hw
