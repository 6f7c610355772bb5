/*
 * Runs the gameplay scene from the saved mode, level and vehicle: it checks those choices, sets up
 * a level or plain free roam, then moves between driving, cutscenes, loading and the end screens
 * by switching objects on and off. Later steps are entered from other components or through
 * delayed calls made by name. The selected vehicle, its body and the selected level are set at
 * start-up and relied on afterwards. Plain free roam has no selected level, so steps that need one
 * throw there. The coin balance is held in memory and copied to the saved state.
 */
#include "gameplay/GameController.h"

#include <array>
#include <string>

#include "ads/AdRequests.h"
#include "cameras/MusicController.h"
#include "gameplay/GameplayScreensHandler.h"
#include "gameplay/LevelActivationObj.h"
#include "gameplay/SavedKeys.h"
#include "gameplay/TextAppearence.h"
#include "gameplay/TruckAssets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace hw {

namespace {

// The two values accepted under the saved mode key; checkStoredChoices turns any other number into
// story mode.
constexpr int kStoryMode = 0;
constexpr int kFreeMode = 1;
// The oil tanker level drives without the flat trailer and carries no cargo model.
constexpr int kTankerLevel = 4;

// Places that tolerate an unset reference test get() themselves instead of calling this.
void setActive(const Ref<GameObject>& object, bool active) { object->setActive(active); }

}  // namespace

// ---------------------------------------------------------------- start-up and free roam

void GameController::onCreated() { Instance = this; }

void GameController::onDestroyed() {
    // The comparison keeps the late teardown of an old controller from wiping the Instance that a
    // newer one has set.
    if (Instance == this) Instance = nullptr;
}

void GameController::onFirstRun() {
    // The coin counters need the tween runner; made with the scene, so it is in place (and its
    // place among the engine's systems settled) before the level's end first asks for it. A
    // system may be created at any point of a frame: the loop walks a copy of the system list.
    engine().system<TweenRunner>();
    // Start at normal speed whatever scale was in force before, for example the 0.01 of
    // StopPlaneImmediately.
    engine().time().setTimeScale(1.f);
    SavedState& state = engine().savedState();
    modeNo = state.getInt(keys::SelectedMode);
    levelNo = state.getInt(keys::SelectedLevel);
    vehicleNo = state.getInt(keys::SelectedVehicle);
    TotalScore = state.getInt(keys::TotalCoins);
    // Has to run after the reads and before the set-up. The set-up compares these numbers with
    // list positions, so with a level out of range initLevels would destroy every level, and with
    // a vehicle out of range no vehicle would be selected.
    checkStoredChoices();

    if (modeNo == kStoryMode) {
        // The order matters: initLevels sets selectedLevelInfo, and initVehicle takes the start
        // position from it.
        initStartCutScenes();
        initLevels();
        initVehicle();
        // The delayed call is found by this string, so renaming the method means changing the
        // string too.
        invoke("ShowTrafficAfterDelay", 4.f);
        setActive(FreeModeCheckpoints, false);
        setActive(PhoneCallsForLevels, false);
        Log::info("Mode 0");
    }
    // The PlayForFreeMode flag splits this mode: 0 roams without a level, 1 plays one accepted
    // level. checkStoredChoices has already turned other values into 0, so exactly one of the two
    // branches runs.
    if (modeNo == kFreeMode) {
        if (state.getInt(keys::PlayForFreeMode) == 0) {
            initVehicle_ForFM();
            toggleMusic();
            setActive(FreeModeCheckpoints, true);
            setActive(PhoneCallsForLevels, true);
            Log::info("playing free mode without any level selected !!!");
        }
        if (state.getInt(keys::PlayForFreeMode) == 1) {
            // A level accepted in free roam: its traffic stays as the scene has it.
            initStartCutScenes();
            initLevels();
            initVehicle();
            setActive(FreeModeCheckpoints, false);
            setActive(PhoneCallsForLevels, false);
            invoke("ShowSkipLevelButton", 60.f);
            Log::info("playing free mode with level selected !!!");
        }
        Log::info("Mode 1");
    }
    ads::showBanner(0);
    ads::hideBanner(1);
    ads::hideBanner(2);
}

// Replaces stored numbers the scene cannot play with 0 and writes them back, so later readers of
// the saved state see the choice actually in use. The mode is settled first because the free-roam
// flag and the level check depend on it. With five levels, a stored level 4 passes and a stored 5
// becomes 0.
void GameController::checkStoredChoices() {
    SavedState& state = engine().savedState();
    if (modeNo != kStoryMode && modeNo != kFreeMode) {
        Log::warning("Saved \"SelectedMode\" is {}, which is no game mode; playing story mode", modeNo);
        modeNo = kStoryMode;
        state.setInt(keys::SelectedMode, modeNo);
    }
    if (modeNo == kFreeMode) {
        const int freeLevel = state.getInt(keys::PlayForFreeMode);
        if (freeLevel != 0 && freeLevel != 1) {
            Log::warning("Saved \"PlayForFreeMode\" is {}; playing plain free roam", freeLevel);
            state.setInt(keys::PlayForFreeMode, 0);
        }
    }
    // Plain free roam plays no level, so its stored level does not matter there.
    const bool playsLevel = modeNo == kStoryMode || state.getInt(keys::PlayForFreeMode) == 1;
    const int levelCount = static_cast<int>(levelsInfo.size());
    if (playsLevel && (levelNo < 0 || levelNo >= levelCount)) {
        Log::warning("Saved \"SelectedLevel\" is {} but the scene holds {} level(s); playing level 0",
                     levelNo, levelCount);
        levelNo = 0;
        // Written back so the end screens (unlock, next) agree with the level played.
        state.setInt(keys::SelectedLevel, levelNo);
    }
    const int vehicleCount = static_cast<int>(vehicles.size());
    if (vehicleNo < 0 || vehicleNo >= vehicleCount) {
        Log::warning("Saved \"SelectedVehicle\" is {} but the scene holds {} vehicle(s); driving vehicle 0",
                     vehicleNo, vehicleCount);
        vehicleNo = 0;
        state.setInt(keys::SelectedVehicle, vehicleNo);
    }
}

void GameController::initStartCutScenes() {
    // A scene without levels still arrives here with level 0, so the index needs its own check.
    if (levelNo < 0 || levelNo >= static_cast<int>(levelsInfo.size())) return;
    LevelInfo& level = levelsInfo[static_cast<size_t>(levelNo)];
    setActive(BlackOut, true);
    setActive(MainCanvas, true);
    setActive(MainCamera, true);
    setActive(DriveCanvas, false);
    setActive(DriveCam, false);
    setActive(DriveControlsObj, false);
    setActive(level.levelObject, true);
    setActive(level.levelStartCutScene, true);
    setActive(level.levelCutScene_Text, true);
    // The skip methods read this flag to find out which cutscene to hand back.
    level.isStartCSOn = true;
    invoke("ShowSkipButton", 5.f);
}

// Keeps the chosen level and destroys the objects of the others. selectedLevelInfo points into
// levelsInfo, so that vector must not grow, shrink or be reassigned afterwards.
void GameController::initLevels() {
    for (size_t i = 0; i < levelsInfo.size(); ++i) {
        LevelInfo& level = levelsInfo[i];
        if (static_cast<int>(i) == levelNo) {
            Log::info("LevelNum is {}", levelNo);
            setActive(level.levelObject, true);
            // Kept off until ShowObjectivesForLevels or EnableMidCutScene switches it on.
            setActive(level.FinalCol, false);
            selectedLevelInfo = &level;
        } else if (GameObject* root = level.levelObject.get()) {
            // Removed for the rest of the run, not just hidden.
            engine().destroy(*root);
        }
    }
}

void GameController::initVehicle() {
    for (size_t i = 0; i < vehicles.size(); ++i) {
        if (static_cast<int>(i) == vehicleNo) {
            Log::info("VehicleNo is {}", vehicleNo);
            // Assigned before the placement, because placeVehicleAt moves whatever selectedVehicle
            // refers to.
            selectedVehicle = vehicles[i];
            placeVehicleAt(currentLevel("initVehicle").playerPos, "playerPos");
            selectedVehicle_RB = selectedVehicle->getComponent<RigidBody>();
            // Stays as the scene left it until the start cutscene hands over.
        } else {
            setActive(vehicles[i], false);
        }
    }
}

// Plain free roam has no start cutscene to hand the truck over, so the driving view and the
// vehicle are switched on right here. The position comes from FreeModePos rather than from a
// level, since none is selected.
void GameController::initVehicle_ForFM() {
    for (size_t i = 0; i < vehicles.size(); ++i) {
        if (static_cast<int>(i) == vehicleNo) {
            setActive(DriveCanvas, true);
            setActive(DriveCam, true);
            setActive(MainCanvas, true);
            setActive(MainCamera, false);
            selectedVehicle = vehicles[i];
            placeVehicleAt(FreeModePos, "FreeModePos");
            selectedVehicle->setActive(true);
            selectedVehicle_RB = selectedVehicle->getComponent<RigidBody>();
        } else {
            setActive(vehicles[i], false);
        }
    }
}

void GameController::onUpdate() {
    // The in-memory balance is the truth while the scene runs.
    engine().savedState().setInt(keys::TotalCoins, TotalScore);
}

// Opening the panel changes nothing about the level being played; that happens only when the
// matching PlayL method is called.
void GameController::TriggerForL1Called() {
    setActive(L1_Screen, true);
    Log::info("TriggerForL1Called");
}
void GameController::TriggerForL2Called() {
    setActive(L2_Screen, true);
    Log::info("TriggerForL2Called");
}
void GameController::TriggerForL3Called() {
    setActive(L3_Screen, true);
    Log::info("TriggerForL3Called");
}
void GameController::TriggerForL4Called() {
    setActive(L4_Screen, true);
    Log::info("TriggerForL4Called");
}
void GameController::TriggerForL5Called() {
    setActive(L5_Screen, true);
    Log::info("TriggerForL5Called");
}

namespace {
// Offer panel n (1-based, as the player sees it) plays level index n - 1.
void acceptOffer(GameController& gc, int levelNumber) {
    Log::info("play L{} now", levelNumber);
    SavedState& state = gc.engine().savedState();
    // Both keys must be stored before the reload, since the new scene builds itself from them.
    // Panel 3, for example, stores level index 2.
    state.setInt(keys::SelectedLevel, levelNumber - 1);
    state.setInt(keys::PlayForFreeMode, 1);
    gc.RestartGPForFreeMode();
}
}  // namespace

void GameController::PlayL1_FM() { acceptOffer(*this, 1); }
void GameController::PlayL2_FM() { acceptOffer(*this, 2); }
void GameController::PlayL3_FM() { acceptOffer(*this, 3); }
void GameController::PlayL4_FM() { acceptOffer(*this, 4); }
void GameController::PlayL5_FM() { acceptOffer(*this, 5); }

void GameController::OfferDeclined() {}

// Shared by accepting a level and by skipping one. The PlayForFreeMode value stored beforehand
// decides which kind of free roam the reloaded scene sets up.
void GameController::RestartGPForFreeMode() {
    engine().time().setTimeScale(1.f);
    engine().scenes().load("GamePlay");
    ads::showLoadingInterstitial();
    ads::hideBanner(2);
}

void GameController::ShowSkipLevelButton() { setActive(SkipLevelButton, true); }

void GameController::SkipLevelButtonPressed() {
    ads::showLoadingInterstitial();
    SkipTheLevel();
}

void GameController::SkipTheLevel() {
    // Back to plain free roam, not to the menu.
    engine().savedState().setInt(keys::PlayForFreeMode, 0);
    RestartGPForFreeMode();
}

void GameController::ShowTrafficAfterDelay() { setActive(Environment_Traffic, true); }

namespace {
void restartThroughScreens(const char* operation) {
    if (!GameplayScreensHandler::Instance) {
        Log::warning("GameController.{}: no GameplayScreensHandler in this scene to restart with", operation);
        return;
    }
    GameplayScreensHandler::Instance->RestartButtonPressed();
}
}  // namespace

// The number is stored as given. If a level is to be played after the restart and the scene has
// none at that index, checkStoredChoices falls back to level 0.
void GameController::SelectLevelForChecking(int level) {
    engine().savedState().setInt(keys::SelectedLevel, level);
    Log::info("_level is {}", level);
    restartThroughScreens("SelectLevelForChecking");
}

void GameController::SelectVehicleForChecking(int vehicle) {
    engine().savedState().setInt(keys::SelectedVehicle, vehicle);
    restartThroughScreens("SelectVehicleForChecking");
}

void GameController::ShowHelpIcon_Joystick() { invoke("hideHelpIcon_Joystick", 3.f); }
void GameController::ShowHelpIcon_Start() {}
void GameController::hideHelpIcon_Joystick() {}
void GameController::ShowControls() {}
void GameController::EnableAdScript() {}
void GameController::ResetVehicle() {}
void GameController::ResetVehicle_WatchAd() {}

// ---------------------------------------------------------------- objectives, completion, failure

void GameController::showObjective(std::string text) {
    setActive(ObjectiveScreen, true);
    TA->ShowObjective_TA(text);
    // Kept in step with the text handed to TA, so a typing component on the label does not hold on
    // to an earlier objective.
    if (auto* typing = ObjectiveText->gameObject().getComponent<TextAppearence>()) typing->fullText = text;
}

void GameController::hideObjective() {
    // Closing the panel also ends the slow motion started by StopPlaneImmediately.
    engine().time().setTimeScale(1.f);
    setActive(ObjectiveScreen, false);
    // assign, not = " ": GCC 12 reports that as an overlapping copy (-Wrestrict).
    ObjectiveText->text.assign(1, ' ');
}

void GameController::CloseObjective() { hideObjective(); }

void GameController::HideCheckListDialogue() {
    engine().time().setTimeScale(1.f);
    setActive(BlackOut, true);
    if (auto* sound = MainCanvas->getComponent<AudioSource>())
        sound->Play();
    else
        Log::warning("GameController.HideCheckListDialogue: MainCanvas has no AudioSource to play");
}

// Pays the reward at once and leaves only the display to the counters, so the balance does not
// depend on the animation finishing. With 500 coins held and a reward of 200, the first counter
// runs from 0 to 200, the second from 0 to 700, and then the next-level button appears.
void GameController::GameComplete() {
    // Throws before anything is scheduled or paid when no level is being played.
    LevelInfo& level = currentLevel("GameComplete");
    invoke("GameCompleteNow", 0.1f);
    const int reward = level.LevelRewards;
    IncreamentScore(reward);
    LevelCoins_Text_GC->text = std::to_string(reward);

    auto playCoinSound = [](const Ref<AudioSource>& sound) {
        if (AudioSource* s = sound.get())
            s->Play();
        else
            Log::warning("GameController: CoinCountSound is not set; counting without sound");
    };
    playCoinSound(CoinCountSound);
    Log::info("complete");
    // The callbacks can outlive this controller (a reload mid-count), so they hold a Ref.
    Ref<GameController> self(this);
    TweenRunner& tweens = engine().system<TweenRunner>();
    // The second counter is started from the completion of the first, so the two run in turn. It
    // reads TotalScore at that moment, which takes in any coins added in the meantime.
    tweens.counter(*LevelCoins_Text_GC, 0, reward, 2.f).onComplete([self, playCoinSound] {
        GameController* gc = self.get();
        if (!gc) return;
        playCoinSound(gc->CoinCountSound);
        gc->engine()
            .system<TweenRunner>()
            .counter(*gc->TotalCoins_GC_Text, 0, gc->TotalScore, 2.f)
            .onComplete([self] {
                if (GameController* c = self.get()) c->NextLevelBtn->setActive(true);
            });
    });
    Log::info("Level Completed");
}

// Asks only for the end screen. The reward is the caller's business: GameComplete pays it here,
// and the component of the same name pays it for itself.
void GameController::GameCompleteNow() {
    if (!GameplayScreensHandler::Instance) {
        Log::warning("GameController.GameCompleteNow: no GameplayScreensHandler in this scene");
        return;
    }
    GameplayScreensHandler::Instance->LevelDidCompleted();
}

void GameController::IncreamentScore(int Score) {
    TotalScore += Score;
    // Saved here as well as in onUpdate, so a scene change before the next update does not lose
    // the coins.
    engine().savedState().setInt(keys::TotalCoins, TotalScore);
}

void GameController::GameFailed() { invoke("GameFailedNow", 2.f); }

void GameController::GameFailedNow() {
    if (!GameplayScreensHandler::Instance) {
        Log::warning("GameController.GameFailedNow: no GameplayScreensHandler in this scene");
        return;
    }
    GameplayScreensHandler::Instance->LevelDidFailed();
}

void GameController::ShowNotAdScreen() {
    setActive(NoAdScreen, true);
    invoke("HideNotAdScreen", 0.5f);
}

void GameController::HideNotAdScreen() { setActive(NoAdScreen, false); }

// ---------------------------------------------------------------- trailer, cargo and crane

void GameController::TrailerAttachmentAnimStart() {
    // The driving view and the truck are put away for the length of the clip; TrailerIsAttached is
    // the counterpart that brings them back.
    setActive(Gradient, true);
    setActive(DriveCam, false);
    setActive(DriveCanvas, false);
    // The on-screen pedals and scheme buttons go with the rest of the driving UI: the clip
    // plays beneath them otherwise. Scenes without them drive by the keys alone.
    if (GameObject* controls = DriveControlsObj.get()) controls->setActive(false);
    setActive(selectedVehicle, false);
}

void GameController::TrailerIsAttached() {
    setActive(Gradient, false);
    setActive(DriveCam, true);
    setActive(DriveCanvas, true);
    if (GameObject* controls = DriveControlsObj.get()) controls->setActive(true);
    setActive(selectedVehicle, true);
    // In plain free roam this throws, after the driving view and the truck are already back on.
    placeVehicleAt(currentLevel("TrailerIsAttached").playerPos_aftertrailerattach,
                   "playerPos_aftertrailerattach");
    ShowTrailer();
    ShowObjectivesForLevels();
}

// Puts the truck into its towing state: trailer model, a top speed of 45 instead of 75, and a
// camera at distance 20 instead of 13.5. HideTrailer sets the other values of each pair, so change
// the two together.
void GameController::ShowTrailer() {
    if (auto* assets = selectedVehicle->getComponent<TruckAssets>()) {
        // The tanker level skips only the trailer model; the lower speed and the wider camera
        // below still apply to it.
        if (levelNo != kTankerLevel) setActive(assets->Trailer_Flat, true);
    } else {
        Log::warning("GameController.ShowTrailer: vehicle '{}' has no TruckAssets", selectedVehicle->name());
    }
    showTrailer = true;
    setTopSpeed(45.f);
    frameCamera(20.f, 4.f, 12.f, 60.f, 60.f);
}

void GameController::HideTrailer() {
    if (auto* assets = selectedVehicle->getComponent<TruckAssets>())
        setActive(assets->Trailer_Flat, false);
    else
        Log::warning("GameController.HideTrailer: vehicle '{}' has no TruckAssets", selectedVehicle->name());
    showTrailer = false;
    setTopSpeed(75.f);
    frameCamera(13.5f, 3.f, 8.f, 40.f, 40.f);
}

void GameController::ShowObjectivesForLevels() {
    // Indexed by levelNo, so the lines must follow the order of the scene's level list. Index 4,
    // the tanker line, agrees with kTankerLevel.
    static const std::array<const char*, 5> kLoadingObjectives = {
        "Its Time To Load Furniture On The Trailer !!!!",
        "Its Time To Load Plane On The Trailer !!!!",
        "Its Time To Load Boat On The Trailer !!!!",
        "Its Time To Load Army Car On The Trailer !!!!",
        "Lets Drive This Oil Tanker Towards Destination !!!!",
    };
    LevelInfo& level = currentLevel("ShowObjectivesForLevels");
    if (levelNo >= 0 && levelNo < static_cast<int>(kLoadingObjectives.size()))
        showObjective(kLoadingObjectives[static_cast<size_t>(levelNo)]);
    else
        Log::warning("GameController.ShowObjectivesForLevels: level {} has no loading objective", levelNo);
    // Ends the wait that began when initLevels switched this object off.
    setActive(level.FinalCol, true);
}

void GameController::StartLoadingAssets() {
    setActive(selectedVehicle, false);
    // AssetsLoaded shows the truck again but not these controls; CraneControls::AllAnimsDone
    // switches them on itself before calling it.
    setActive(DriveControlsObj, false);
    setActive(StartEngineButton, true);
    frameCamera(11.f, 5.f, 15.f, 40.f, 45.f);
}

void GameController::AssetsLoaded() {
    // Fetched first, so a call without a level throws before any object is switched.
    LevelInfo& level = currentLevel("AssetsLoaded");
    setActive(Gradient, false);
    setActive(selectedVehicle, true);
    cameraFollowsVehicle();
    placeVehicleAt(level.playerPos_afterloading, "playerPos_afterloading");
    setActive(level.levelArrows, true);
    // Also replaces the loading camera of StartLoadingAssets, moving its distance from 11 to 20.
    ShowTrailer();
    ShowAssetsForLevels();
    showObjective("Well Done !!! Lets Start Our Journey Towards Our Destination.");
}

// Shows the cargo model on the truck that belongs to the level; index 2, for example, shows Boat.
// A new level with cargo needs a case here and a line in the loading objectives.
void GameController::ShowAssetsForLevels() {
    auto* assets = selectedVehicle->getComponent<TruckAssets>();
    if (!assets) {
        Log::warning("GameController.ShowAssetsForLevels: vehicle '{}' has no TruckAssets",
                     selectedVehicle->name());
        return;
    }
    switch (levelNo) {
        case 0: setActive(assets->Tank, true); break;
        case 1: setActive(assets->Plane, true); break;
        case 2: setActive(assets->Boat, true); break;
        case 3: setActive(assets->Car, true); break;
        default: break;  // the tanker carries its load itself
    }
}

void GameController::StopPlaneImmediately() {
    // Not a full stop: the scene sets the time scale back (objective panel, cutscene hand-back).
    if (selectedVehicle_RB) engine().time().setTimeScale(0.01f);
}

// ---------------------------------------------------------------- cutscenes

void GameController::ShowSkipButton() { setActive(SkipCSButton, true); }

// Switching on the cutscene's levelActiveObj is what starts its hand-back, so without a
// LevelActivationObj the cutscene simply plays on.
void GameController::activateHandBack(const Ref<GameObject>& cutscene, const char* which) {
    auto* activation = cutscene->getComponent<LevelActivationObj>();
    if (!activation) {
        Log::warning("GameController.SkipButtonPressed: {} cutscene '{}' has no LevelActivationObj", which,
                     cutscene->name());
        return;
    }
    setActive(activation->levelActiveObj, true);
}

void GameController::SkipButtonPressed() {
    // Every cutscene whose flag is set gets handed back. The flags are not cleared here; that is
    // left to the hand-back.
    LevelInfo& level = currentLevel("SkipButtonPressed");
    // The timeline is left where it is; the hand-back switches it off.
    if (level.isStartCSOn) {
        activateHandBack(level.levelStartCutScene, "start");
        Log::info("start CS skipped");
    }
    if (level.isMidCSOn) {
        activateHandBack(level.levelMidCutScene, "mid");
        Log::info("mid CS skipped");
    }
    if (level.isEndCSOn) {
        activateHandBack(level.levelEndCutScene, "end");
        Log::info("end CS skipped");
    }
}

void GameController::EnableMidCutScene() {
    // Once the run has failed no further cutscene may start; EnableEndCutScene opens with the same
    // check.
    if (isGameFailed) return;
    LevelInfo& level = currentLevel("EnableMidCutScene");
    setActive(BlackOut, true);
    level.isMidCSOn = true;
    setActive(MainCanvas, true);
    setActive(MainCamera, true);
    setActive(DriveCanvas, false);
    // The on-screen pedals and scheme buttons belong to driving; the hand-back shows them again.
    setActive(DriveControlsObj, false);
    setActive(DriveCam, false);
    setActive(Environment_Traffic, false);
    placeVehicleAt(level.playerPos_mid, "playerPos_mid");
    // The truck is moved to its spot now, while its body is frozen and the music stopped only half
    // a second later.
    invoke("MakeChanges", 0.5f);
    setActive(level.levelObject, true);
    setActive(level.levelMidCutScene, true);
    setActive(level.levelCutScene_Text, true);
    setActive(level.FinalCol, true);
    invoke("ShowSkipButton", 3.f);
}

void GameController::MakeChanges() {
    // Kinematic keeps physics from moving the truck during the cutscene. It stays so until
    // something sets it back; CutSceneManager::SkipCutscene does that for the fourth and fifth
    // levels.
    selectedVehicle_RB->setKinematic(true);
    stopVehicle();
    stopMusic();
}

void GameController::EnableEndCutScene() {
    if (isGameFailed) return;
    // The free-roam checkpoint chain ends here too, and plain free roam has no end cutscene.
    if (!selectedLevelInfo) {
        Log::info("Free roam checkpoints all reached");
        return;
    }
    LevelInfo& level = currentLevel("EnableEndCutScene");
    setActive(BlackOut, true);
    level.isEndCSOn = true;
    stopMusic();
    // Unlike the mid cutscene, this one hides the truck and stops it straight away instead of
    // through MakeChanges.
    setActive(selectedVehicle, false);
    selectedVehicle_RB->setKinematic(true);
    stopVehicle();
    setActive(MainCamera, true);
    setActive(MainCanvas, true);
    setActive(DriveCanvas, false);
    setActive(DriveControlsObj, false);
    setActive(DriveCam, false);
    setActive(level.levelObject, true);
    setActive(level.levelEndCutScene, true);
    setActive(level.levelCutScene_Text, true);
    // The mid cutscene leaves the checkpoints alone and switches FinalCol on. Here the drive is
    // over, so all three go off.
    setActive(level.CheckPoints, false);
    setActive(level.CheckPointParticles, false);
    setActive(level.FinalCol, false);
    Log::info("End Cut Scene Enable");
    invoke("ShowSkipButton", 5.f);
}

// Takes over after the start cutscene. initVehicle placed the truck without activating it, so it
// is switched on here, before the camera is pointed at it and the trailer objects appear.
void GameController::ShowVehicleAfterFirstCutScene() {
    LevelInfo& level = currentLevel("ShowVehicleAfterFirstCutScene");
    setActive(selectedVehicle, true);
    cameraFollowsVehicle();
    setActive(level.trailerAttachmentObjs, true);
    showObjective("Lets Attach The Trailer To The Truck !!!");
}

// ---------------------------------------------------------------- driving feedback

namespace {
void playHorn(const Ref<AudioSource>& horn) {
    if (AudioSource* source = horn.get())
        source->Play();
    else
        Log::info("AudioSource is not assigned!");
}
}  // namespace

void GameController::HornBtnClicked1() { playHorn(hornAudioSource1); }
void GameController::HornBtnClicked2() { playHorn(hornAudioSource2); }
void GameController::HornBtnClicked3() { playHorn(hornAudioSource3); }

void GameController::HornBtnClicked2_WatchAd() {
    // The horn does not wait for the advert, nor depend on one being shown.
    ads::showLoadingInterstitial();
    HornBtnClicked2();
}

void GameController::HornBtnClicked3_WatchAd() {
    ads::showLoadingInterstitial();
    HornBtnClicked3();
}

void GameController::StartIndicatorSound() {
    // A request made while the flag is set is dropped, not queued.
    if (!isPlaying) startRoutine(PlaySoundOnce(indicatorAudioSource, indicatorSoundClip));
}

void GameController::StartReverseSound() {
    if (!isPlaying) startRoutine(PlaySoundOnce(reverseAudioSource, reverseSoundClip));
}

Routine GameController::PlaySoundOnce(Ref<AudioSource> source, AudioClipRef clip) {
    // One flag for both sounds: neither starts while the other's second runs.
    isPlaying = true;
    // With no source or an empty clip the wait is skipped and the flag clears at once, so a
    // missing sound does not block the other one.
    if (source && !clip.empty()) {
        source->PlayOneShot(clip);
        // The lock lasts one second whatever the length of the clip, so a longer clip can still be
        // sounding when the next one starts.
        co_await wait::seconds(1.0);
    }
    isPlaying = false;
}

// ---------------------------------------------------------------- helpers

LevelInfo& GameController::currentLevel(const char* operation) const {
    // Steps that need a level come through here, so a call in plain free roam stops with the
    // step's name in the message instead of reaching through a null pointer.
    if (!selectedLevelInfo)
        throw NullReferenceError(std::string("GameController.") + operation +
                                 ": no level is being played (plain free roam)");
    return *selectedLevelInfo;
}

// Needs selectedVehicle to be set already. An unset spot is only logged, and the calling step goes
// on with the truck where it was.
void GameController::placeVehicleAt(const Ref<GameObject>& spot, const char* spotName) {
    GameObject* where = spot.get();
    if (!where) {
        Log::warning("GameController: level spot {} is not set; the vehicle stays where it is", spotName);
        return;
    }
    // The physics body follows its object (a teleport).
    selectedVehicle->transform().setPositionAndRotation(where->transform().position(),
                                                        where->transform().rotation());
}

// Falls back to a search under DriveCam when DriveCamera is not set. Null means neither gave a
// camera; frameCamera and cameraFollowsVehicle then log it and change nothing.
DrivingCamera* GameController::drivingCamera() const {
    if (DrivingCamera* cam = DriveCamera.get()) return cam;
    if (GameObject* root = DriveCam.get()) return root->getComponentInChildren<DrivingCamera>(true);
    return nullptr;
}

// Equal field-of-view limits, such as the 60 and 60 used with the trailer, leave the view no range
// to vary in; StartLoadingAssets allows 40 to 45.
void GameController::frameCamera(float distance, float height, float pitch, float minFov, float maxFov) {
    DrivingCamera* cam = drivingCamera();
    if (!cam) {
        Log::warning("GameController: no driving camera to frame (set DriveCamera)");
        return;
    }
    cam->distance = distance;
    cam->height = height;
    cam->pitch = pitch;
    cam->minFieldOfView = minFov;
    cam->maxFieldOfView = maxFov;
}

void GameController::cameraFollowsVehicle() {
    DrivingCamera* cam = drivingCamera();
    if (!cam) {
        Log::warning("GameController: no driving camera to follow the vehicle (set DriveCamera)");
        return;
    }
    // The vehicle's controller is the preferred target; the bare object serves when the vehicle
    // has none.
    if (auto* vehicle = selectedVehicle->getComponent<VehicleController>())
        cam->setTarget(vehicle);
    else
        cam->setTarget(selectedVehicle.get());
}

void GameController::setTopSpeed(float kmh) {
    if (auto* vehicle = selectedVehicle->getComponent<VehicleController>())
        vehicle->maxSpeed = kmh;
    else
        Log::warning("GameController: vehicle '{}' has no VehicleController for its top speed",
                     selectedVehicle->name());
}

// A vehicle with a controller is stopped through it, and the body's velocity is zeroed only when
// there is no controller. With neither, nothing happens.
void GameController::stopVehicle() {
    if (auto* vehicle = selectedVehicle->getComponent<VehicleController>())
        vehicle->setSpeed(0.f);
    else if (RigidBody* body = selectedVehicle_RB.get())
        body->setVelocity(Vec3(0.f));
}

// Flips the current state, so a second call undoes the first; stopMusic stops the source whatever
// its state.
void GameController::toggleMusic() { MC->TogglePlayPause(); }

void GameController::stopMusic() { MC->audioSource->Stop(); }

}  // namespace hw
