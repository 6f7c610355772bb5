#include "gameplay/ScoreCounterTwo.h"

#include <string>

#include "gameplay/GameController.h"
#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace hw {

void ScoreCounterTwo::onCreated() { Instance = this; }

void ScoreCounterTwo::onDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void ScoreCounterTwo::StartCountingCoins() {
    scoreCoins = engine().savedState().getInt(keys::TotalCoins);
    // A second start replaces the running count instead of racing it.
    if (!counting_.isNull()) stopRoutine(counting_);
    counting_ = startRoutine(CountCoins());
}

Routine ScoreCounterTwo::CountCoins() {
    for (;;) {
        if (displayScoreCoins < scoreCoins) {
            ++displayScoreCoins;
            scoreUICoins->text = std::to_string(displayScoreCoins);
        }
        if (displayScoreCoins == scoreCoins) break;
        if (displayScoreCoins > scoreCoins) {
            // Counting only goes up: a balance below the shown value (a negative balance, a
            // restart after spending) would never be reached.
            Log::warning("ScoreCounterTwo: balance {} is below the shown {}; stopping the count",
                         scoreCoins, displayScoreCoins);
            break;
        }
        co_await wait::seconds(0.001);
    }
    if (GameController::Instance) GameController::Instance->NextLevelBtn->setActive(true);
    else Log::warning("ScoreCounterTwo: no GameController in the scene to show the next button");
}

}  // namespace hw
