#include "remoteconfig/PluginManager.h"

#include "platform/core/Engine.h"

namespace hw {

void PluginManager::onCreated() {
    // Settings are validated when the scene file is loaded: there is no editor here.
    OnValidate();
    if (!gameObject().parent()) engine().keepAcrossScenes(gameObject());
}

void PluginManager::OnValidate() {
    for (GameObject* child : gameObject().children()) {
        if (child->name() == kPluginCanvas) {
            child->setSiblingIndex(static_cast<int>(gameObject().childCount()) - 1);
            return;
        }
    }
}

}  // namespace hw
