#pragma once
// Stands in the scenes for the third ad network of the facade's AltNet operations, which has
// nothing behind it in this build.

#include "platform/core/Component.h"

namespace hw {

class AltNetManager : public Component {};

}  // namespace hw
