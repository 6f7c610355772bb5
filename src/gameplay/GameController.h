#pragma once
// The gameplay scene's central component: reads the menus' choices from the saved state,
// builds the scene for a story level, plain free roam or a level accepted in free roam,
// places the chosen vehicle, and holds the state every other gameplay component reaches
// through GameController::Instance. Its operations are wired to buttons, trigger areas,
// animation events and cutscene signals in the scene.

#include <string>
#include <vector>

#include "gameplay/LevelInfo.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class AudioSource;
class DrivingCamera;
class MusicController;
class RigidBody;
class Text;
class TextAppearence;
class Timer;

class GameController : public Component {
public:
    static inline GameController* Instance = nullptr;

    std::vector<LevelInfo> levelsInfo;
    std::vector<Ref<GameObject>> vehicles;
    Ref<GameObject> Environment;
    Ref<GameObject> Environment_Traffic;
    Ref<GameObject> MainCamera;
    Ref<DrivingCamera> DriveCamera;
    Ref<GameObject> Light;
    Ref<Timer> TimeController;
    Ref<MusicController> MC;
    Ref<TextAppearence> TA;
    Ref<GameObject> FreeModePos;
    bool isGameFailed = false;
    bool isGameCompleted = false;
    bool isPlaying = false;
    bool showTrailer = false;
    Ref<RigidBody> selectedVehicle_RB;
    Ref<GameObject> TimerObj;
    Ref<GameObject> BlackOut;
    Ref<GameObject> Gradient;
    Ref<GameObject> DriveControlsObj;
    Ref<GameObject> DriveCanvas;
    Ref<GameObject> DriveCam;
    Ref<GameObject> DriveCam_Obj;
    Ref<GameObject> MainCanvas;
    Ref<GameObject> SkipCSButton;
    Ref<GameObject> SkipLevelButton;
    Ref<GameObject> NoAdScreen;
    Ref<GameObject> NoAdScreen_CutScenes;
    Ref<GameObject> NextLevelBtn;
    Ref<GameObject> Trailer_Flatbed;
    Ref<GameObject> RopeDownBtn_Plane;
    Ref<GameObject> CraneRotateBtn_Plane;
    Ref<GameObject> RopeDownBtn_1;
    Ref<GameObject> CraneRotateBtn_1;
    Ref<GameObject> StormObjs_After;
    Ref<GameObject> StartEngineButton;
    Ref<GameObject> FreeModeCheckpoints;
    Ref<GameObject> PhoneCallsForLevels;
    Ref<AudioSource> indicatorAudioSource;
    AudioClipRef indicatorSoundClip;
    Ref<AudioSource> reverseAudioSource;
    AudioClipRef reverseSoundClip;
    Ref<AudioSource> hornAudioSource1;
    Ref<AudioSource> hornAudioSource2;
    Ref<AudioSource> hornAudioSource3;
    Ref<AudioSource> CoinCountSound;
    Ref<AudioSource> PhoneCallSound;
    Ref<Text> ObjectiveText;
    Ref<Text> LevelCoins_Text_GC;
    Ref<Text> CutScene_Text;
    Ref<Text> TotalCoins_GC_Text;
    Ref<GameObject> ObjectiveScreen;
    Ref<GameObject> L1_Screen;
    Ref<GameObject> L2_Screen;
    Ref<GameObject> L3_Screen;
    Ref<GameObject> L4_Screen;
    Ref<GameObject> L5_Screen;
    // The record of the level being played, inside levelsInfo; null in plain free roam.
    LevelInfo* selectedLevelInfo = nullptr;
    Ref<GameObject> selectedVehicle;
    int TotalScore = 0;
    int levelNo = 0;
    int modeNo = 0;
    int vehicleNo = 0;

    void onCreated() override;
    void onFirstRun() override;
    void onUpdate() override;
    void onDestroyed() override;

    // ---- start-up and free roam ----
    void initStartCutScenes();
    void initLevels();
    void initVehicle();
    void initVehicle_ForFM();
    void TriggerForL1Called();
    void TriggerForL2Called();
    void TriggerForL3Called();
    void TriggerForL4Called();
    void TriggerForL5Called();
    void PlayL1_FM();
    void PlayL2_FM();
    void PlayL3_FM();
    void PlayL4_FM();
    void PlayL5_FM();
    void OfferDeclined();
    void RestartGPForFreeMode();
    void ShowSkipLevelButton();
    void SkipLevelButtonPressed();
    void SkipTheLevel();
    void ShowTrafficAfterDelay();
    void SelectLevelForChecking(int level);
    void SelectVehicleForChecking(int vehicle);
    void ShowHelpIcon_Joystick();
    void ShowHelpIcon_Start();
    void hideHelpIcon_Joystick();
    void ShowControls();
    void EnableAdScript();
    void ResetVehicle();
    void ResetVehicle_WatchAd();

    // ---- objectives, completion and failure ----
    void showObjective(std::string text);
    void hideObjective();
    void CloseObjective();
    void HideCheckListDialogue();
    void GameComplete();
    void GameCompleteNow();
    void IncreamentScore(int Score);
    void GameFailed();
    void GameFailedNow();
    void ShowNotAdScreen();
    void HideNotAdScreen();

    // ---- trailer, cargo and crane ----
    void TrailerAttachmentAnimStart();
    void TrailerIsAttached();
    void ShowTrailer();
    void HideTrailer();
    void ShowObjectivesForLevels();
    void StartLoadingAssets();
    void AssetsLoaded();
    void ShowAssetsForLevels();
    void StopPlaneImmediately();

    // ---- cutscenes ----
    void ShowSkipButton();
    void SkipButtonPressed();
    void EnableMidCutScene();
    void MakeChanges();
    void EnableEndCutScene();
    void ShowVehicleAfterFirstCutScene();

    // ---- driving feedback ----
    void HornBtnClicked1();
    void HornBtnClicked2();
    void HornBtnClicked3();
    void HornBtnClicked2_WatchAd();
    void HornBtnClicked3_WatchAd();
    void StartIndicatorSound();
    void StartReverseSound();

private:
    Routine PlaySoundOnce(Ref<AudioSource> source, AudioClipRef clip);

    // The record of the level being played; throws NullReferenceError in plain free roam,
    // where no operation that needs a level is wired.
    LevelInfo& currentLevel(const char* operation) const;
    // Replaces stored choices that the scene cannot honour with index 0, saying so.
    void checkStoredChoices();
    void placeVehicleAt(const Ref<GameObject>& spot, const char* spotName);
    DrivingCamera* drivingCamera() const;
    void frameCamera(float distance, float height, float pitch, float minFov, float maxFov);
    void cameraFollowsVehicle();
    void setTopSpeed(float kmh);
    void stopVehicle();
    void toggleMusic();
    void stopMusic();
    void activateHandBack(const Ref<GameObject>& cutscene, const char* which);
};

}  // namespace hw
