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
    bool warned = false;
    for (;;) {
        if (displayScoreCoins < scoreCoins) {
            ++displayScoreCoins;
            scoreUICoins->text = std::to_string(displayScoreCoins);
        }
        if (displayScoreCoins == scoreCoins) break;
        if (displayScoreCoins > scoreCoins && !warned) {
            // Counting only goes up: the count waits on, and the next button stays hidden,
            // until the two meet.
            warned = true;
            Log::warning("ScoreCounterTwo: balance {} is below the shown {}; the count cannot reach it",
                         scoreCoins, displayScoreCoins);
        }
        co_await wait::seconds(0.001);
    }
    if (GameController::Instance)
        GameController::Instance->NextLevelBtn->setActive(true);
    else
        Log::warning("ScoreCounterTwo: no GameController in the scene to show the next button");
}

}  // namespace hw
