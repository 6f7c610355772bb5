/*
 * Ends a level in two timed steps: the objective text first, then the end screen and the payout.
 * The second step looks the controller up again, since it can be gone after the wait.
 */
#include "gameplay/GameComplete.h"

#include <string>

#include "gameplay/GameController.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace hw {

void GameComplete::showObjective() {
    if (!GameController::Instance) {
        Log::warning("GameComplete: no GameController in the scene");
        return;
    }
    GameController::Instance->showObjective("Level Completed ...!!!");
    invoke("GameCompleted", 3.f);
}

void GameComplete::GameCompleted() {
    GameController* gc = GameController::Instance;
    if (!gc) {
        Log::warning("GameComplete: no GameController in the scene");
        return;
    }
    // Comes before the level check, so the end screen is requested even when there is no reward to
    // pay.
    gc->GameCompleteNow();
    if (!gc->selectedLevelInfo) {
        Log::warning("GameComplete: no level is being played, so there is no reward to pay");
        return;
    }
    const int reward = gc->selectedLevelInfo->LevelRewards;
    gc->IncreamentScore(reward);
    gc->LevelCoins_Text_GC->text = std::to_string(reward);
}

}  // namespace hw
