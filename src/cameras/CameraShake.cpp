#include "cameras/CameraShake.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenRunner.h"

namespace hw {

void CameraShake::ShakeCamera() {
    GameObject* shaken = cameraTransform.get();
    if (!shaken) {
        Log::warning("CameraShake on '{}': cameraTransform is not set; shaking the object itself",
                     gameObject().path());
        shaken = &gameObject();
    }
    // Local space: the camera usually hangs under a rig that moves on its own.
    engine()
        .system<TweenRunner>()
        .shakePosition(*shaken, duration, strength, vibrato, randomness, true, TweenSpace::Local)
        .onComplete([] { Log::info("Shake completed"); });
}

}  // namespace hw
