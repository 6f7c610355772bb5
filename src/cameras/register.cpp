// Registers the follow camera, the camera shakes and the ambient components for scene files.

#include "cameras/register.h"

#include "cameras/AnimateMaterialOffset.h"
#include "cameras/AnimateTankChain.h"
#include "cameras/CameraShake.h"
#include "cameras/CameraShaking.h"
#include "cameras/FollowCamera.h"
#include "cameras/LookAtTarget.h"
#include "cameras/MarketAmbience.h"
#include "cameras/Movement.h"
#include "cameras/MusicController.h"
#include "cameras/PoliceSirenEffect.h"
#include "cameras/RandomAnimalSounds.h"
#include "cameras/RandomDogAnimation.h"
#include "cameras/RandomIdleAnimations.h"
#include "cameras/SkyboxRotation.h"
#include "cameras/ToggleEmissionAndLight.h"
#include "cameras/TyreSpin.h"
#include "platform/animation/LegacyAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

namespace hw {

namespace {

// Each component call ties a type to the name string a scene file uses for it, and the chained
// calls add what a scene can reach: field for values it sets, op for methods its wiring calls.
// Changing a name string cuts off the scenes that use the old one. A member left out of the chain
// keeps the default from its class.
void registerCameras(TypeRegistry& r) {
    r.component<FollowCamera>("FollowCamera")
        .field(HW_MEMBER(FollowCamera::target))
        .field(HW_MEMBER(FollowCamera::distance))
        .field(HW_MEMBER(FollowCamera::height))
        .field(HW_MEMBER(FollowCamera::rotationDamping))
        .field(HW_MEMBER(FollowCamera::positionDamping));

    // The last entry passes its name and method pointer by hand. ShakeCamera is overloaded, so its
    // address alone is ambiguous; the cast to a method without arguments picks the one form to
    // register.
    r.component<CameraShaking>("CameraShaking")
        .field(HW_MEMBER(CameraShaking::debugMode))
        .field(HW_MEMBER(CameraShaking::shakeAmount))
        .field(HW_MEMBER(CameraShaking::shakeDuration))
        .field(HW_MEMBER(CameraShaking::shakePercentage))
        .field(HW_MEMBER(CameraShaking::startAmount))
        .field(HW_MEMBER(CameraShaking::startDuration))
        .field(HW_MEMBER(CameraShaking::isRunning))
        .field(HW_MEMBER(CameraShaking::smooth))
        .field(HW_MEMBER(CameraShaking::smoothAmount))
        .field(HW_MEMBER(CameraShaking::MinShakeAmount))
        .field(HW_MEMBER(CameraShaking::MaxShakeAmount))
        .field(HW_MEMBER(CameraShaking::MinShakeDuration))
        .field(HW_MEMBER(CameraShaking::MaxShakeDuration))
        // Scene wiring reaches the default shake; the two-value form is for code.
        .op("ShakeCamera", static_cast<void (CameraShaking::*)()>(&CameraShaking::ShakeCamera));

    // A separate type from CameraShaking, though the names are close and both offer an op called
    // ShakeCamera. Each op belongs to the component whose chain it is in, so a scene's wiring has
    // to name the right component.
    r.component<CameraShake>("CameraShake")
        .field(HW_MEMBER(CameraShake::duration))
        .field(HW_MEMBER(CameraShake::strength))
        .field(HW_MEMBER(CameraShake::vibrato))
        .field(HW_MEMBER(CameraShake::randomness))
        .field(HW_MEMBER(CameraShake::cameraTransform))
        .op(HW_MEMBER(CameraShake::ShakeCamera));

    // Three values and three ops: a scene can give the target in the fields, and its wiring can
    // call Aim, AimAtTag or ClearAim later.
    r.component<LookAtTarget>("LookAtTarget")
        .field(HW_MEMBER(LookAtTarget::target))
        .field(HW_MEMBER(LookAtTarget::targetTag))
        .field(HW_MEMBER(LookAtTarget::offset))
        .op(HW_MEMBER(LookAtTarget::Aim))
        .op(HW_MEMBER(LookAtTarget::AimAtTag))
        .op(HW_MEMBER(LookAtTarget::ClearAim));
}

// Same scheme as registerCameras, with one exception: the idle animation behaviour goes to another
// registry. The two functions register different types and neither reads what the other added.
void registerAmbience(TypeRegistry& r) {
    r.component<MarketAmbience>("MarketAmbience").field(HW_MEMBER(MarketAmbience::audioSource));

    r.component<RandomAnimalSounds>("RandomAnimalSounds")
        .field(HW_MEMBER(RandomAnimalSounds::animalSounds))
        .field(HW_MEMBER(RandomAnimalSounds::audioSource))
        .field(HW_MEMBER(RandomAnimalSounds::minDelay))
        .field(HW_MEMBER(RandomAnimalSounds::maxDelay));

    r.component<RandomDogAnimation>("RandomDogAnimation")
        .field(HW_MEMBER(RandomDogAnimation::animationComponent))
        .field(HW_MEMBER(RandomDogAnimation::timer))
        .field(HW_MEMBER(RandomDogAnimation::interval))
        .field(HW_MEMBER(RandomDogAnimation::animationNames));

    // RandomIdleAnimations derives from StateBehaviour, not Component: it hangs on an animator
    // state rather than on a game object. So it is added through StateBehaviours and not through
    // r. isBored and idleTime are registered as well, so a scene file can give them starting
    // values; the private warned_ stays out.
    StateBehaviours::add<RandomIdleAnimations>("RandomIdleAnimations")
        .field(HW_MEMBER(RandomIdleAnimations::timeUntilBored))
        .field(HW_MEMBER(RandomIdleAnimations::noOfBoredAnims))
        .field(HW_MEMBER(RandomIdleAnimations::isBored))
        .field(HW_MEMBER(RandomIdleAnimations::idleTime));

    r.component<PoliceSirenEffect>("PoliceSirenEffect")
        .field(HW_MEMBER(PoliceSirenEffect::meshRenderer))
        .field(HW_MEMBER(PoliceSirenEffect::redMaterial))
        .field(HW_MEMBER(PoliceSirenEffect::blueMaterial))
        .field(HW_MEMBER(PoliceSirenEffect::isIlluminated));

    // isEmissionOn is the state before the first flip, not the first state seen. The Toggle
    // routine inverts it before using it, so false in the scene gives a red emission and a lit
    // point light as soon as the component is enabled, and true gives white with the light off.
    // run_ is left out because it only counts switch-offs to retire old routines.
    r.component<ToggleEmissionAndLight>("ToggleEmissionAndLight")
        .field(HW_MEMBER(ToggleEmissionAndLight::targetMaterial))
        .field(HW_MEMBER(ToggleEmissionAndLight::pointLight))
        .field(HW_MEMBER(ToggleEmissionAndLight::isEmissionOn));

    // Only the speed is open to scenes; the angle is private and is set to 0 on the first run, so
    // a scene can't choose a starting turn.
    r.component<SkyboxRotation>("SkyboxRotation").field(HW_MEMBER(SkyboxRotation::rotationSpeed));

    // LightsOf and LightsOn are ops, so scene wiring can call them by those exact spellings.
    r.component<AnimateMaterialOffset>("AnimateMaterialOffset")
        .field(HW_MEMBER(AnimateMaterialOffset::materialIndex))
        .field(HW_MEMBER(AnimateMaterialOffset::speed))
        .field(HW_MEMBER(AnimateMaterialOffset::meshRenderer))
        .field(HW_MEMBER(AnimateMaterialOffset::currentOffsetX))
        .op(HW_MEMBER(AnimateMaterialOffset::LightsOf))
        .op(HW_MEMBER(AnimateMaterialOffset::LightsOn));

    r.component<AnimateTankChain>("AnimateTankChain")
        .field(HW_MEMBER(AnimateTankChain::tankController))
        .field(HW_MEMBER(AnimateTankChain::chainRenderer))
        .field(HW_MEMBER(AnimateTankChain::tankTires))
        .field(HW_MEMBER(AnimateTankChain::chainSpeedMultiplier))
        .field(HW_MEMBER(AnimateTankChain::tireRotationSpeedMultiplier))
        .field(HW_MEMBER(AnimateTankChain::isMoving));

    // x, y and z default to 0 and multiply the speed, so a prop stands still until its scene sets
    // at least one of them, whatever speed says. Weights above 1 are allowed and simply spin
    // faster: speed 50 with x = 2 turns 100 degrees a second. angle stays listed so that scenes
    // which set it still find the field.
    r.component<TyreSpin>("TyreSpin")
        .field(HW_MEMBER(TyreSpin::speed))
        .field(HW_MEMBER(TyreSpin::angle))
        .field(HW_MEMBER(TyreSpin::x))
        .field(HW_MEMBER(TyreSpin::y))
        .field(HW_MEMBER(TyreSpin::z));

    r.component<Movement>("Movement").field(HW_MEMBER(Movement::movementVector));

    // The four ops are the player's controls for scene wiring. The fields hold the audio source
    // and clips, the buttons, icons and texts, and the current index and playing flag, which a
    // scene can therefore preset.
    r.component<MusicController>("MusicController")
        .field(HW_MEMBER(MusicController::audioSource))
        .field(HW_MEMBER(MusicController::audioClips))
        .field(HW_MEMBER(MusicController::Clips_text))
        .field(HW_MEMBER(MusicController::playPauseButton))
        .field(HW_MEMBER(MusicController::nextButton))
        .field(HW_MEMBER(MusicController::previousButton))
        .field(HW_MEMBER(MusicController::playIcon))
        .field(HW_MEMBER(MusicController::pauseIcon))
        .field(HW_MEMBER(MusicController::PlayPuaseIcon))
        .field(HW_MEMBER(MusicController::currentClipIndex))
        .field(HW_MEMBER(MusicController::isPlaying))
        .field(HW_MEMBER(MusicController::Music_Text))
        .op(HW_MEMBER(MusicController::TogglePlayPause))
        .op(HW_MEMBER(MusicController::PlayNext))
        .op(HW_MEMBER(MusicController::PlayPrevious))
        .op(HW_MEMBER(MusicController::PlayClip));
}

}  // namespace

// The static flag makes every call after the first return before it touches the registry, so
// callers need not agree on who registers first. It is set before the work starts, so a call made
// during registration returns as well.
void registerCameraAndAmbienceTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::instance();
    registerCameras(r);
    registerAmbience(r);
}

}  // namespace hw
