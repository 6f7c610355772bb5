/*
 * Repeats an announcement from a coroutine that starts when the component is enabled. Each round
 * waits out mid and end cutscenes, counts the period, then asks skipReason; a refusal costs the
 * whole round, as the count starts again. routine_ lets onDisabled and StopAds end it in mid-wait.
 */
#include "remoteconfig/ShowAdInGP.h"

#include "ads/AdsController.h"
#include "gameplay/GameController.h"
#include "gameplay/TextAppearence.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

// The level being played, or null in plain free roam (no level is selected there).
const LevelInfo* currentLevel() {
    const GameController* gc = GameController::Instance;
    return gc ? gc->selectedLevelInfo : nullptr;
}

bool midOrEndCutscene() {
    const LevelInfo* level = currentLevel();
    return level && (level->isMidCSOn || level->isEndCSOn);
}

}  // namespace

void ShowAdInGP::onEnabled() {
    gameOver = false;
    routine_ = startRoutine(Announce());
}

void ShowAdInGP::onDisabled() {
    if (isRoutineRunning(routine_)) stopRoutine(routine_);
    routine_ = {};
}

const char* ShowAdInGP::skipReason() const {
    if (const AdsController* facade = AdsController::Instance;
        facade && (facade->_adsRemoved || facade->_adsRemovedAll))
        return "adverts are removed";
    const GameController* gc = GameController::Instance;
    if (!gc) return "there is no gameplay controller";
    if (gc->isGameCompleted || gc->isGameFailed) return "a result screen is up";
    if (const LevelInfo* level = currentLevel();
        level && (level->isStartCSOn || level->isMidCSOn || level->isEndCSOn))
        return "a cutscene is playing";
    // The panel may still show an earlier announcement; typing over that loses nothing.
    const GameObject* panel = gc->ObjectiveScreen.get();
    const TextAppearence* typing = gc->TA.get();
    // An active panel without a typing component also counts as showing an objective.
    if (panel && panel->activeInHierarchy() && (!typing || typing->fullText != kAnnouncement))
        return "the level's objective is on the panel";
    return nullptr;
}

Routine ShowAdInGP::Announce() {
    while (!gameOver) {
        while (midOrEndCutscene()) co_await wait::nextFrame();
        // A round that passes at 30 seconds runs ShowAdNow at about 33, well before the next check
        // at about 60.
        co_await wait::seconds(kPeriod);
        if (gameOver) break;
        if (const char* why = skipReason()) {
            Log::info("ShowAdInGP: announcement skipped: {}", why);
            continue;
        }
        // Instance is not null here: skipReason returns null only with a controller present, and
        // nothing suspends in between.
        GameController::Instance->showObjective(kAnnouncement);
        invoke("ShowAdNow", kAdDelay);
    }
}

void ShowAdInGP::ShowAdNow() { Log::error("Ad showing in GP"); }

void ShowAdInGP::StopAds() {
    gameOver = true;
    if (isRoutineRunning(routine_)) stopRoutine(routine_);
    routine_ = {};
    // Stopping the routine does not take back a call already handed to invoke, so it is cancelled
    // by the same name.
    cancelInvoke("ShowAdNow");
    Log::error("stop ads called");
}

}  // namespace hw
