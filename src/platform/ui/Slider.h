#pragma once
// A value bar between minValue and maxValue, optionally whole numbers only. onValueChanged
// carries the new value (float). A click on the screen sets the value from where it lands.

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace hw {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float value = 0.f;
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    // The fill picture; its fill amount follows the normalized value.
    Ref<GameObject> fillRect;
    Event onValueChanged;

    // Clamped into the range (and rounded for whole numbers); raises onValueChanged when the
    // stored value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    void SetValue(float v) { setValue(v); }
    // 0..1 across the range.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // Changing the range clamps the value again (and notifies when that moves it).
    void setRange(float min, float max);

    // A value written straight into the fields (a scene, code right after adding the slider)
    // is clamped quietly when the slider is enabled and when it first runs.
    void onEnabled() override;
    void onFirstRun() override { onEnabled(); }
    void onClicked(const Vec2* screenPoint) override;

private:
    bool apply(float v, bool notify);
    float clampValue(float v) const;
    void showFill();
};

}  // namespace hw
