/*
 * On its first run the component takes its own copies of two lamp materials and starts an endless
 * routine that swaps their shader between lit and dark.
 */
#include "cameras/PoliceSirenEffect.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace hw {

namespace {
// Seconds each state lasts, so a full cycle takes one second.
constexpr double kHalfPeriod = 0.5;
}

void PoliceSirenEffect::onFirstRun() {
    meshRenderer = getComponent<MeshRenderer>();
    if (!meshRenderer) {
        Log::warning("PoliceSirenEffect on '{}': no MeshRenderer on the object; no siren lights",
                     gameObject().path());
        return;
    }
    // Slots count from 0, so slot 2 needs at least three materials.
    if (meshRenderer->materialCount() < 3) {
        Log::warning("PoliceSirenEffect on '{}': the renderer has {} materials, the lamps need slots 1 and 2",
                     gameObject().path(), meshRenderer->materialCount());
        return;
    }
    // Own copies, so other cars sharing the lamp materials do not flash in step.
    meshRenderer->material(1);
    meshRenderer->material(2);
    // Taken after the material() calls above, so these refer to this renderer's copies and not to
    // the shared originals.
    redMaterial = MaterialRef(meshRenderer->sharedMaterialPtr(1));
    blueMaterial = MaterialRef(meshRenderer->sharedMaterialPtr(2));
    startRoutine(Flash());
}

Routine PoliceSirenEffect::Flash() {
    for (;;) {
        // The flag holds the state set last. It starts false, so the lamps light up at once.
        const char* shader = isIlluminated ? kDarkShader : kLitShader;
        for (MaterialRef* m : {&redMaterial, &blueMaterial})
            if (Material* mat = m->get(engine())) mat->setShader(shader);
        isIlluminated = !isIlluminated;
        co_await wait::seconds(kHalfPeriod);
    }
}

}  // namespace hw
