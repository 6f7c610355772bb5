// Scene-file names of the gameplay controller, its level record and the end-of-level
// components (screens, completion, coin counter).

#include "cameras/MusicController.h"
#include "gameplay/DriveHud.h"
#include "gameplay/GameComplete.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayScreensHandler.h"
#include "gameplay/LevelActivationObj.h"
#include "gameplay/LevelInfo.h"
#include "gameplay/OnScreenControls.h"
#include "gameplay/ScoreCounterTwo.h"
#include "gameplay/TextAppearence.h"
#include "gameplay/Timer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DrivingCamera.h"

namespace hw {

namespace {

void registerLevelInfo(TypeRegistry& r) {
    r.record<LevelInfo>("LevelInfo")
        .field("playerPos", &LevelInfo::playerPos)
        .field("playerPos_aftertrailerattach", &LevelInfo::playerPos_aftertrailerattach)
        .field("playerPos_afterloading", &LevelInfo::playerPos_afterloading)
        .field("playerPos_mid", &LevelInfo::playerPos_mid)
        .field("playerPos_end", &LevelInfo::playerPos_end)
        .field("levelObjText", &LevelInfo::levelObjText)
        .field("levelCutScene_Text", &LevelInfo::levelCutScene_Text)
        .field("levelTime", &LevelInfo::levelTime)
        .field("LevelRewards", &LevelInfo::LevelRewards)
        .field("levelStartCutScene", &LevelInfo::levelStartCutScene)
        .field("levelMidCutScene", &LevelInfo::levelMidCutScene)
        .field("levelEndCutScene", &LevelInfo::levelEndCutScene)
        .field("levelObject", &LevelInfo::levelObject)
        .field("trailerAttachmentObjs", &LevelInfo::trailerAttachmentObjs)
        .field("levelArrows", &LevelInfo::levelArrows)
        .field("CheckPoints", &LevelInfo::CheckPoints)
        .field("CheckPointParticles", &LevelInfo::CheckPointParticles)
        .field("EndParticles", &LevelInfo::EndParticles)
        .field("FinalCol", &LevelInfo::FinalCol)
        .field("isStartCSOn", &LevelInfo::isStartCSOn)
        .field("isMidCSOn", &LevelInfo::isMidCSOn)
        .field("isEndCSOn", &LevelInfo::isEndCSOn);
}

void registerController(TypeRegistry& r) {
    using G = GameController;
    // selectedLevelInfo is not a scene field: it points into levelsInfo once the scene starts.
    r.component<G>("GameController")
        .field("levelsInfo", &G::levelsInfo)
        .field("vehicles", &G::vehicles)
        .field("Environment", &G::Environment)
        .field("Environment_Traffic", &G::Environment_Traffic)
        .field("MainCamera", &G::MainCamera)
        .field("DriveCamera", &G::DriveCamera)
        .field("Light", &G::Light)
        .field("TimeController", &G::TimeController)
        .field("MC", &G::MC)
        .field("TA", &G::TA)
        .field("FreeModePos", &G::FreeModePos)
        .field("isGameFailed", &G::isGameFailed)
        .field("isGameCompleted", &G::isGameCompleted)
        .field("isPlaying", &G::isPlaying)
        .field("showTrailer", &G::showTrailer)
        .field("selectedVehicle_RB", &G::selectedVehicle_RB)
        .field("TimerObj", &G::TimerObj)
        .field("BlackOut", &G::BlackOut)
        .field("Gradient", &G::Gradient)
        .field("DriveControlsObj", &G::DriveControlsObj)
        .field("DriveCanvas", &G::DriveCanvas)
        .field("DriveCam", &G::DriveCam)
        .field("DriveCam_Obj", &G::DriveCam_Obj)
        .field("MainCanvas", &G::MainCanvas)
        .field("SkipCSButton", &G::SkipCSButton)
        .field("SkipLevelButton", &G::SkipLevelButton)
        .field("NoAdScreen", &G::NoAdScreen)
        .field("NoAdScreen_CutScenes", &G::NoAdScreen_CutScenes)
        .field("NextLevelBtn", &G::NextLevelBtn)
        .field("Trailer_Flatbed", &G::Trailer_Flatbed)
        .field("RopeDownBtn_Plane", &G::RopeDownBtn_Plane)
        .field("CraneRotateBtn_Plane", &G::CraneRotateBtn_Plane)
        .field("RopeDownBtn_1", &G::RopeDownBtn_1)
        .field("CraneRotateBtn_1", &G::CraneRotateBtn_1)
        .field("StormObjs_After", &G::StormObjs_After)
        .field("StartEngineButton", &G::StartEngineButton)
        .field("FreeModeCheckpoints", &G::FreeModeCheckpoints)
        .field("PhoneCallsForLevels", &G::PhoneCallsForLevels)
        .field("indicatorAudioSource", &G::indicatorAudioSource)
        .field("indicatorSoundClip", &G::indicatorSoundClip)
        .field("reverseAudioSource", &G::reverseAudioSource)
        .field("reverseSoundClip", &G::reverseSoundClip)
        .field("hornAudioSource1", &G::hornAudioSource1)
        .field("hornAudioSource2", &G::hornAudioSource2)
        .field("hornAudioSource3", &G::hornAudioSource3)
        .field("CoinCountSound", &G::CoinCountSound)
        .field("PhoneCallSound", &G::PhoneCallSound)
        .field("ObjectiveText", &G::ObjectiveText)
        .field("LevelCoins_Text_GC", &G::LevelCoins_Text_GC)
        .field("CutScene_Text", &G::CutScene_Text)
        .field("TotalCoins_GC_Text", &G::TotalCoins_GC_Text)
        .field("ObjectiveScreen", &G::ObjectiveScreen)
        .field("L1_Screen", &G::L1_Screen)
        .field("L2_Screen", &G::L2_Screen)
        .field("L3_Screen", &G::L3_Screen)
        .field("L4_Screen", &G::L4_Screen)
        .field("L5_Screen", &G::L5_Screen)
        .field("selectedVehicle", &G::selectedVehicle)
        .field("TotalScore", &G::TotalScore)
        .field("levelNo", &G::levelNo)
        .field("modeNo", &G::modeNo)
        .field("vehicleNo", &G::vehicleNo)
        // start-up and free roam
        .op("initStartCutScenes", &G::initStartCutScenes)
        .op("initLevels", &G::initLevels)
        .op("initVehicle", &G::initVehicle)
        .op("initVehicle_ForFM", &G::initVehicle_ForFM)
        .op("TriggerForL1Called", &G::TriggerForL1Called)
        .op("TriggerForL2Called", &G::TriggerForL2Called)
        .op("TriggerForL3Called", &G::TriggerForL3Called)
        .op("TriggerForL4Called", &G::TriggerForL4Called)
        .op("TriggerForL5Called", &G::TriggerForL5Called)
        .op("PlayL1_FM", &G::PlayL1_FM)
        .op("PlayL2_FM", &G::PlayL2_FM)
        .op("PlayL3_FM", &G::PlayL3_FM)
        .op("PlayL4_FM", &G::PlayL4_FM)
        .op("PlayL5_FM", &G::PlayL5_FM)
        .op("OfferDeclined", &G::OfferDeclined)
        .op("RestartGPForFreeMode", &G::RestartGPForFreeMode)
        .op("ShowSkipLevelButton", &G::ShowSkipLevelButton)
        .op("SkipLevelButtonPressed", &G::SkipLevelButtonPressed)
        .op("SkipTheLevel", &G::SkipTheLevel)
        .op("ShowTrafficAfterDelay", &G::ShowTrafficAfterDelay)
        .op("SelectLevelForChecking", &G::SelectLevelForChecking)
        .op("SelectVehicleForChecking", &G::SelectVehicleForChecking)
        .op("ShowHelpIcon_Joystick", &G::ShowHelpIcon_Joystick)
        .op("ShowHelpIcon_Start", &G::ShowHelpIcon_Start)
        .op("hideHelpIcon_Joystick", &G::hideHelpIcon_Joystick)
        .op("ShowControls", &G::ShowControls)
        .op("EnableAdScript", &G::EnableAdScript)
        .op("ResetVehicle", &G::ResetVehicle)
        .op("ResetVehicle_WatchAd", &G::ResetVehicle_WatchAd)
        // objectives, completion and failure
        .op("showObjective", &G::showObjective)
        .op("hideObjective", &G::hideObjective)
        .op("CloseObjective", &G::CloseObjective)
        .op("HideCheckListDialogue", &G::HideCheckListDialogue)
        .op("GameComplete", &G::GameComplete)
        .op("GameCompleteNow", &G::GameCompleteNow)
        .op("IncreamentScore", &G::IncreamentScore)
        .op("GameFailed", &G::GameFailed)
        .op("GameFailedNow", &G::GameFailedNow)
        .op("ShowNotAdScreen", &G::ShowNotAdScreen)
        .op("HideNotAdScreen", &G::HideNotAdScreen)
        // trailer, cargo and crane
        .op("TrailerAttachmentAnimStart", &G::TrailerAttachmentAnimStart)
        .op("TrailerIsAttached", &G::TrailerIsAttached)
        .op("ShowTrailer", &G::ShowTrailer)
        .op("HideTrailer", &G::HideTrailer)
        .op("ShowObjectivesForLevels", &G::ShowObjectivesForLevels)
        .op("StartLoadingAssets", &G::StartLoadingAssets)
        .op("AssetsLoaded", &G::AssetsLoaded)
        .op("ShowAssetsForLevels", &G::ShowAssetsForLevels)
        .op("StopPlaneImmediately", &G::StopPlaneImmediately)
        // cutscenes
        .op("ShowSkipButton", &G::ShowSkipButton)
        .op("SkipButtonPressed", &G::SkipButtonPressed)
        .op("EnableMidCutScene", &G::EnableMidCutScene)
        .op("MakeChanges", &G::MakeChanges)
        .op("EnableEndCutScene", &G::EnableEndCutScene)
        .op("ShowVehicleAfterFirstCutScene", &G::ShowVehicleAfterFirstCutScene)
        // driving feedback
        .op("HornBtnClicked1", &G::HornBtnClicked1)
        .op("HornBtnClicked2", &G::HornBtnClicked2)
        .op("HornBtnClicked3", &G::HornBtnClicked3)
        .op("HornBtnClicked2_WatchAd", &G::HornBtnClicked2_WatchAd)
        .op("HornBtnClicked3_WatchAd", &G::HornBtnClicked3_WatchAd)
        .op("StartIndicatorSound", &G::StartIndicatorSound)
        .op("StartReverseSound", &G::StartReverseSound);
}

void registerEndOfLevel(TypeRegistry& r) {
    r.component<LevelActivationObj>("LevelActivationObj")
        .field("levelActiveObj", &LevelActivationObj::levelActiveObj)
        .field("CutSceneObj", &LevelActivationObj::CutSceneObj);

    using S = GameplayScreensHandler;
    r.component<S>("GameplayScreensHandler")
        .field("PauseScreen", &S::PauseScreen)
        .field("GFScreen", &S::GFScreen)
        .field("GCScreen", &S::GCScreen)
        .op("PauseButtonPressed", &S::PauseButtonPressed)
        .op("ResumeButtonPressed", &S::ResumeButtonPressed)
        .op("LevelDidCompleted", &S::LevelDidCompleted)
        .op("ShowLevelCompleteScreen", &S::ShowLevelCompleteScreen)
        .op("LevelDidFailed", &S::LevelDidFailed)
        .op("RestartButtonPressed", &S::RestartButtonPressed)
        .op("RestartButtonPressed_Next", &S::RestartButtonPressed_Next)
        .op("HomeButtonPressed", &S::HomeButtonPressed)
        .op("NextLevelButtonPressed", &S::NextLevelButtonPressed);

    r.component<GameComplete>("GameComplete")
        .op("showObjective", &GameComplete::showObjective)
        .op("GameCompleted", &GameComplete::GameCompleted);

    r.component<DriveHud>("DriveHud")
        .field("SpeedText", &DriveHud::SpeedText)
        .field("CoinsText", &DriveHud::CoinsText)
        .field("CheckpointsText", &DriveHud::CheckpointsText);

    r.component<OnScreenControls>("OnScreenControls")
        .field("Pedals", &OnScreenControls::Pedals)
        .field("Arrows", &OnScreenControls::Arrows)
        .field("Wheel", &OnScreenControls::Wheel)
        .field("Options", &OnScreenControls::Options)
        .field("GasPedal", &OnScreenControls::GasPedal)
        .field("BrakePedal", &OnScreenControls::BrakePedal)
        .field("LeftArrow", &OnScreenControls::LeftArrow)
        .field("RightArrow", &OnScreenControls::RightArrow)
        .field("SteeringWheel", &OnScreenControls::SteeringWheel)
        .field("ShowWith", &OnScreenControls::ShowWith)
        .field("wheelDegrees", &OnScreenControls::wheelDegrees);

    r.component<ScoreCounterTwo>("ScoreCounterTwo")
        .field("scoreCoins", &ScoreCounterTwo::scoreCoins)
        .field("displayScoreCoins", &ScoreCounterTwo::displayScoreCoins)
        .field("scoreUICoins", &ScoreCounterTwo::scoreUICoins)
        .op("StartCountingCoins", &ScoreCounterTwo::StartCountingCoins);
}

}  // namespace

void registerControllerTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::instance();
    registerLevelInfo(r);
    registerController(r);
    registerEndOfLevel(r);
}

}  // namespace hw
