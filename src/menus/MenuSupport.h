#pragma once
// Small helpers shared by the menu components: the advert calls (a menu opened without the
// advert services, as in a test bench, logs and carries on) and checked reads of stored
// indices.

#include <functional>
#include <string_view>

namespace hw {

class SavedState;

namespace menus {

void showBanner(int slot);
void hideBanner(int slot);
// Interstitial slot 0 behind the facade's countdown overlay.
void showLoadingInterstitial();
// Rewarded slot 0; without the advert services the failure callback runs.
void showRewarded(std::function<void()> reward, std::function<void()> failed);

// The integer stored under `key`: `fallback` when absent; when it holds another type or
// lies outside [lo, hi), one log line naming `what` and `fallback`. Nothing is written, so a
// bad value never overwrites anything of the player's.
int storedIndex(const SavedState& state, std::string_view key, int lo, int hi, int fallback,
                std::string_view what);
// Whether an integer is stored under `key` (false for an absent key or another type).
bool holdsInt(const SavedState& state, std::string_view key);

}  // namespace menus
}  // namespace hw
