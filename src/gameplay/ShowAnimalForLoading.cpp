/*
 * Moves the player from truck to animal in two steps: ShowAnimalNow() only schedules ShowAnimal()
 * two seconds ahead, and that one swaps the active objects. Without a GameController the blackout
 * and objective are skipped, but the swap still happens.
 */
#include "gameplay/ShowAnimalForLoading.h"

#include "gameplay/GameController.h"
#include "platform/core/Log.h"

namespace hw {

void ShowAnimalForLoading::ShowAnimalNow() { invoke("ShowAnimal", 2.f); }

void ShowAnimalForLoading::ShowAnimal() {
    if (GameController* gc = GameController::Instance) {
        gc->BlackOut->setActive(true);
        gc->showObjective("Now move the animal towards cargo truck.");
    } else {
        Log::warning("ShowAnimalForLoading on {}: no GameController in this scene for the objective",
                     gameObject().path());
    }
    TruckCam->setActive(false);
    SliderButton->setActive(false);
    AnimalCam->setActive(true);
    JoystickForCowMovement->setActive(true);
    ColliderObj->setActive(true);
}

void ShowAnimalForLoading::DoorOpenSound() {}

void ShowAnimalForLoading::LoaderPlaneSound() {}

}  // namespace hw
