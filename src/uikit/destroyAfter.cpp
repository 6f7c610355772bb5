#include "uikit/destroyAfter.h"

#include "platform/core/Engine.h"

namespace hw {

void destroyAfter::onUpdate() {
    timer += time().deltaTime();
    if (timer >= destroyTime) engine().destroy(gameObject());
}

}  // namespace hw
