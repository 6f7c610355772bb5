#pragma once

namespace hw {

// Registers the UI toolkit's records, enumerations and components for scene files. Safe to
// call more than once.
void registerUiKitTypes();

}  // namespace hw
