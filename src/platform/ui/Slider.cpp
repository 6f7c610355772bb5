/*
 * Keeps a slider's value inside its range and the fill in step with it. The setters end in
 * apply(), which clamps, stores, updates the fill and only then raises the event, so a handler
 * sees the finished state. Screen clicks become a normalized position first and take the same
 * route; enabling clamps without an event.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace hw {

float Slider::clampValue(float v) const {
    // The ends may be given in reverse, while std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would slip through the clamp and, being unequal to itself, look like a change on each
    // call.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, hence the second clamp: in 0.5 to 2.5, a value of 2.5 rounds
    // to 3 and comes back to 2.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

bool Slider::apply(float v, bool notify) {
    const float next = clampValue(v);
    if (next == value) {
        // Needed even for an unchanged value, since setRange() can shift its normalized position.
        showFill();
        return false;
    }
    value = next;
    showFill();
    if (notify)
        engine().runNamedHook(*this, "value changed", [this] { onValueChanged.invoke(OpArg(value)); });
    return true;
}

void Slider::setValue(float v) { apply(v, true); }

void Slider::setValueWithoutNotify(float v) { apply(v, false); }

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.f;
    // A reversed range works too: from 10 down to 0, a value of 2 gives -8 / -10 = 0.8.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

void Slider::setRange(float min, float max) {
    minValue = min;
    maxValue = max;
    setValue(value);
}

void Slider::showFill() {
    GameObject* fill = fillRect.get();
    if (!fill) return;
    const float t = normalizedValue();
    if (auto* image = fill->getComponent<Image>(); image && image->type == ImageType::Filled) {
        image->setFillAmount(t);
        return;
    }
    if (auto* rt = fill->getComponent<RectTransform>()) {
        const bool vertical =
            direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
        const bool reversed =
            direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
        const int axis = vertical ? 1 : 0;
        // At t = 0.3 the bar spans 0 to 0.3 of its parent, or 0.7 to 1 when reversed.
        rt->anchorMin[axis] = reversed ? 1.f - t : 0.f;
        rt->anchorMax[axis] = reversed ? 1.f : t;
    }
}

void Slider::onEnabled() {
    value = clampValue(value);
    showFill();
}

void Slider::onClicked(const Vec2* screenPoint) {
    // A click sent to the control itself has no position to take a value from.
    if (!screenPoint) return;
    const auto rect =
        getComponent<RectTransform>() ? getComponent<RectTransform>()->screenRect() : std::nullopt;
    if (!rect) return;
    const Vec2 size = rect->size();
    float t = 0.f;
    switch (direction) {
        case SliderDirection::LeftToRight:
            t = size.x > 0 ? (screenPoint->x - rect->min.x) / size.x : 0.f;
            break;
        case SliderDirection::RightToLeft:
            t = size.x > 0 ? (rect->max.x - screenPoint->x) / size.x : 0.f;
            break;
        case SliderDirection::BottomToTop:
            t = size.y > 0 ? (screenPoint->y - rect->min.y) / size.y : 0.f;
            break;
        case SliderDirection::TopToBottom:
            t = size.y > 0 ? (rect->max.y - screenPoint->y) / size.y : 0.f;
            break;
    }
    setNormalizedValue(t);
}

}  // namespace hw
