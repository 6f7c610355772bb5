/*
 * Returns the game from a cutscene to driving, once per component. The first onEnabled() runs
 * handBack(), which restores the time scale, switches cameras and interface through the
 * GameController, and then finishes the start, middle or end cutscene according to the level's
 * flags. The component's own object lists and the advert come last and do not need a controller.
 * ShowTrafficNow() is the delayed tail of the middle cutscene.
 */
#include "gameplay/ActivateGamePlay.h"

#include "ads/AdRequests.h"
#include "cameras/MusicController.h"
#include "gameplay/CutSceneManager.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayScreensHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {

void setActiveIfSet(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

void setKinematic(const Ref<RigidBody>& body, bool kinematic) {
    if (RigidBody* b = body.get()) b->setKinematic(kinematic);
}

void toggleMusic(const GameController& gc) {
    if (MusicController* player = gc.MC.get()) {
        player->TogglePlayPause();
        return;
    }
    Log::info("ActivateGamePlay: the controller has no music player (MC); the music stays off");
}

}  // namespace

void ActivateGamePlay::onEnabled() {
    if (handedBack_) return;
    // Set before the work, so being enabled again by something handBack() switches on returns at
    // once.
    handedBack_ = true;
    handBack();
}

void ActivateGamePlay::handBack() {
    engine().time().setTimeScale(1.f);
    setActiveIfSet(BlackOut, true);
    setActiveIfSet(CutSceneObj, false);

    GameController* gc = GameController::Instance;
    if (!gc) {
        Log::warning(
            "ActivateGamePlay on '{}': no GameController in the scene; only the cutscene is switched off",
            gameObject().path());
    } else {
        setActiveIfSet(gc->MainCamera, false);
        setActiveIfSet(gc->DriveCam, true);
        setActiveIfSet(gc->DriveCanvas, true);

        // Calls into the controller run like hooks of their own: a scene fault there is logged
        // and the rest of the hand-back still happens.
        if (LevelInfo* level = gc->selectedLevelInfo) {
            // The three flags are tested independently, and each is cleared before its work so
            // that the same cutscene is not finished twice.
            if (level->isStartCSOn) {
                level->isStartCSOn = false;
                engine().runNamedHook(*gc, "ShowVehicleAfterFirstCutScene",
                                      [gc] { gc->ShowVehicleAfterFirstCutScene(); });
                toggleMusic(*gc);
            }
            if (level->isMidCSOn) {
                level->isMidCSOn = false;
                // The truck is given back to physics here; the end cutscene does the opposite once
                // the truck is in place.
                setKinematic(gc->selectedVehicle_RB, false);
                setActiveIfSet(gc->DriveControlsObj, true);
                invoke("ShowTrafficNow", 3.f);
            }
            if (level->isEndCSOn) {
                level->isEndCSOn = false;
                // Without a vehicle or an end position the move is skipped, but the level still
                // completes below.
                if (GameObject* vehicle = gc->selectedVehicle.get(); vehicle && level->playerPos_end) {
                    const Transform& end = level->playerPos_end->transform();
                    vehicle->transform().setPositionAndRotation(end.position(), end.rotation());
                    // The cutscene put the truck away; the driving camera comes back to it
                    // parked at the delivery point, under the level-complete screen.
                    vehicle->setActive(true);
                }
                setKinematic(gc->selectedVehicle_RB, true);
                engine().runNamedHook(*gc, "GameComplete", [gc] { gc->GameComplete(); });
            }
        }

        setActiveIfSet(gc->SkipCSButton, false);
        // assign, not = " ": GCC 12 reports that as an overlapping copy (-Wrestrict).
        if (Text* caption = gc->CutScene_Text.get()) caption->text.assign(1, ' ');
    }

    // These run after the controller's switches, so the scene's lists have the last word; an
    // object in both lists ends up off.
    for (const auto& o : ObjectsToEnable) setActiveIfSet(o, true);
    for (const auto& o : ObjectsToDisable) setActiveIfSet(o, false);

    CutSceneManager* manager = CutSceneManager::Instance;
    // Without a manager the cutscene counts as not skipped and the advert is shown. The flag is
    // reset only after this test, so a skip counts for one hand-back.
    if (!manager || !manager->isSkipPressed) ads::showLoadingInterstitial();
    if (manager) manager->isSkipPressed = false;
}

void ActivateGamePlay::ShowTrafficNow() {
    GameController* gc = GameController::Instance;
    // Looked up again rather than kept from handBack(), as the controller may be gone after the
    // delay.
    if (!gc) {
        Log::warning(
            "ActivateGamePlay.ShowTrafficNow: no GameController in the scene; traffic stays as it is");
        return;
    }
    setActiveIfSet(gc->Environment_Traffic, true);
}

}  // namespace hw
