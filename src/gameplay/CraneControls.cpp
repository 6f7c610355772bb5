/*
 * Walks the loading crane through alternating steps: an animation event shows a button, its click
 * sets an animator bool, and the final event gives the truck back. The button pair is picked from
 * the controller's level index in one place, so the steps hold no level logic. A missing
 * controller throws, while a level without crane buttons is only logged and its steps carry on
 * without them.
 */
#include "gameplay/CraneControls.h"

#include "gameplay/GameController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

// Throws instead of returning null, so callers use the reference without a check.
GameController& controller(const Component& from) {
    if (GameController* gc = GameController::Instance) return *gc;
    throw NullReferenceError("CraneControls on " + from.gameObject().path() +
                             ": there is no GameController in this scene");
}

void play(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Play();
}

}  // namespace

void CraneControls::onFirstRun() {
    Checkpoint->setActive(false);
    play(IdleSound);
}

// Level index 2, for example, gives two null pointers, which the callers test before switching
// anything. The step name serves only the log line.
CraneControls::Buttons CraneControls::levelButtons(const char* step) const {
    GameController& gc = controller(*this);
    switch (gc.levelNo) {
        case 0: return {&*gc.RopeDownBtn_Plane, &*gc.CraneRotateBtn_Plane};
        case 1: return {&*gc.RopeDownBtn_1, &*gc.CraneRotateBtn_1};
        default:
            Log::warning("CraneControls on {}: {} in level index {}, which has no crane buttons",
                         gameObject().path(), step, gc.levelNo);
            return {};
    }
}

void CraneControls::setCraneBool(const char* parameter) {
    if (auto* animator = CraneObj->getComponent<Animator>())
        animator->SetBool(parameter, true);
    else
        Log::warning("CraneControls: the crane {} has no Animator for \"{}\"", CraneObj->path(), parameter);
}

void CraneControls::ShowRopeDownBtn() {
    GameController& gc = controller(*this);
    gc.BlackOut->setActive(true);
    gc.Gradient->setActive(false);
    const Buttons b = levelButtons("ShowRopeDownBtn");
    if (b.ropeDown) b.ropeDown->setActive(true);
    if (b.rotate) b.rotate->setActive(false);
}

void CraneControls::RopeDownBtnClicked() {
    // The button hides itself, so it cannot be pressed again until the crane shows it.
    const Buttons b = levelButtons("RopeDownBtnClicked");
    if (b.ropeDown) b.ropeDown->setActive(false);
    setCraneBool("isRopeDown");
    play(LeverSound);
}

void CraneControls::ShowCraneRotateBtn() {
    GameController& gc = controller(*this);
    gc.BlackOut->setActive(true);
    gc.Gradient->setActive(false);
    const Buttons b = levelButtons("ShowCraneRotateBtn");
    if (b.ropeDown) b.ropeDown->setActive(false);
    if (b.rotate) b.rotate->setActive(true);
    // Hidden since the first run; it comes on together with the swap of the dummy planes.
    Checkpoint->setActive(true);
    DummyPlane01->setActive(false);
    DummyPlane02->setActive(true);
}

void CraneControls::CraneRotateBtnClicked() {
    const Buttons b = levelButtons("CraneRotateBtnClicked");
    if (b.rotate) b.rotate->setActive(false);
    setCraneBool("isCraneRotate");
    play(LeverRotateSound);
}

void CraneControls::AllAnimsDone() {
    if (AudioSource* idle = IdleSound.get()) idle->Stop();
    AssetsLoadingObjs->setActive(false);
    GameController& gc = controller(*this);
    gc.DriveCam->setActive(true);
    gc.DriveCanvas->setActive(true);
    // Put away with the driving UI when the trailer clip began.
    if (GameObject* controls = gc.DriveControlsObj.get()) controls->setActive(true);
    GameObject& vehicle = *gc.selectedVehicle;
    vehicle.setActive(true);
    if (!gc.selectedLevelInfo)
        throw NullReferenceError("CraneControls: no level is being played, so there is no place "
                                 "for the loaded vehicle");
    // AssetsLoaded moves the truck again, to playerPos_afterloading, so this placement lasts only
    // when that spot is not set.
    const Transform& spot = gc.selectedLevelInfo->playerPos_aftertrailerattach->transform();
    vehicle.transform().setPositionAndRotation(spot.position(), spot.rotation());
    gc.AssetsLoaded();
}

}  // namespace hw
