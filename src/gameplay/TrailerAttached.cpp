/*
 * Swaps the attachment objects for the loading area one second after being asked, then reports to
 * the GameController.
 */
#include "gameplay/TrailerAttached.h"

#include "gameplay/GameController.h"
#include "platform/core/Log.h"

namespace hw {

void TrailerAttached::CloseAnimAfterOneSecond() { invoke("CloseAnimAfterOneSecondNow", 1.f); }

// The objects are switched before the controller is looked up, so a scene without one still
// changes over.
void TrailerAttached::CloseAnimAfterOneSecondNow() {
    AnimObj->setActive(false);
    TrailerAttachmentObjects->setActive(false);
    AssetsLoadingObjects->setActive(true);
    ArrowsLoading->setActive(true);
    if (GameController* gc = GameController::Instance)
        gc->TrailerIsAttached();
    else
        Log::warning("TrailerAttached on {}: no GameController in this scene to hand the vehicle back",
                     gameObject().path());
}

}  // namespace hw
