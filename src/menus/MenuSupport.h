#pragma once
// Small helpers shared by the menu components: the advert calls (a menu opened without the
// advert services, as in a test bench, logs and carries on) and checked reads of stored
// indices.

#include <string_view>

#include "ads/AdRequests.h"

namespace hw {

class SavedState;

namespace menus {

using ads::hideBanner;
using ads::showBanner;
using ads::showLoadingInterstitial;
using ads::showRewarded;

// The integer stored under `key`: `fallback` when absent; when it holds another type or
// lies outside [lo, hi), one log line naming `what` and `fallback`. Nothing is written, so a
// bad value never overwrites anything of the player's.
int storedIndex(const SavedState& state, std::string_view key, int lo, int hi, int fallback,
                std::string_view what);
// Whether an integer is stored under `key` (false for an absent key or another type).
bool holdsInt(const SavedState& state, std::string_view key);

}  // namespace menus
}  // namespace hw
