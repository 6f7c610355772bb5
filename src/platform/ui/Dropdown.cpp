/*
 * Keeps the chosen index within the options and the caption in step with it. The setters and
 * choose() go through apply(), which raises onValueChanged only when the index changes and the
 * caller wants it told.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace hw {

bool Dropdown::apply(int index, bool notify) {
    const int last = std::max(0, int(options.size()) - 1);
    const int next = std::clamp(index, 0, last);
    // The caption is refreshed even so: options is public, and the text behind the same index may
    // differ by now.
    if (next == value) {
        refreshShownValue();
        return false;
    }
    value = next;
    refreshShownValue();
    // Value and caption are already the new ones when the handlers run.
    if (notify)
        engine().runNamedHook(*this, "value changed", [this] { onValueChanged.invoke(OpArg(value)); });
    return true;
}

void Dropdown::setValue(int index) { apply(index, true); }

void Dropdown::setValueWithoutNotify(int index) { apply(index, false); }

void Dropdown::choose(int index) {
    setValue(index);
    hide();
}

void Dropdown::refreshShownValue() {
    Text* caption = captionText.get();
    if (!caption) return;
    caption->text = value >= 0 && size_t(value) < options.size() ? options[size_t(value)] : std::string();
}

void Dropdown::onEnabled() {
    value = std::clamp(value, 0, std::max(0, int(options.size()) - 1));
    refreshShownValue();
}

void Dropdown::onClicked(const Vec2*) { expanded_ = !expanded_; }

}  // namespace hw
