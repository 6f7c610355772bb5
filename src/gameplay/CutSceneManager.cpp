#include "gameplay/CutSceneManager.h"

#include "ads/AdRequests.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayScreensHandler.h"
#include "gameplay/LevelActivationObj.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {

void setActiveIfSet(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

void setSkipButton(bool active) {
    if (GameController* gc = GameController::Instance) setActiveIfSet(gc->SkipCSButton, active);
}

void setNoAdNotice(bool active) {
    if (GameController* gc = GameController::Instance) setActiveIfSet(gc->NoAdScreen_CutScenes, active);
}

TimelinePlayer* timelineOf(GameObject& holder) {
    if (auto* t = holder.getComponent<TimelinePlayer>()) return t;
    return holder.getComponentInChildren<TimelinePlayer>(true);
}

}  // namespace

void CutSceneManager::onFirstRun() { Instance = this; }

void CutSceneManager::onDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void CutSceneManager::SkipCSButtonPressed() {
    setSkipButton(false);
    invoke("SkipCutscene_WatchAd", 0.5f);
}

void CutSceneManager::SkipCutscene_WatchAd() {
    engine().time().setTimeScale(1.f);
    setSkipButton(false);
    // The countdown in front of the advert may hold the time scale at 0; the hand-back below
    // waits in game time, so it comes after the advert.
    ads::showLoadingInterstitial();
    SkipCutscene_AfterDelay();
}

void CutSceneManager::SkipCutscene_AfterDelay() { invoke("SkipCutscene", 2.f); }

void CutSceneManager::SkipCutscene() {
    isSkipPressed = true;
    ads::hideBanner(2);

    GameController* gc = GameController::Instance;
    LevelInfo* level = gc ? gc->selectedLevelInfo : nullptr;
    if (!level) {
        Log::warning("CutSceneManager.SkipCutscene: no level is being played; there is no cutscene to skip");
        return;
    }
    const int n = gc->levelNo + 1;  // L1..L5 in the log lines

    auto finish = [](const Ref<GameObject>& cutscene, const char* which) {
        auto* activation = cutscene ? cutscene->getComponent<LevelActivationObj>() : nullptr;
        if (!activation) {
            Log::warning("CutSceneManager.SkipCutscene: the {} cutscene has no LevelActivationObj; it cannot "
                         "be skipped",
                         which);
            return;
        }
        setActiveIfSet(activation->levelActiveObj, true);
        if (GameObject* holder = activation->CutSceneObj.get()) {
            if (TimelinePlayer* timeline = timelineOf(*holder)) timeline->SkipToEnd();
        }
    };

    // Each flag is read when its turn comes: a hand-back clears every flag that is set, so
    // a cutscene it has already finished is not ended (and logged) a second time, the same
    // as the plain skip.
    if (level->isStartCSOn) {
        if (n == 1 || n == 2) {
            // assign, not = " ": GCC 12 reports that as an overlapping copy (-Wrestrict).
            if (Text* t = TimelineText.get()) t->text.assign(1, ' ');
        }
        finish(level->levelStartCutScene, "start");
        Log::info("skipped start cs L{}", n);
    }
    if (level->isMidCSOn) {
        if (n == 4 || n == 5) {
            if (RigidBody* body = gc->selectedVehicle_RB.get()) body->setKinematic(false);
        }
        finish(level->levelMidCutScene, "mid");
        Log::info("skipped mid cs L{}", n);
    }
    if (level->isEndCSOn) {
        finish(level->levelEndCutScene, "end");
        Log::info("skipped end cs L{}", n);
    }
}

void CutSceneManager::ShowNotAdScreen() {
    setNoAdNotice(true);
    setSkipButton(true);
    isSkipPressed = false;
    invoke("HideScreen", 1.f);
}

void CutSceneManager::HideScreen() { setNoAdNotice(false); }

void CutSceneManager::ShowNotAdScreen_OkClicked() {
    setNoAdNotice(false);
    setSkipButton(true);
}

}  // namespace hw
