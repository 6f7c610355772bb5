#pragma once
// The components that move the player from one scene to the next: the start-up splash,
// the timed loading screen, buttons that load scenes, the back key, first-visit markers and
// the level caption. Each lives and dies with its scene; what the next scene needs goes
// through the saved state.

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hw {

class AsyncSceneLoad;
class AsyncSceneLoader;
class Image;
class Text;

// Scene names the code itself names.
namespace scenes {
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* GamePlay = "GamePlay";
inline constexpr const char* AdsTestScene = "AdsTestScene";
inline constexpr int AfterStartUp = 1;
}  // namespace scenes

// Counts 0% to 100% over five seconds, then loads build index 1.
class countingSplash : public Component {
public:
    Ref<Text> countTxt;
    void onFirstRun() override;
};

// Loads build index 1 at once.
class SceneLoad : public Component {
public:
    void onFirstRun() override;
};

// A loading screen that counts up over loadingTime seconds of real time while build index
// SceneName loads behind it, and lets the new scene in once it has reached 100%.
class LoadingScreen : public Component {
public:
    Ref<Text> progressText;
    float loadingTime = 3.f;
    int SceneName = 0;  // a build index
    Ref<Image> fillImage;
    float timer = 0.f;

    void onFirstRun() override;
    // The load it holds back (null before the screen runs).
    const std::shared_ptr<AsyncSceneLoad>& load() const { return load_; }

private:
    Routine LoadGamePlayScene();
    std::shared_ptr<AsyncSceneLoad> load_;
};

class SceneLoader : public Component {
public:
    void LoadScene(std::string name);
};

class MainMenuHandler : public Component {
public:
    void LoadScene(std::string name);
    void LoadAdsTestSceneWithLoadingScreen();
    void TestIconAdShow() {}
};

// The back key loads BackSceneName.
class BackHandler : public Component {
public:
    std::string BackSceneName = scenes::MainMenu;
    void onUpdate() override;
};

// Hands the scene named in the saved state to an asynchronous loader with its own loading
// screen; the main menu when none is named or the name is not a scene of the build list.
class LoadCustomSceneOnStart : public Component {
public:
    Ref<AsyncSceneLoader> Loader;
    void onFirstRun() override;
};

// Shows OnLoad on the first visit of the scene only, in this run and every later one.
class FirstTimeSceneLoad : public Component {
public:
    Ref<GameObject> OnLoad;
    void onFirstRun() override;
};

// "Level " followed by the stored level index, as stored.
class RefreshLevelNoOnStart : public Component {
public:
    std::string LevelPrefix = "Level ";
    Ref<Text> Label;
    void onFirstRun() override;
};

}  // namespace hw
