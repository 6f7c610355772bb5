// Scene-file names of the journey's components: checkpoints and level triggers, the level
// timer, and the trailer, cargo and crane pieces.

#include "gameplay/register.h"

#include "gameplay/CheckpointManager.h"
#include "gameplay/CollisionAndTriggerHandler.h"
#include "gameplay/CraneControls.h"
#include "gameplay/DummyTruckCheck.h"
#include "gameplay/GameController.h"
#include "gameplay/JoystickController.h"
#include "gameplay/JoystickInput.h"
#include "gameplay/LeverRotation.h"
#include "gameplay/ShowAnimalForLoading.h"
#include "gameplay/ShowCrane.h"
#include "gameplay/Timer.h"
#include "gameplay/TrailerAttached.h"
#include "gameplay/TruckAssets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/physics/CharacterMover.h"
#include "platform/ui/Text.h"

namespace hw {

// Adds twelve component types to the shared TypeRegistry. Each statement stands alone: it opens an
// entry for one class and chains the members that belong to it, data through .field and member
// functions through .op. No statement uses the result of another, so a new component can be added
// as one more chain without touching the rest.
void registerJourneyTypes() {
    // One flag guards the whole batch, so the twelve types are added together or not at all. It
    // has no lock, so the first call must not run on two threads at once.
    static bool done = false;
    if (done) return;
    // Raised ahead of the first entry: a nested call made during registration then finds it set
    // and leaves, where otherwise it would start the batch again.
    done = true;
    TypeRegistry& r = TypeRegistry::instance();

    // The current index is registered beside the checkpoint list, so both the list and the
    // position in it are reachable by name.
    r.component<CheckpointManager>("CheckpointManager")
        .field(HW_MEMBER(CheckpointManager::checkpoints))
        .field(HW_MEMBER(CheckpointManager::currentCheckpointIndex))
        .field(HW_MEMBER(CheckpointManager::CP_ClearSound))
        .op(HW_MEMBER(CheckpointManager::OnPlayerCollidedWithCheckpoint))
        .op(HW_MEMBER(CheckpointManager::GameComplete));

    r.component<TruckAssets>("TruckAssets")
        .field(HW_MEMBER(TruckAssets::SteeringHand))
        .field(HW_MEMBER(TruckAssets::Trailer_Flat))
        .field(HW_MEMBER(TruckAssets::Tank))
        .field(HW_MEMBER(TruckAssets::Plane))
        .field(HW_MEMBER(TruckAssets::Boat))
        .field(HW_MEMBER(TruckAssets::Car))
        .field(HW_MEMBER(TruckAssets::Tyre_Trail))
        .field(HW_MEMBER(TruckAssets::Truck_Mat))
        .field(HW_MEMBER(TruckAssets::HitSound))
        .op(HW_MEMBER(TruckAssets::LevelFailed));

    // The fields come in two matching sets of three, one for collisions and one for triggers: a
    // switch for whether to call, a switch for destroying afterwards, and the callback.
    // comparingTag stands once, outside both sets. The two reset operations follow the same split,
    // so a change to one side usually has a counterpart on the other.
    r.component<CollisionAndTriggerHandler>("CollisionAndTriggerHandler")
        .field(HW_MEMBER(CollisionAndTriggerHandler::comparingTag))
        .field(HW_MEMBER(CollisionAndTriggerHandler::isCollisionToBeCalled))
        .field(HW_MEMBER(CollisionAndTriggerHandler::isDestroyAfterCollision))
        .field(HW_MEMBER(CollisionAndTriggerHandler::collisionCallBack))
        .field(HW_MEMBER(CollisionAndTriggerHandler::isTriggerToBeCalled))
        .field(HW_MEMBER(CollisionAndTriggerHandler::isDestroyAfterTrigger))
        .field(HW_MEMBER(CollisionAndTriggerHandler::triggerCallBack))
        .op(HW_MEMBER(CollisionAndTriggerHandler::resetTriggerBool))
        .op(HW_MEMBER(CollisionAndTriggerHandler::resetColliderBool));

    r.component<DummyTruckCheck>("DummyTruckCheck")
        .field(HW_MEMBER(DummyTruckCheck::Trucks_01))
        .field(HW_MEMBER(DummyTruckCheck::Trucks_02))
        .field(HW_MEMBER(DummyTruckCheck::vehicleNo))
        .op(HW_MEMBER(DummyTruckCheck::CheckTruckModel));

    // The names keep the exact spelling of the members, including formatedTime, InitHuury and
    // GetTImeValueFormated. Correcting one in the class means changing its line here, and whatever
    // refers to it by the old name.
    r.component<Timer>("Timer")
        .field(HW_MEMBER(Timer::MaxTime))
        .field(HW_MEMBER(Timer::CurrentTime))
        .field(HW_MEMBER(Timer::CurrentTimeSeconds))
        .field(HW_MEMBER(Timer::Interval))
        .field(HW_MEMBER(Timer::formatedTime))
        .field(HW_MEMBER(Timer::TimerText))
        .field(HW_MEMBER(Timer::gController))
        .field(HW_MEMBER(Timer::HurryText))
        .field(HW_MEMBER(Timer::isHurry))
        .field(HW_MEMBER(Timer::isRunning))
        .field(HW_MEMBER(Timer::isCheckPointFormat))
        .op(HW_MEMBER(Timer::StartTimer))
        .op(HW_MEMBER(Timer::StopTimer))
        .op(HW_MEMBER(Timer::PauseTimer))
        .op(HW_MEMBER(Timer::ResumeTimer))
        .op(HW_MEMBER(Timer::ResetTimer))
        .op(HW_MEMBER(Timer::TimerTickMS))
        .op(HW_MEMBER(Timer::TimeOver))
        .op(HW_MEMBER(Timer::HideHurry))
        .op(HW_MEMBER(Timer::InitHuury))
        .op(HW_MEMBER(Timer::GetTImeValueFormated));

    // The two operation names, AnimObj and TrailerAttachmentObjects appear again under ShowCrane.
    // They are separate members of separate classes, each qualified by its own class, so editing
    // one chain leaves the other as it was.
    r.component<TrailerAttached>("TrailerAttached")
        .field(HW_MEMBER(TrailerAttached::AnimObj))
        .field(HW_MEMBER(TrailerAttached::TrailerAttachmentObjects))
        .field(HW_MEMBER(TrailerAttached::AssetsLoadingObjects))
        .field(HW_MEMBER(TrailerAttached::ArrowsLoading))
        .op(HW_MEMBER(TrailerAttached::CloseAnimAfterOneSecond))
        .op(HW_MEMBER(TrailerAttached::CloseAnimAfterOneSecondNow));

    r.component<ShowCrane>("ShowCrane")
        .field(HW_MEMBER(ShowCrane::AnimObj))
        .field(HW_MEMBER(ShowCrane::TrailerAttachmentObjects))
        .field(HW_MEMBER(ShowCrane::LoadingObj))
        .field(HW_MEMBER(ShowCrane::CraneObj))
        .field(HW_MEMBER(ShowCrane::CraneCam))
        .field(HW_MEMBER(ShowCrane::DummyPlane))
        .field(HW_MEMBER(ShowCrane::DummyCrane))
        .op(HW_MEMBER(ShowCrane::CloseAnimAfterOneSecond))
        .op(HW_MEMBER(ShowCrane::CloseAnimAfterOneSecondNow));

    // The loading member is AssetsLoadingObjs here but AssetsLoadingObjects in TrailerAttached;
    // the two are not interchangeable. The three sounds are fields, while the button steps and
    // AllAnimsDone are operations.
    r.component<CraneControls>("CraneControls")
        .field(HW_MEMBER(CraneControls::CraneObj))
        .field(HW_MEMBER(CraneControls::Checkpoint))
        .field(HW_MEMBER(CraneControls::DummyPlane01))
        .field(HW_MEMBER(CraneControls::DummyPlane02))
        .field(HW_MEMBER(CraneControls::AssetsLoadingObjs))
        .field(HW_MEMBER(CraneControls::IdleSound))
        .field(HW_MEMBER(CraneControls::LeverSound))
        .field(HW_MEMBER(CraneControls::LeverRotateSound))
        .op(HW_MEMBER(CraneControls::ShowRopeDownBtn))
        .op(HW_MEMBER(CraneControls::RopeDownBtnClicked))
        .op(HW_MEMBER(CraneControls::ShowCraneRotateBtn))
        .op(HW_MEMBER(CraneControls::CraneRotateBtnClicked))
        .op(HW_MEMBER(CraneControls::AllAnimsDone));

    // Has fields only. The initial and target rotations and the rotating flag are registered along
    // with the angle and speed, so the state of a turn is exposed as well as its settings.
    r.component<LeverRotation>("LeverRotation")
        .field(HW_MEMBER(LeverRotation::lever))
        .field(HW_MEMBER(LeverRotation::rotationAngle))
        .field(HW_MEMBER(LeverRotation::rotationSpeed))
        .field(HW_MEMBER(LeverRotation::initialRotation))
        .field(HW_MEMBER(LeverRotation::targetRotation))
        .field(HW_MEMBER(LeverRotation::rotating));

    // DoorOpenSound and LoaderPlaneSound are member functions here, hence .op, unlike the sound
    // members of CraneControls and TruckAssets, which are fields.
    r.component<ShowAnimalForLoading>("ShowAnimalForLoading")
        .field(HW_MEMBER(ShowAnimalForLoading::TruckCam))
        .field(HW_MEMBER(ShowAnimalForLoading::AnimalCam))
        .field(HW_MEMBER(ShowAnimalForLoading::SliderButton))
        .field(HW_MEMBER(ShowAnimalForLoading::JoystickForCowMovement))
        .field(HW_MEMBER(ShowAnimalForLoading::ColliderObj))
        .op(HW_MEMBER(ShowAnimalForLoading::ShowAnimalNow))
        .op(HW_MEMBER(ShowAnimalForLoading::ShowAnimal))
        .op(HW_MEMBER(ShowAnimalForLoading::DoorOpenSound))
        .op(HW_MEMBER(ShowAnimalForLoading::LoaderPlaneSound));

    r.component<JoystickController>("JoystickController")
        .field(HW_MEMBER(JoystickController::characterController))
        .field(HW_MEMBER(JoystickController::moveSpeed))
        .field(HW_MEMBER(JoystickController::moveInput));

    // A single field, so the whole entry fits in one statement; target is the only member exposed
    // by name.
    r.component<JoystickInput>("JoystickInput").field(HW_MEMBER(JoystickInput::target));
}

}  // namespace hw
