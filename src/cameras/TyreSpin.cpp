/*
 * Turns the object by weights times speed times frame time: weights (1, 0, 0) at speed 50 give 50
 * degrees a second about its own x.
 */
#include "cameras/TyreSpin.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace hw {

void TyreSpin::onLateUpdate() { transform().rotate(Vec3(x, y, z) * speed * time().deltaTime(), Space::Self); }

}  // namespace hw
