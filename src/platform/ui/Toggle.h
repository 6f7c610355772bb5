#pragma once
// An on/off switch. A click flips it; in a toggle group, switching one on switches the
// others off, and the group may refuse to switch its last one off. onValueChanged carries
// the new value (bool).

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace hw {

class ToggleGroup;

class Toggle : public Selectable {
public:
    bool isOn = true;
    Ref<ToggleGroup> group;
    // Shown while on (the check mark); switched with isOn.
    Ref<GameObject> graphic;
    Event onValueChanged;

    // Raises onValueChanged when the value changes. Switching off the only toggle that is on
    // in a group that does not allow that is refused (returns false).
    bool setIsOn(bool value);
    bool setIsOnWithoutNotify(bool value);
    void SetIsOn(bool value) { setIsOn(value); }

    void onEnabled() override;
    void onClicked(const Vec2* screenPoint) override;

private:
    friend class ToggleGroup;
    bool apply(bool value, bool notify);
    void showGraphic();
};

}  // namespace hw
