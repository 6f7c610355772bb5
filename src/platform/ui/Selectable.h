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

    // A press held on this control (UiSystem::pointerDown): pressed at a screen pixel, the
    // pointer moved while held, released (wherever it is then). Buttons ignore these and
    // react to the click that a release over them makes; hold-style controls (pedals, the
    // steering wheel) act on them.
    virtual void onPointerDown(Vec2 /*screenPoint*/) {}
    virtual void onPointerDrag(Vec2 /*screenPoint*/) {}
    virtual void onPointerUp(Vec2 /*screenPoint*/) {}
};

}  // namespace hw
