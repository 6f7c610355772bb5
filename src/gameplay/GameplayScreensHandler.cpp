/*
 * Switches the pause, failure and completion screens on and off and leaves a level by loading a
 * scene. Progress passes to the next load through the saved state: completion may raise the
 * unlocked count, and the next button may advance the selected level. Pausing sets the time scale
 * to 0, so each way out puts it back to 1 before it loads.
 */
#include "gameplay/GameplayScreensHandler.h"

#include "ads/AdRequests.h"
#include "ads/AdsController.h"
#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

// A reference already set is kept; the name lookup fills only an empty one.
void fillByName(Engine& engine, Ref<GameObject>& field, const char* name) {
    if (field) return;
    field = engine.find(name);
}

void showEndBanners() {
    ads::showBanner(0);
    ads::showBanner(1);
    ads::showBanner(2);
}

}  // namespace

void GameplayScreensHandler::onFirstRun() {
    Instance = this;
    fillByName(engine(), PauseScreen, "PauseScreen");
    fillByName(engine(), GFScreen, "GameFailScreen");
    fillByName(engine(), GCScreen, "GameCompleteScreen");
    for (GameObject* screen : {GCScreen.get(), PauseScreen.get(), GFScreen.get()})
        if (screen) screen->setActive(false);
}

void GameplayScreensHandler::onDestroyed() {
    // The check keeps a handler that is destroyed late from clearing the pointer a newer one has
    // stored.
    if (Instance == this) Instance = nullptr;
}

void GameplayScreensHandler::PauseButtonPressed() {
    // Set before the check, so a repeated press still freezes time but requests no second banner.
    engine().time().setTimeScale(0.f);
    if (PauseScreen->activeSelf()) return;
    PauseScreen->setActive(true);
    ads::showBanner(2);
}

void GameplayScreensHandler::ResumeButtonPressed() {
    engine().time().setTimeScale(1.f);
    if (!PauseScreen->activeSelf()) return;
    PauseScreen->setActive(false);
    ads::hideBanner(2);
}

void GameplayScreensHandler::LevelDidCompleted() {
    showEndBanners();
    ads::showLoadingInterstitial();
    invoke("ShowLevelCompleteScreen", 0.1f);
}

void GameplayScreensHandler::ShowLevelCompleteScreen() {
    SavedState& state = engine().savedState();
    if (state.getInt(keys::PlayForFreeMode) != 0) {
        // A level played from free roam never unlocks story progress.
        GCScreen->setActive(true);
        Log::info("not unlocking next level");
        return;
    }
    // A visible screen means this completion was already handled, so a second call leaves the
    // count alone.
    if (GCScreen->activeSelf()) return;
    // The selected level counts from 0, the unlocked count from 1. With 5 levels and 3 unlocked,
    // finishing index 2 stores 4; replaying index 1 gives 2, not 3, and changes nothing.
    const int unlocked = state.getInt(keys::UnlockedLevelsCount);
    const int selected = state.getInt(keys::SelectedLevel);
    const int total = state.getInt(keys::TotalLevels);
    // Only finishing the highest unlocked level opens the next one, and only while one is left.
    if (selected + 1 == unlocked && selected + 1 < total)
        state.setInt(keys::UnlockedLevelsCount, unlocked + 1);
    GCScreen->setActive(true);
    Log::info("unlocking next level");
}

void GameplayScreensHandler::LevelDidFailed() {
    if (GFScreen->activeSelf()) return;
    GFScreen->setActive(true);
    showEndBanners();
    ads::showLoadingInterstitial();
}

void GameplayScreensHandler::RestartButtonPressed() {
    engine().time().setTimeScale(1.f);
    engine().savedState().setInt(keys::PlayForFreeMode, 0);
    engine().scenes().load("GamePlay");
    ads::showLoadingInterstitial();
    ads::hideBanner(2);
}

// Leaves PlayForFreeMode as it is, unlike RestartButtonPressed; NextLevelButtonPressed comes here
// only when it is already 0.
void GameplayScreensHandler::RestartButtonPressed_Next() {
    engine().time().setTimeScale(1.f);
    engine().scenes().load("GamePlay");
    ads::showLoadingInterstitial();
    ads::hideBanner(2);
}

void GameplayScreensHandler::HomeButtonPressed() {
    engine().time().setTimeScale(1.f);
    engine().savedState().setInt(keys::PlayForFreeMode, 0);
    engine().scenes().load("MainMenu");
    ads::showLoadingInterstitial();
    ads::hideBanner(2);
}

void GameplayScreensHandler::NextLevelButtonPressed() {
    SavedState& state = engine().savedState();
    if (state.getInt(keys::PlayForFreeMode) != 0) {
        // From free roam "next" means back to plain free roam.
        RestartButtonPressed();
        Log::info("Restarting Level For GP");
        return;
    }
    // With 5 levels, index 3 becomes 4 and index 4 stays. The new index is stored before the load
    // is requested.
    const int selected = state.getInt(keys::SelectedLevel);
    const int total = state.getInt(keys::TotalLevels);
    // After the last level the same level is played again.
    if (selected < total - 1) state.setInt(keys::SelectedLevel, selected + 1);
    RestartButtonPressed_Next();
}

}  // namespace hw
