/*
 * One second after the request, hides the attachment objects, shows the loading object and
 * activates the selected level's FinalCol. The swap comes first, so it takes effect even when no
 * level is selected.
 */
#include "gameplay/ShowCrane.h"

#include "gameplay/GameController.h"
#include "platform/core/Log.h"

namespace hw {

void ShowCrane::CloseAnimAfterOneSecond() { invoke("CloseAnimAfterOneSecondNow", 1.f); }

void ShowCrane::CloseAnimAfterOneSecondNow() {
    AnimObj->setActive(false);
    DummyCrane->setActive(false);
    TrailerAttachmentObjects->setActive(false);
    LoadingObj->setActive(true);
    GameController* gc = GameController::Instance;
    if (!gc || !gc->selectedLevelInfo) {
        Log::warning("ShowCrane on {}: no level is being played; its final trigger stays as it is",
                     gameObject().path());
        return;
    }
    gc->selectedLevelInfo->FinalCol->setActive(true);
}

}  // namespace hw
