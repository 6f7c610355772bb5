#pragma once
// Switches its own object off four seconds (game time) after it was switched on.

#include "platform/core/GameObject.h"

namespace hw {

class OnEnableFalse : public Component {
public:
    static constexpr float kDelay = 4.f;

    void SetToFalseNow();

    void onEnabled() override;
};

}  // namespace hw
