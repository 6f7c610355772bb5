#pragma once

namespace hw {

// Registers the UI toolkit's records, enumerations and components for scene files. Safe to
// call more than once.
void registerUiKitTypes();

// Registers the enumerations and records of UIAnimationEvent for scene files (part of the
// above). Idempotent.
void registerUiAnimationRecords();

}  // namespace hw
