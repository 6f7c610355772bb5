#pragma once
// Keeps at most one of its toggles on, and exactly one unless allowSwitchOff. Its toggles are
// the active, enabled toggles whose group field names it.

#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    std::vector<Toggle*> toggles() const;
    std::vector<Toggle*> activeToggles() const;
    bool anyTogglesOn() const { return !activeToggles().empty(); }
    // Also when switching off is not allowed (a reset from code).
    void setAllTogglesOff(bool notify = true);
    void SetAllTogglesOff() { setAllTogglesOff(true); }

    // Without allowSwitchOff and with none on, the first toggle is switched on.
    void onFirstRun() override;
    // Called by a toggle that was switched on: the others go off.
    void toggleSwitchedOn(Toggle& toggle, bool notify);
};

}  // namespace hw
