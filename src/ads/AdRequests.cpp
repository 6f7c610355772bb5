/*
 * Each call looks up AdsController::Instance afresh, so a screen holds no reference and the
 * controller may come and go between calls. Banner slot numbers are passed on as given, while the
 * two full-screen requests are fixed to slot 0.
 */
#include "ads/AdRequests.h"

#include "ads/AdsController.h"
#include "platform/core/Log.h"

namespace hw::ads {

void showBanner(int slot) {
    if (!AdsController::Instance) {
        Log::info("No AdsController in this scene: skipped showing banner {}", slot);
        return;
    }
    AdsController::Instance->ShowBannerAd_Admob(slot);
}

void hideBanner(int slot) {
    if (!AdsController::Instance) {
        Log::info("No AdsController in this scene: skipped hiding banner {}", slot);
        return;
    }
    AdsController::Instance->HideBannerAd_Admob(slot);
}

void showLoadingInterstitial() {
    if (!AdsController::Instance) {
        Log::info("No AdsController in this scene: skipped the loading interstitial");
        return;
    }
    AdsController::Instance->ShowInterstitialAd_Loading_Admob(0);
}

void showRewarded(std::function<void()> reward, std::function<void()> failed) {
    if (!AdsController::Instance) {
        Log::info("No AdsController in this scene: no rewarded advert");
        // The callback may be left empty, and calling an empty std::function throws.
        if (failed) failed();
        return;
    }
    AdsController::Instance->ShowRewardedAd_Admob(0, std::move(reward), std::move(failed));
}

}  // namespace hw::ads
