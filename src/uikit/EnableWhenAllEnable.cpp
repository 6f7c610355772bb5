/*
 * Waits while a filled ToCheck slot is switched off; afterwards it repeats the switching on at
 * each late update unless destroyed.
 */
#include "uikit/EnableWhenAllEnable.h"

#include "platform/core/Engine.h"

namespace hw {

void EnableWhenAllEnable::onLateUpdate() {
    for (const Ref<GameObject>& o : ToCheck)
        if (GameObject* g = o.get(); g && !g->activeSelf()) return;
    for (const Ref<GameObject>& o : ToEnable)
        if (GameObject* g = o.get()) g->setActive(true);
    if (SelfDestructAfter) engine().destroy(gameObject());
}

}  // namespace hw
