#pragma once
// Brings up the rectangle banner (banner slot 2) 0.2 real seconds after the panel it sits on
// is shown. The wait is real time: the panels that carry it often come up while the game is
// paused.

#include "platform/core/Component.h"

namespace hw {

class OnEnableShowAd : public Component {
public:
    static constexpr double kDelay = 0.2;
    static constexpr int kRectangleSlot = 2;

    void onEnabled() override;

    void ShowRectAd();
    void HideRectAd();
};

}  // namespace hw
