#include "cameras/ToggleEmissionAndLight.h"

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

namespace hw {

void ToggleEmissionAndLight::onEnabled() {
    if (Material* m = targetMaterial.get(engine())) m->enableKeyword("_EMISSION");
    startRoutine(Toggle(run_));
}

// Switching the component off and on again must not leave two routines flipping the lamp.
// The old one is retired rather than stopped: a stopped routine's pending wait could wake
// the new routine early when it takes over the same scheduler slot.
void ToggleEmissionAndLight::onDisabled() { ++run_; }

Routine ToggleEmissionAndLight::Toggle(unsigned run) {
    while (run == run_) {
        isEmissionOn = !isEmissionOn;
        if (Material* m = targetMaterial.get(engine()))
            m->setColor("_EmissionColor", isEmissionOn ? Color{1, 0, 0, 1} : Color::white());
        if (GameObject* light = pointLight.get()) light->setActive(isEmissionOn);
        co_await wait::seconds(1.0);
    }
}

}  // namespace hw
