#pragma once
// A choice among options. A click opens or closes the list; choosing an option sets the value
// and closes it. onValueChanged carries the new index (int).

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace hw {

class Text;

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    int value = 0;
    // Shows the chosen option's text.
    Ref<Text> captionText;
    Event onValueChanged;

    // Clamped to the options (0 when there are none); raises onValueChanged on a change.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    void SetValue(int index) { setValue(index); }
    // The list the front-end shows while expanded.
    bool expanded() const { return expanded_; }
    void show() { expanded_ = true; }
    void hide() { expanded_ = false; }
    // An option picked from the open list: the value changes and the list closes.
    void choose(int index);
    void refreshShownValue();

    // Clamps a value written straight into the field and shows it.
    void onEnabled() override;
    void onFirstRun() override { onEnabled(); }
    void onDisabled() override { expanded_ = false; }
    void onClicked(const Vec2* screenPoint) override;

private:
    bool apply(int index, bool notify);
    bool expanded_ = false;
};

}  // namespace hw
