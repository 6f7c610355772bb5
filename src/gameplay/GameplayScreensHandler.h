#pragma once
// The gameplay scene's end screens and pause: level complete (with the unlock of the next
// story level), level failed, pause and resume, and the buttons that leave a level (next,
// restart, home). Every way out reloads a scene; only resume returns to driving.

#include "platform/core/GameObject.h"

namespace hw {

class GameplayScreensHandler : public Component {
public:
    static inline GameplayScreensHandler* Instance = nullptr;

    // Looked up by name ("PauseScreen", "GameFailScreen", "GameCompleteScreen") when unset.
    Ref<GameObject> PauseScreen;
    Ref<GameObject> GFScreen;
    Ref<GameObject> GCScreen;

    void onFirstRun() override;
    void onDestroyed() override;

    void PauseButtonPressed();
    void ResumeButtonPressed();
    void LevelDidCompleted();
    void ShowLevelCompleteScreen();
    void LevelDidFailed();
    void RestartButtonPressed();
    void RestartButtonPressed_Next();
    void HomeButtonPressed();
    void NextLevelButtonPressed();
};

}  // namespace hw
