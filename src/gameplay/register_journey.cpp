// Scene-file names of the journey's components: checkpoints and level triggers, the level
// timer, and the trailer, cargo and crane pieces.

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

void registerJourneyTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::instance();

    r.component<CheckpointManager>("CheckpointManager")
        .field("checkpoints", &CheckpointManager::checkpoints)
        .field("currentCheckpointIndex", &CheckpointManager::currentCheckpointIndex)
        .field("CP_ClearSound", &CheckpointManager::CP_ClearSound)
        .op("OnPlayerCollidedWithCheckpoint", &CheckpointManager::OnPlayerCollidedWithCheckpoint)
        .op("GameComplete", &CheckpointManager::GameComplete);

    r.component<TruckAssets>("TruckAssets")
        .field("SteeringHand", &TruckAssets::SteeringHand)
        .field("Trailer_Flat", &TruckAssets::Trailer_Flat)
        .field("Tank", &TruckAssets::Tank)
        .field("Plane", &TruckAssets::Plane)
        .field("Boat", &TruckAssets::Boat)
        .field("Car", &TruckAssets::Car)
        .field("Tyre_Trail", &TruckAssets::Tyre_Trail)
        .field("Truck_Mat", &TruckAssets::Truck_Mat)
        .field("HitSound", &TruckAssets::HitSound)
        .op("LevelFailed", &TruckAssets::LevelFailed);

    r.component<CollisionAndTriggerHandler>("CollisionAndTriggerHandler")
        .field("comparingTag", &CollisionAndTriggerHandler::comparingTag)
        .field("isCollisionToBeCalled", &CollisionAndTriggerHandler::isCollisionToBeCalled)
        .field("isDestroyAfterCollision", &CollisionAndTriggerHandler::isDestroyAfterCollision)
        .field("collisionCallBack", &CollisionAndTriggerHandler::collisionCallBack)
        .field("isTriggerToBeCalled", &CollisionAndTriggerHandler::isTriggerToBeCalled)
        .field("isDestroyAfterTrigger", &CollisionAndTriggerHandler::isDestroyAfterTrigger)
        .field("triggerCallBack", &CollisionAndTriggerHandler::triggerCallBack)
        .op("resetTriggerBool", &CollisionAndTriggerHandler::resetTriggerBool)
        .op("resetColliderBool", &CollisionAndTriggerHandler::resetColliderBool);

    r.component<DummyTruckCheck>("DummyTruckCheck")
        .field("Trucks_01", &DummyTruckCheck::Trucks_01)
        .field("Trucks_02", &DummyTruckCheck::Trucks_02)
        .field("vehicleNo", &DummyTruckCheck::vehicleNo)
        .op("CheckTruckModel", &DummyTruckCheck::CheckTruckModel);

    r.component<Timer>("Timer")
        .field("MaxTime", &Timer::MaxTime)
        .field("CurrentTime", &Timer::CurrentTime)
        .field("CurrentTimeSeconds", &Timer::CurrentTimeSeconds)
        .field("Interval", &Timer::Interval)
        .field("formatedTime", &Timer::formatedTime)
        .field("TimerText", &Timer::TimerText)
        .field("gController", &Timer::gController)
        .field("HurryText", &Timer::HurryText)
        .field("isHurry", &Timer::isHurry)
        .field("isRunning", &Timer::isRunning)
        .field("isCheckPointFormat", &Timer::isCheckPointFormat)
        .op("StartTimer", &Timer::StartTimer)
        .op("StopTimer", &Timer::StopTimer)
        .op("PauseTimer", &Timer::PauseTimer)
        .op("ResumeTimer", &Timer::ResumeTimer)
        .op("ResetTimer", &Timer::ResetTimer)
        .op("TimerTickMS", &Timer::TimerTickMS)
        .op("TimeOver", &Timer::TimeOver)
        .op("HideHurry", &Timer::HideHurry)
        .op("InitHuury", &Timer::InitHuury)
        .op("GetTImeValueFormated", &Timer::GetTImeValueFormated);

    r.component<TrailerAttached>("TrailerAttached")
        .field("AnimObj", &TrailerAttached::AnimObj)
        .field("TrailerAttachmentObjects", &TrailerAttached::TrailerAttachmentObjects)
        .field("AssetsLoadingObjects", &TrailerAttached::AssetsLoadingObjects)
        .field("ArrowsLoading", &TrailerAttached::ArrowsLoading)
        .op("CloseAnimAfterOneSecond", &TrailerAttached::CloseAnimAfterOneSecond)
        .op("CloseAnimAfterOneSecondNow", &TrailerAttached::CloseAnimAfterOneSecondNow);

    r.component<ShowCrane>("ShowCrane")
        .field("AnimObj", &ShowCrane::AnimObj)
        .field("TrailerAttachmentObjects", &ShowCrane::TrailerAttachmentObjects)
        .field("LoadingObj", &ShowCrane::LoadingObj)
        .field("CraneObj", &ShowCrane::CraneObj)
        .field("CraneCam", &ShowCrane::CraneCam)
        .field("DummyPlane", &ShowCrane::DummyPlane)
        .field("DummyCrane", &ShowCrane::DummyCrane)
        .op("CloseAnimAfterOneSecond", &ShowCrane::CloseAnimAfterOneSecond)
        .op("CloseAnimAfterOneSecondNow", &ShowCrane::CloseAnimAfterOneSecondNow);

    r.component<CraneControls>("CraneControls")
        .field("CraneObj", &CraneControls::CraneObj)
        .field("Checkpoint", &CraneControls::Checkpoint)
        .field("DummyPlane01", &CraneControls::DummyPlane01)
        .field("DummyPlane02", &CraneControls::DummyPlane02)
        .field("AssetsLoadingObjs", &CraneControls::AssetsLoadingObjs)
        .field("IdleSound", &CraneControls::IdleSound)
        .field("LeverSound", &CraneControls::LeverSound)
        .field("LeverRotateSound", &CraneControls::LeverRotateSound)
        .op("ShowRopeDownBtn", &CraneControls::ShowRopeDownBtn)
        .op("RopeDownBtnClicked", &CraneControls::RopeDownBtnClicked)
        .op("ShowCraneRotateBtn", &CraneControls::ShowCraneRotateBtn)
        .op("CraneRotateBtnClicked", &CraneControls::CraneRotateBtnClicked)
        .op("AllAnimsDone", &CraneControls::AllAnimsDone);

    r.component<LeverRotation>("LeverRotation")
        .field("lever", &LeverRotation::lever)
        .field("rotationAngle", &LeverRotation::rotationAngle)
        .field("rotationSpeed", &LeverRotation::rotationSpeed)
        .field("initialRotation", &LeverRotation::initialRotation)
        .field("targetRotation", &LeverRotation::targetRotation)
        .field("rotating", &LeverRotation::rotating);

    r.component<ShowAnimalForLoading>("ShowAnimalForLoading")
        .field("TruckCam", &ShowAnimalForLoading::TruckCam)
        .field("AnimalCam", &ShowAnimalForLoading::AnimalCam)
        .field("SliderButton", &ShowAnimalForLoading::SliderButton)
        .field("JoystickForCowMovement", &ShowAnimalForLoading::JoystickForCowMovement)
        .field("ColliderObj", &ShowAnimalForLoading::ColliderObj)
        .op("ShowAnimalNow", &ShowAnimalForLoading::ShowAnimalNow)
        .op("ShowAnimal", &ShowAnimalForLoading::ShowAnimal)
        .op("DoorOpenSound", &ShowAnimalForLoading::DoorOpenSound)
        .op("LoaderPlaneSound", &ShowAnimalForLoading::LoaderPlaneSound);

    r.component<JoystickController>("JoystickController")
        .field("characterController", &JoystickController::characterController)
        .field("moveSpeed", &JoystickController::moveSpeed)
        .field("moveInput", &JoystickController::moveInput);

    r.component<JoystickInput>("JoystickInput").field("target", &JoystickInput::target);
}

}  // namespace hw
