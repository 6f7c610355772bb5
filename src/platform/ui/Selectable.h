#pragma once
// Base of the UI controls: the interactable flag, and the rule for when a control reacts to a
// click at all.

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"

namespace hw {

class Selectable : public Component {
public:
    bool interactable = true;

    // Own flag, active and enabled, every canvas group above allowing interaction, and no
    // disabled canvas above.
    bool isInteractable() const;

    // A click reached this control (UiSystem has checked isInteractable()). `screenPoint` is
    // set for clicks on the screen (clickAt), empty for clicks on the control itself.
    virtual void onClicked(const Vec2* screenPoint);
};

}  // namespace hw
