#pragma once

namespace hw {

// Registers the component types of every platform folder (idempotent).
void registerPlatformTypes();

}  // namespace hw
