/*
 * Polls the toggle and calls setActive() only on a target whose state disagrees, so frames without
 * a change switch nothing. Either target may be left empty.
 */
#include "uikit/TogleHandler.h"

#include "platform/core/Log.h"

namespace hw {

void TogleHandler::onFirstRun() {
    Tog = getComponent<Toggle>();
    if (!Tog)
        Log::error("TogleHandler on '{}': the object has no Toggle; nothing is switched",
                   gameObject().path());
}

void TogleHandler::onUpdate() {
    const Toggle* toggle = Tog.get();
    if (!toggle) return;
    if (GameObject* on = OnOn.get(); on && on->activeSelf() != toggle->isOn) on->setActive(toggle->isOn);
    // Equal states are the mismatch here, since this target shows the opposite.
    if (GameObject* off = OnOff.get(); off && off->activeSelf() == toggle->isOn)
        off->setActive(!toggle->isOn);
}

}  // namespace hw
