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

void registerCameras(TypeRegistry& r) {
    r.component<FollowCamera>("FollowCamera")
        .field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("rotationDamping", &FollowCamera::rotationDamping)
        .field("positionDamping", &FollowCamera::positionDamping);

    r.component<CameraShaking>("CameraShaking")
        .field("debugMode", &CameraShaking::debugMode)
        .field("shakeAmount", &CameraShaking::shakeAmount)
        .field("shakeDuration", &CameraShaking::shakeDuration)
        .field("shakePercentage", &CameraShaking::shakePercentage)
        .field("startAmount", &CameraShaking::startAmount)
        .field("startDuration", &CameraShaking::startDuration)
        .field("isRunning", &CameraShaking::isRunning)
        .field("smooth", &CameraShaking::smooth)
        .field("smoothAmount", &CameraShaking::smoothAmount)
        .field("MinShakeAmount", &CameraShaking::MinShakeAmount)
        .field("MaxShakeAmount", &CameraShaking::MaxShakeAmount)
        .field("MinShakeDuration", &CameraShaking::MinShakeDuration)
        .field("MaxShakeDuration", &CameraShaking::MaxShakeDuration)
        // Scene wiring reaches the default shake; the two-value form is for code.
        .op("ShakeCamera", static_cast<void (CameraShaking::*)()>(&CameraShaking::ShakeCamera));

    r.component<CameraShake>("CameraShake")
        .field("duration", &CameraShake::duration)
        .field("strength", &CameraShake::strength)
        .field("vibrato", &CameraShake::vibrato)
        .field("randomness", &CameraShake::randomness)
        .field("cameraTransform", &CameraShake::cameraTransform)
        .op("ShakeCamera", &CameraShake::ShakeCamera);

    r.component<LookAtTarget>("LookAtTarget")
        .field("target", &LookAtTarget::target)
        .field("targetTag", &LookAtTarget::targetTag)
        .field("offset", &LookAtTarget::offset)
        .op("Aim", &LookAtTarget::Aim)
        .op("AimAtTag", &LookAtTarget::AimAtTag)
        .op("ClearAim", &LookAtTarget::ClearAim);
}

void registerAmbience(TypeRegistry& r) {
    r.component<MarketAmbience>("MarketAmbience").field("audioSource", &MarketAmbience::audioSource);

    r.component<RandomAnimalSounds>("RandomAnimalSounds")
        .field("animalSounds", &RandomAnimalSounds::animalSounds)
        .field("audioSource", &RandomAnimalSounds::audioSource)
        .field("minDelay", &RandomAnimalSounds::minDelay)
        .field("maxDelay", &RandomAnimalSounds::maxDelay);

    r.component<RandomDogAnimation>("RandomDogAnimation")
        .field("animationComponent", &RandomDogAnimation::animationComponent)
        .field("timer", &RandomDogAnimation::timer)
        .field("interval", &RandomDogAnimation::interval)
        .field("animationNames", &RandomDogAnimation::animationNames);

    StateBehaviours::add<RandomIdleAnimations>("RandomIdleAnimations")
        .field("timeUntilBored", &RandomIdleAnimations::timeUntilBored)
        .field("noOfBoredAnims", &RandomIdleAnimations::noOfBoredAnims)
        .field("isBored", &RandomIdleAnimations::isBored)
        .field("idleTime", &RandomIdleAnimations::idleTime);

    r.component<PoliceSirenEffect>("PoliceSirenEffect")
        .field("meshRenderer", &PoliceSirenEffect::meshRenderer)
        .field("redMaterial", &PoliceSirenEffect::redMaterial)
        .field("blueMaterial", &PoliceSirenEffect::blueMaterial)
        .field("isIlluminated", &PoliceSirenEffect::isIlluminated);

    r.component<ToggleEmissionAndLight>("ToggleEmissionAndLight")
        .field("targetMaterial", &ToggleEmissionAndLight::targetMaterial)
        .field("pointLight", &ToggleEmissionAndLight::pointLight)
        .field("isEmissionOn", &ToggleEmissionAndLight::isEmissionOn);

    r.component<SkyboxRotation>("SkyboxRotation").field("rotationSpeed", &SkyboxRotation::rotationSpeed);

    r.component<AnimateMaterialOffset>("AnimateMaterialOffset")
        .field("materialIndex", &AnimateMaterialOffset::materialIndex)
        .field("speed", &AnimateMaterialOffset::speed)
        .field("meshRenderer", &AnimateMaterialOffset::meshRenderer)
        .field("currentOffsetX", &AnimateMaterialOffset::currentOffsetX)
        .op("LightsOf", &AnimateMaterialOffset::LightsOf)
        .op("LightsOn", &AnimateMaterialOffset::LightsOn);

    r.component<AnimateTankChain>("AnimateTankChain")
        .field("tankController", &AnimateTankChain::tankController)
        .field("chainRenderer", &AnimateTankChain::chainRenderer)
        .field("tankTires", &AnimateTankChain::tankTires)
        .field("chainSpeedMultiplier", &AnimateTankChain::chainSpeedMultiplier)
        .field("tireRotationSpeedMultiplier", &AnimateTankChain::tireRotationSpeedMultiplier)
        .field("isMoving", &AnimateTankChain::isMoving);

    r.component<TyreSpin>("TyreSpin")
        .field("speed", &TyreSpin::speed)
        .field("angle", &TyreSpin::angle)
        .field("x", &TyreSpin::x)
        .field("y", &TyreSpin::y)
        .field("z", &TyreSpin::z);

    r.component<Movement>("Movement").field("movementVector", &Movement::movementVector);

    r.component<MusicController>("MusicController")
        .field("audioSource", &MusicController::audioSource)
        .field("audioClips", &MusicController::audioClips)
        .field("Clips_text", &MusicController::Clips_text)
        .field("playPauseButton", &MusicController::playPauseButton)
        .field("nextButton", &MusicController::nextButton)
        .field("previousButton", &MusicController::previousButton)
        .field("playIcon", &MusicController::playIcon)
        .field("pauseIcon", &MusicController::pauseIcon)
        .field("PlayPuaseIcon", &MusicController::PlayPuaseIcon)
        .field("currentClipIndex", &MusicController::currentClipIndex)
        .field("isPlaying", &MusicController::isPlaying)
        .field("Music_Text", &MusicController::Music_Text)
        .op("TogglePlayPause", &MusicController::TogglePlayPause)
        .op("PlayNext", &MusicController::PlayNext)
        .op("PlayPrevious", &MusicController::PlayPrevious)
        .op("PlayClip", &MusicController::PlayClip);
}

}  // namespace

void registerCameraAndAmbienceTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::instance();
    registerCameras(r);
    registerAmbience(r);
}

}  // namespace hw
