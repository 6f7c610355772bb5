#pragma once
// Stands in the scenes beside the ad facade for a mediation network this build leaves out.
// It has no behaviour.

#include "platform/core/Component.h"

namespace hw {

class MaxMediation : public Component {};

}  // namespace hw
