/*
 * Writes the saved coin total into the label as decimal text, and does nothing when no label is
 * set.
 */
#include "menus/CoinsDiamondsDisplayCount.h"

#include <string>

#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace hw {

void CoinsDiamondsDisplayCount::RefreshDisplay() {
    if (!CoinsCountDisplay) return;
    CoinsCountDisplay->text = std::to_string(engine().savedState().getInt(keys::TotalCoins));
}

}  // namespace hw
