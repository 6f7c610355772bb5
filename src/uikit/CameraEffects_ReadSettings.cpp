/*
 * Looks the effects component up once but rereads the saved setting every late update, so a change
 * during play also takes effect.
 */
#include "uikit/CameraEffects_ReadSettings.h"

#include "platform/core/Engine.h"

namespace hw {

void CameraEffects_ReadSettings::onFirstRun() { CameraEffects = getComponent<PostProcessing>(); }

void CameraEffects_ReadSettings::onLateUpdate() {
    if (engine().savedState().getInt(kDontUseCameraEffects, 0) != 1) return;
    if (PostProcessing* effects = CameraEffects.get(); effects && effects->enabled())
        effects->setEnabled(false);
}

}  // namespace hw
