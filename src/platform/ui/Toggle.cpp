/*
 * Switches toggles and keeps their groups consistent. A change goes through Toggle::apply(), which
 * tells the group when a toggle comes on; the group then calls apply() on the others, with
 * allowSwitchOff raised meanwhile so that none of them is refused. Membership is not stored: the
 * group searches for its toggles on each call.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Engine.h"
#include "platform/ui/ToggleGroup.h"

namespace hw {

bool Toggle::setIsOn(bool value) { return apply(value, true); }

bool Toggle::setIsOnWithoutNotify(bool value) { return apply(value, false); }

bool Toggle::apply(bool value, bool notify) {
    // Asking for the present state succeeds without an event; false is kept for a refusal by the
    // group.
    if (value == isOn) return true;
    ToggleGroup* g = group.get();
    const bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    if (!value && grouped && !g->allowSwitchOff) return false;  // the group keeps one on
    // Stored before the group is told, so handlers of the toggles going off already find this one
    // on.
    isOn = value;
    showGraphic();
    // The others go off (and say so) before this one reports on.
    if (value && grouped) g->toggleSwitchedOn(*this, notify);
    if (notify) engine().runNamedHook(*this, "value changed", [this] { onValueChanged.invoke(OpArg(isOn)); });
    return true;
}

void Toggle::showGraphic() {
    if (GameObject* g = graphic.get(); g && g->activeSelf() != isOn) g->setActive(isOn);
}

void Toggle::onEnabled() {
    showGraphic();
    // A toggle that joins its group switched on takes over from the one that was on.
    if (ToggleGroup* g = group.get(); g && isOn && g->isActiveAndEnabled()) g->toggleSwitchedOn(*this, true);
}

void Toggle::onClicked(const Vec2*) { setIsOn(!isOn); }

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : engine().findObjectsOfType<Toggle>())
        if (t->group.get() == this && t->isActiveAndEnabled()) out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn) out.push_back(t);
    return out;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : activeToggles()) t->apply(false, notify);
    allowSwitchOff = allowed;
}

void ToggleGroup::toggleSwitchedOn(Toggle& toggle, bool notify) {
    // Saved and put back rather than set to false, because calls can nest: a handler run from this
    // loop may switch on another toggle of the group.
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : activeToggles())
        if (t != &toggle) t->apply(false, notify);
    allowSwitchOff = allowed;
}

void ToggleGroup::onFirstRun() {
    // With allowSwitchOff set, several toggles that start on are left alone as well, not just
    // none.
    if (allowSwitchOff) return;
    auto all = toggles();
    if (all.empty()) return;
    auto on = activeToggles();
    if (on.empty()) {
        all.front()->apply(true, true);
    } else if (on.size() > 1) {
        // A scene that switched several on keeps the first.
        toggleSwitchedOn(*on.front(), true);
    }
}

}  // namespace hw
