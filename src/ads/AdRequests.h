#pragma once
// The advert calls game screens make, for scenes that may run without the advert services
// (a test bench, a scene loaded on its own): without a facade each logs one line and carries
// on, and a rewarded request gets its failure callback.

#include <functional>

namespace hw::ads {

void showBanner(int slot);
void hideBanner(int slot);
// Interstitial slot 0 behind the facade's countdown overlay.
void showLoadingInterstitial();
// Rewarded slot 0; without the advert services the failure callback runs.
void showRewarded(std::function<void()> reward, std::function<void()> failed);

}  // namespace hw::ads
