#include "menus/MenuSupport.h"

#include "ads/AdsController.h"
#include "platform/core/Log.h"
#include "platform/core/SavedState.h"

namespace hw::menus {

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
        if (failed) failed();
        return;
    }
    AdsController::Instance->ShowRewardedAd_Admob(0, std::move(reward), std::move(failed));
}

bool holdsInt(const SavedState& state, std::string_view key) {
    // An integer reads back the same whatever default is passed; any other type reads as
    // the default, and no integer equals both of these.
    return state.hasKey(key) && state.getInt(key, 1) == state.getInt(key, 2);
}

int storedIndex(const SavedState& state, std::string_view key, int lo, int hi, int fallback,
                std::string_view what) {
    if (!state.hasKey(key)) return fallback;
    if (!holdsInt(state, key)) {
        Log::warning("Saved \"{}\" is not a whole number; showing {} {}", key, what, fallback);
        return fallback;
    }
    const int v = state.getInt(key);
    if (v < lo || v >= hi) {
        Log::warning("Saved \"{}\" is {}, outside {}..{}; showing {} {}", key, v, lo, hi - 1, what, fallback);
        return fallback;
    }
    return v;
}

}  // namespace hw::menus
