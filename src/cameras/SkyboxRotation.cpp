/*
 * Adds up a turn from frame time and writes it to the scene's sky material each update, warning
 * once while there is none.
 */
#include "cameras/SkyboxRotation.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSettings.h"

namespace hw {

void SkyboxRotation::onFirstRun() { angle_ = 0.f; }

void SkyboxRotation::onUpdate() {
    // Grows before the sky is looked up, so a sky that appears later starts at the turn it would
    // have reached by then.
    angle_ += rotationSpeed * time().deltaTime();
    Material* sky = engine().system<RenderSettings>().skybox.get();
    if (!sky) {
        if (!warnedNoSky_)
            Log::warning("SkyboxRotation on '{}': the scene has no sky material", gameObject().path());
        warnedNoSky_ = true;
        return;
    }
    sky->setFloat("_Rotation", angle_);
}

}  // namespace hw
