// Scene-file names of the gameplay controller, its level record and the end-of-level
// components (screens, completion, coin counter).

#include "gameplay/register.h"

#include "cameras/MusicController.h"
#include "gameplay/ChangeWheelsAtStart.h"
#include "gameplay/DriveHud.h"
#include "gameplay/GameComplete.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayScreensHandler.h"
#include "gameplay/LevelActivationObj.h"
#include "gameplay/LevelInfo.h"
#include "gameplay/OnScreenControls.h"
#include "gameplay/ScoreCounterTwo.h"
#include "gameplay/StandInTruck.h"
#include "gameplay/TextAppearence.h"
#include "gameplay/Timer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/ChangeableWheels.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace hw {

namespace {

// Registered as a record and not as a component: a level's data lives as an entry in the
// controller's levelsInfo instead of sitting on an object of its own. Fields are given by member
// alone, with no separate string, so spellings such as playerPos_aftertrailerattach are part of
// the naming. Renaming a member therefore also concerns the scene data that uses the name.
void registerLevelInfo(TypeRegistry& r) {
    r.record<LevelInfo>("LevelInfo")
        .field(HW_MEMBER(LevelInfo::playerPos))
        .field(HW_MEMBER(LevelInfo::playerPos_aftertrailerattach))
        .field(HW_MEMBER(LevelInfo::playerPos_afterloading))
        .field(HW_MEMBER(LevelInfo::playerPos_mid))
        .field(HW_MEMBER(LevelInfo::playerPos_end))
        .field(HW_MEMBER(LevelInfo::levelObjText))
        .field(HW_MEMBER(LevelInfo::levelCutScene_Text))
        .field(HW_MEMBER(LevelInfo::levelTime))
        .field(HW_MEMBER(LevelInfo::LevelRewards))
        .field(HW_MEMBER(LevelInfo::levelStartCutScene))
        .field(HW_MEMBER(LevelInfo::levelMidCutScene))
        .field(HW_MEMBER(LevelInfo::levelEndCutScene))
        .field(HW_MEMBER(LevelInfo::levelObject))
        .field(HW_MEMBER(LevelInfo::trailerAttachmentObjs))
        .field(HW_MEMBER(LevelInfo::levelArrows))
        .field(HW_MEMBER(LevelInfo::CheckPoints))
        .field(HW_MEMBER(LevelInfo::CheckPointParticles))
        .field(HW_MEMBER(LevelInfo::EndParticles))
        .field(HW_MEMBER(LevelInfo::FinalCol))
        .field(HW_MEMBER(LevelInfo::isStartCSOn))
        .field(HW_MEMBER(LevelInfo::isMidCSOn))
        .field(HW_MEMBER(LevelInfo::isEndCSOn));
}

// Data members go in with field and methods with op; the small headings inside the chain only
// group the ops. Other components reach some of these fields directly: TruckAssets sets
// isGameFailed, hides DriveCanvas and looks for a listener on MainCamera, while WeatherSelection
// shakes DriveCam_Obj and shows NoAdScreen. They test each reference before using it, so a scene
// that leaves one unset loses that effect and still runs on. The L1 to L5 members are listed one
// by one, so a sixth level of that kind would need its own line in each group. Spellings such as
// IncreamentScore have to match the class.
void registerController(TypeRegistry& r) {
    using G = GameController;
    // selectedLevelInfo is not a scene field: it points into levelsInfo once the scene starts.
    r.component<G>("GameController")
        .field(HW_MEMBER(G::levelsInfo))
        .field(HW_MEMBER(G::vehicles))
        .field(HW_MEMBER(G::Environment))
        .field(HW_MEMBER(G::Environment_Traffic))
        .field(HW_MEMBER(G::MainCamera))
        .field(HW_MEMBER(G::DriveCamera))
        .field(HW_MEMBER(G::Light))
        .field(HW_MEMBER(G::TimeController))
        .field(HW_MEMBER(G::MC))
        .field(HW_MEMBER(G::TA))
        .field(HW_MEMBER(G::FreeModePos))
        .field(HW_MEMBER(G::isGameFailed))
        .field(HW_MEMBER(G::isGameCompleted))
        .field(HW_MEMBER(G::isPlaying))
        .field(HW_MEMBER(G::showTrailer))
        .field(HW_MEMBER(G::selectedVehicle_RB))
        .field(HW_MEMBER(G::TimerObj))
        .field(HW_MEMBER(G::BlackOut))
        .field(HW_MEMBER(G::Gradient))
        .field(HW_MEMBER(G::DriveControlsObj))
        .field(HW_MEMBER(G::DriveCanvas))
        .field(HW_MEMBER(G::DriveCam))
        .field(HW_MEMBER(G::DriveCam_Obj))
        .field(HW_MEMBER(G::MainCanvas))
        .field(HW_MEMBER(G::SkipCSButton))
        .field(HW_MEMBER(G::SkipLevelButton))
        .field(HW_MEMBER(G::NoAdScreen))
        .field(HW_MEMBER(G::NoAdScreen_CutScenes))
        .field(HW_MEMBER(G::NextLevelBtn))
        .field(HW_MEMBER(G::Trailer_Flatbed))
        .field(HW_MEMBER(G::RopeDownBtn_Plane))
        .field(HW_MEMBER(G::CraneRotateBtn_Plane))
        .field(HW_MEMBER(G::RopeDownBtn_1))
        .field(HW_MEMBER(G::CraneRotateBtn_1))
        .field(HW_MEMBER(G::StormObjs_After))
        .field(HW_MEMBER(G::StartEngineButton))
        .field(HW_MEMBER(G::FreeModeCheckpoints))
        .field(HW_MEMBER(G::PhoneCallsForLevels))
        .field(HW_MEMBER(G::indicatorAudioSource))
        .field(HW_MEMBER(G::indicatorSoundClip))
        .field(HW_MEMBER(G::reverseAudioSource))
        .field(HW_MEMBER(G::reverseSoundClip))
        .field(HW_MEMBER(G::hornAudioSource1))
        .field(HW_MEMBER(G::hornAudioSource2))
        .field(HW_MEMBER(G::hornAudioSource3))
        .field(HW_MEMBER(G::CoinCountSound))
        .field(HW_MEMBER(G::PhoneCallSound))
        .field(HW_MEMBER(G::ObjectiveText))
        .field(HW_MEMBER(G::LevelCoins_Text_GC))
        .field(HW_MEMBER(G::CutScene_Text))
        .field(HW_MEMBER(G::TotalCoins_GC_Text))
        .field(HW_MEMBER(G::ObjectiveScreen))
        .field(HW_MEMBER(G::L1_Screen))
        .field(HW_MEMBER(G::L2_Screen))
        .field(HW_MEMBER(G::L3_Screen))
        .field(HW_MEMBER(G::L4_Screen))
        .field(HW_MEMBER(G::L5_Screen))
        .field(HW_MEMBER(G::selectedVehicle))
        .field(HW_MEMBER(G::TotalScore))
        .field(HW_MEMBER(G::levelNo))
        .field(HW_MEMBER(G::modeNo))
        .field(HW_MEMBER(G::vehicleNo))
        // start-up and free roam
        .op(HW_MEMBER(G::initStartCutScenes))
        .op(HW_MEMBER(G::initLevels))
        .op(HW_MEMBER(G::initVehicle))
        .op(HW_MEMBER(G::initVehicle_ForFM))
        .op(HW_MEMBER(G::TriggerForL1Called))
        .op(HW_MEMBER(G::TriggerForL2Called))
        .op(HW_MEMBER(G::TriggerForL3Called))
        .op(HW_MEMBER(G::TriggerForL4Called))
        .op(HW_MEMBER(G::TriggerForL5Called))
        .op(HW_MEMBER(G::PlayL1_FM))
        .op(HW_MEMBER(G::PlayL2_FM))
        .op(HW_MEMBER(G::PlayL3_FM))
        .op(HW_MEMBER(G::PlayL4_FM))
        .op(HW_MEMBER(G::PlayL5_FM))
        .op(HW_MEMBER(G::OfferDeclined))
        .op(HW_MEMBER(G::RestartGPForFreeMode))
        .op(HW_MEMBER(G::ShowSkipLevelButton))
        .op(HW_MEMBER(G::SkipLevelButtonPressed))
        .op(HW_MEMBER(G::SkipTheLevel))
        .op(HW_MEMBER(G::ShowTrafficAfterDelay))
        .op(HW_MEMBER(G::SelectLevelForChecking))
        .op(HW_MEMBER(G::SelectVehicleForChecking))
        .op(HW_MEMBER(G::ShowHelpIcon_Joystick))
        .op(HW_MEMBER(G::ShowHelpIcon_Start))
        .op(HW_MEMBER(G::hideHelpIcon_Joystick))
        .op(HW_MEMBER(G::ShowControls))
        .op(HW_MEMBER(G::EnableAdScript))
        .op(HW_MEMBER(G::ResetVehicle))
        .op(HW_MEMBER(G::ResetVehicle_WatchAd))
        // objectives, completion and failure
        .op(HW_MEMBER(G::showObjective))
        .op(HW_MEMBER(G::hideObjective))
        .op(HW_MEMBER(G::CloseObjective))
        .op(HW_MEMBER(G::HideCheckListDialogue))
        .op(HW_MEMBER(G::GameComplete))
        .op(HW_MEMBER(G::GameCompleteNow))
        .op(HW_MEMBER(G::IncreamentScore))
        .op(HW_MEMBER(G::GameFailed))
        .op(HW_MEMBER(G::GameFailedNow))
        .op(HW_MEMBER(G::ShowNotAdScreen))
        .op(HW_MEMBER(G::HideNotAdScreen))
        // trailer, cargo and crane
        .op(HW_MEMBER(G::TrailerAttachmentAnimStart))
        .op(HW_MEMBER(G::TrailerIsAttached))
        .op(HW_MEMBER(G::ShowTrailer))
        .op(HW_MEMBER(G::HideTrailer))
        .op(HW_MEMBER(G::ShowObjectivesForLevels))
        .op(HW_MEMBER(G::StartLoadingAssets))
        .op(HW_MEMBER(G::AssetsLoaded))
        .op(HW_MEMBER(G::ShowAssetsForLevels))
        .op(HW_MEMBER(G::StopPlaneImmediately))
        // cutscenes
        .op(HW_MEMBER(G::ShowSkipButton))
        .op(HW_MEMBER(G::SkipButtonPressed))
        .op(HW_MEMBER(G::EnableMidCutScene))
        .op(HW_MEMBER(G::MakeChanges))
        .op(HW_MEMBER(G::EnableEndCutScene))
        .op(HW_MEMBER(G::ShowVehicleAfterFirstCutScene))
        // driving feedback
        .op(HW_MEMBER(G::HornBtnClicked1))
        .op(HW_MEMBER(G::HornBtnClicked2))
        .op(HW_MEMBER(G::HornBtnClicked3))
        .op(HW_MEMBER(G::HornBtnClicked2_WatchAd))
        .op(HW_MEMBER(G::HornBtnClicked3_WatchAd))
        .op(HW_MEMBER(G::StartIndicatorSound))
        .op(HW_MEMBER(G::StartReverseSound));
}

// Covers more than the end of a level: besides the completion, screen and coin components, the
// driving display and the touch controls are registered here too. Each component call opens a
// chain of its own, and the field and op calls that follow belong to that type until the
// semicolon. A new member therefore goes into the chain of its own class, before the semicolon
// that closes it.
void registerEndOfLevel(TypeRegistry& r) {
    // Only its two references are registered; it has no op, so this entry offers no method by
    // name.
    r.component<LevelActivationObj>("LevelActivationObj")
        .field(HW_MEMBER(LevelActivationObj::levelActiveObj))
        .field(HW_MEMBER(LevelActivationObj::CutSceneObj));

    using S = GameplayScreensHandler;
    // The three screens are references filled from the scene, and the ops are the handler's button
    // and result methods. LevelDidFailed is also called straight from C++: TruckAssets goes
    // through the handler's Instance, at once for water and five seconds after a crash. Changing
    // what that method does therefore affects both of those paths as well as calls made by name.
    r.component<S>("GameplayScreensHandler")
        .field(HW_MEMBER(S::PauseScreen))
        .field(HW_MEMBER(S::GFScreen))
        .field(HW_MEMBER(S::GCScreen))
        .op(HW_MEMBER(S::PauseButtonPressed))
        .op(HW_MEMBER(S::ResumeButtonPressed))
        .op(HW_MEMBER(S::LevelDidCompleted))
        .op(HW_MEMBER(S::ShowLevelCompleteScreen))
        .op(HW_MEMBER(S::LevelDidFailed))
        .op(HW_MEMBER(S::RestartButtonPressed))
        .op(HW_MEMBER(S::RestartButtonPressed_Next))
        .op(HW_MEMBER(S::HomeButtonPressed))
        .op(HW_MEMBER(S::NextLevelButtonPressed));

    // This is the class GameComplete, not the GameController method of the same name registered
    // above. Both types also have a showObjective; the entries stay apart because each op belongs
    // to the type whose chain it is in. The class has no fields to fill from a scene.
    r.component<GameComplete>("GameComplete")
        .op(HW_MEMBER(GameComplete::showObjective))
        .op(HW_MEMBER(GameComplete::GameCompleted));

    // Three text references and no op: the scene supplies the labels, and nothing about this
    // component is registered to be called by name.
    r.component<DriveHud>("DriveHud")
        .field(HW_MEMBER(DriveHud::SpeedText))
        .field(HW_MEMBER(DriveHud::CoinsText))
        .field(HW_MEMBER(DriveHud::CheckpointsText));

    // Fields only, as with the driving display. The plural and single names are separate members,
    // so Pedals does not stand in for GasPedal and BrakePedal, nor Wheel for SteeringWheel; a
    // scene has to fill each one it wants set. The name wheelDegrees begins with a small letter,
    // unlike its neighbours, and follows the member exactly.
    r.component<OnScreenControls>("OnScreenControls")
        .field(HW_MEMBER(OnScreenControls::Pedals))
        .field(HW_MEMBER(OnScreenControls::Arrows))
        .field(HW_MEMBER(OnScreenControls::Wheel))
        .field(HW_MEMBER(OnScreenControls::Options))
        .field(HW_MEMBER(OnScreenControls::GasPedal))
        .field(HW_MEMBER(OnScreenControls::BrakePedal))
        .field(HW_MEMBER(OnScreenControls::LeftArrow))
        .field(HW_MEMBER(OnScreenControls::RightArrow))
        .field(HW_MEMBER(OnScreenControls::SteeringWheel))
        .field(HW_MEMBER(OnScreenControls::ShowWith))
        .field(HW_MEMBER(OnScreenControls::wheelDegrees));

    // StartCountingCoins is the one method registered here, next to the three fields of the
    // counter.
    r.component<ScoreCounterTwo>("ScoreCounterTwo")
        .field(HW_MEMBER(ScoreCounterTwo::scoreCoins))
        .field(HW_MEMBER(ScoreCounterTwo::displayScoreCoins))
        .field(HW_MEMBER(ScoreCounterTwo::scoreUICoins))
        .op(HW_MEMBER(ScoreCounterTwo::StartCountingCoins));
}

// Holds the two truck appearance components, kept apart from the end-of-level group. The alias W
// is local to this function, so it does not clash with the W that stands for WeatherSelection in
// that component's own registration.
void registerTruckWheels(TypeRegistry& r) {
    using W = ChangeWheelsAtStart;
    // ChangeWheels is registered as an op beside the fields, so it can be named like the methods
    // of the other components.
    r.component<W>("ChangeWheelsAtStart")
        .field(HW_MEMBER(W::driveVehicle))
        .field(HW_MEMBER(W::changableWheels))
        .field(HW_MEMBER(W::truckIndex))
        .op(HW_MEMBER(W::ChangeWheels));
    // A single field, so the whole registration fits in one statement.
    r.component<StandInTruck>("StandInTruck").field(HW_MEMBER(StandInTruck::looks));
}

}  // namespace

// Called by registerGameplayTypes, and callable by itself for code that needs only this area. The
// four helpers above are private to this source, which makes this function the only way to reach
// them.
void registerControllerTypes() {
    // Keeps its value between calls, so the types go into the shared registry once however often
    // the function is called.
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call arriving from within one of the registrations would
    // return at once and not add the types a second time.
    done = true;
    // One reference to the shared registry is handed to all four helpers, so their entries end up
    // in the same place as those of the weather types.
    TypeRegistry& r = TypeRegistry::instance();
    // The level record goes in ahead of the controller, whose levelsInfo field is made of such
    // records. A further helper has to be called below the guard like these four, or it would run
    // again on each call.
    registerLevelInfo(r);
    registerController(r);
    registerEndOfLevel(r);
    registerTruckWheels(r);
}

}  // namespace hw
