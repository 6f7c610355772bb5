#include "uikit/UI_SlideIn.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace hw {

void UI_SlideIn::onCreated() {
    rectObject = getComponent<RectTransform>();
    if (!rectObject) {
        Log::error("UI_SlideIn on '{}': the object has no RectTransform; nothing slides",
                   gameObject().path());
        return;
    }
    anchoredPosition = startingPosition = rectObject->anchoredPosition;
}

void UI_SlideIn::onEnabled() {
    if (!rectObject) return;
    OpenWindow();
    startRoutine(slide());
}

Vec2 UI_SlideIn::screenSize() const {
    const Canvas* root = nullptr;
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) root = c;
    if (root) return root->size();
    const Screen& screen = engine().system<Screen>();
    return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

void UI_SlideIn::OpenWindow() {
    RectTransform* rect = rectObject.get();
    if (!rect) return;
    // Measured from the rest position, so an element that does not rest at the middle of
    // its axis still starts a whole screen away, out of sight.
    const Vec2 screen = screenSize();
    startingPosition = anchoredPosition;
    switch (slideType) {
        case SlideType::FromBottom: startingPosition.y -= screen.y; break;
        case SlideType::FromTop: startingPosition.y += screen.y; break;
        case SlideType::FromLeft: startingPosition.x -= screen.x; break;
        case SlideType::FromRight: startingPosition.x += screen.x; break;
    }
    rect->anchoredPosition = startingPosition;
}

Routine UI_SlideIn::slide() {
    float elapsed = 0.f;
    const Vec2 from = rectObject->anchoredPosition;
    while (elapsed < duration) {
        elapsed += time().deltaTime();
        float t = std::clamp(elapsed / duration, 0.f, 1.f);
        t = t * t * (3.f - 2.f * t);
        if (RectTransform* rect = rectObject.get())
            rect->anchoredPosition = from + (anchoredPosition - from) * t;
        co_await wait::nextFrame();
    }
    if (RectTransform* rect = rectObject.get()) rect->anchoredPosition = anchoredPosition;
}

}  // namespace hw
