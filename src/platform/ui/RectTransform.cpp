#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/ui/Canvas.h"

namespace hw {

void RectTransform::stretchToParent() {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    sizeDelta = Vec2(0.f);
    anchoredPosition = Vec2(0.f);
}

UiRect RectTransform::rectIn(const UiRect& parent) const {
    const Vec2 parentSize = parent.size();
    const Vec2 boxMin = parent.min + anchorMin * parentSize;
    const Vec2 boxMax = parent.min + anchorMax * parentSize;
    const Vec2 size = (boxMax - boxMin) + sizeDelta;
    const Vec3& local = transform().localPosition();
    const Vec2 pivotPoint = boxMin + (boxMax - boxMin) * pivot + anchoredPosition + Vec2(local.x, local.y);
    const Vec2 min = pivotPoint - size * pivot;
    return {min, min + size};
}

UiFrame RectTransform::frameIn(const UiFrame& parent) const {
    UiFrame frame;
    frame.rect = rectIn(parent.rect);
    // Scaling about the pivot: q -> P + s (q - P), then the parent's mapping.
    const Vec3& ls = transform().localScale();
    const Vec2 s(ls.x, ls.y);
    const Vec2 p = frame.rect.min + frame.rect.size() * pivot;
    frame.scale = parent.scale * s;
    frame.offset = parent.offset + parent.scale * (p - s * p);
    return frame;
}

std::optional<UiRect> RectTransform::screenRect() const {
    const GameObject* parent = gameObject().parent();
    // A root canvas's own rectangle is the screen.
    if (auto* canvas = getComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        if (auto f = uiFrameOf(gameObject())) return f->screenRect();
        return std::nullopt;
    }
    if (!parent) return std::nullopt;
    auto parentFrame = uiFrameOf(*parent);
    if (!parentFrame) return std::nullopt;
    return frameIn(*parentFrame).screenRect();
}

std::optional<UiFrame> uiFrameOf(const GameObject& object) {
    // Walk up to the root canvas, then lay out back down the chain.
    std::vector<const GameObject*> chain;
    const Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        if (auto* c = o->getComponent<Canvas>(); c && c->isRootCanvas()) {
            root = c;
            break;
        }
    }
    if (!root || !root->isScreenSpace()) return std::nullopt;
    UiFrame frame;
    const float scale = root->pixelScale();
    frame.rect = {Vec2(0.f), root->size()};
    frame.scale = Vec2(scale);
    // chain.back() is the canvas object; lay out everything below it.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
        if (auto* rt = (*it)->getComponent<RectTransform>()) frame = rt->frameIn(frame);
    return frame;
}

}  // namespace hw
