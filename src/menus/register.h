#pragma once

namespace hw {

// Registers the menu components (scene flow, main menu, level selection, showroom, coin
// displays). Idempotent.
void registerMenuTypes();

}  // namespace hw
