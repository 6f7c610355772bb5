#include "platform/PlatformTypes.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/RenderTypes.h"

namespace hw {

void registerPlatformTypes() {
    registerRenderTypes();
    registerAudioTypes();
    registerAnimationTypes();
}

}  // namespace hw
