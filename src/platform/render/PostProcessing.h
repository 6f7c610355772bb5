#pragma once
// Marks a camera whose image gets post effects (bloom, colour grading) on devices that can
// afford them; switching the component off turns them off. Neither renderer applies the
// effects yet, so the switch only has its say once one does.

#include "platform/core/GameObject.h"

namespace hw {

class PostProcessing : public Component {};

}  // namespace hw
