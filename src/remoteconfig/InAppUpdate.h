#pragma once
// Start-up component of the in-app-update service; no behaviour (the service is not part of
// this build).

#include "platform/core/Component.h"

namespace hw {

class InAppUpdate : public Component {};

}  // namespace hw
