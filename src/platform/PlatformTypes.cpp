/*
 * Runs the registration function of each platform area in turn, with no guard of its own: a second
 * call repeats them all, so each must tolerate repetition, as registerKitTypes must for
 * registerMenuTypes.
 */
#include "platform/PlatformTypes.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/kit/KitTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderTypes.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/UiTypes.h"
#include "platform/vehicle/VehicleRegistration.h"

namespace hw {

void registerPlatformTypes() {
    registerRenderTypes();
    registerAudioTypes();
    registerAnimationTypes();
    registerPhysicsTypes();
    registerVehicleTypes();
    registerTweenTypes();
    registerUiTypes();
    registerKitTypes();
}

}  // namespace hw
