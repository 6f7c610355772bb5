#include "uikit/DisableOnDisable.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace hw {

void DisableOnDisable::onDisabled() {
    // A scene being unloaded (or the game closing) switches everything off on its way out;
    // switching objects on then would only run their start-up steps as they die.
    const Scene* scene = gameObject().scene();
    if (engine().isTearingDown() || (scene && scene->isUnloading())) return;
    for (const Ref<GameObject>& o : ToDisable)
        if (GameObject* g = o.get()) g->setActive(true);
}

}  // namespace hw
