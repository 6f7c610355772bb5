#pragma once
// Small helpers that build screen UI in code for the UI and kit tests.

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace hw::test {

// A canvas where one canvas unit is one pixel (the headless screen is 1280 x 720).
inline Canvas& pixelCanvas(Engine& engine, const std::string& name = "Canvas", int sortingOrder = 0) {
    auto& object = engine.createObject(name);
    auto& canvas = object.addComponent<Canvas>();
    canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

// A rectangle anchored at the parent's bottom-left corner: pixel rectangle `x, y, w, h`
// under a pixel canvas.
inline GameObject& box(Engine& engine, const std::string& name, GameObject& parent, float x, float y, float w,
                       float h) {
    auto& object = engine.createObject(name, &parent);
    auto& rt = object.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0.f);
    rt.pivot = Vec2(0.f);
    rt.anchoredPosition = Vec2(x, y);
    rt.sizeDelta = Vec2(w, h);
    return object;
}

inline Button& imageButton(Engine& engine, const std::string& name, GameObject& parent, float x, float y,
                           float w, float h) {
    auto& object = box(engine, name, parent, x, y, w, h);
    object.addComponent<Image>();
    return object.addComponent<Button>();
}

}  // namespace hw::test
