#pragma once
// Start-up component of the messaging service; no behaviour (the service is not part of this
// build).

#include "platform/core/Component.h"

namespace hw {

class FirebaseMessagingHandler : public Component {};

}  // namespace hw
