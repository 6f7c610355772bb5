#include "remoteconfig/OnEnableShowAd.h"

#include "ads/AdsController.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

// Runs on the persistent facade, so hiding the panel within the wait does not drop the
// request (as a delayed call would not); a destroyed panel does.
Routine showAfter(Ref<OnEnableShowAd> panel) {
    co_await wait::realSeconds(OnEnableShowAd::kDelay);
    if (OnEnableShowAd* p = panel.get()) p->ShowRectAd();
}

AdsController* facadeFor(const char* operation) {
    AdsController* facade = AdsController::Instance;
    if (!facade)
        Log::warning("OnEnableShowAd.{}: there is no ad facade; the rectangle banner is left alone",
                     operation);
    return facade;
}

}  // namespace

void OnEnableShowAd::onEnabled() {
    if (AdsController* facade = facadeFor("onEnabled"))
        facade->startRoutine(showAfter(Ref<OnEnableShowAd>(this)));
}

void OnEnableShowAd::ShowRectAd() {
    if (AdsController* facade = facadeFor("ShowRectAd")) facade->ShowBannerAd_Admob(kRectangleSlot);
}

void OnEnableShowAd::HideRectAd() {
    if (AdsController* facade = facadeFor("HideRectAd")) facade->HideBannerAd_Admob(kRectangleSlot);
}

}  // namespace hw
