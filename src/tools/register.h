#pragma once

namespace hw {

// The developer tools' component types (idempotent).
void registerToolTypes();

}  // namespace hw
