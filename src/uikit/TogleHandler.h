#pragma once
// Shows `OnOn` while the object's toggle is on and `OnOff` while it is off, checked every
// frame (so changes made by code show too).

#include "platform/core/GameObject.h"
#include "platform/ui/Toggle.h"

namespace hw {

class TogleHandler : public Component {
public:
    Ref<GameObject> OnOn;
    Ref<GameObject> OnOff;
    Ref<Toggle> Tog;

    void onFirstRun() override;
    void onUpdate() override;
};

}  // namespace hw
