#pragma once
// Stands in the scenes for a revenue-reporting service; it reports nothing.

#include "platform/core/Component.h"

namespace hw {

class MintegralRoas : public Component {};

}  // namespace hw
