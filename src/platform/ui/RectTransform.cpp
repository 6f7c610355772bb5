#include "platform/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "platform/ui/Canvas.h"

namespace hw {

std::optional<UiAffine> UiAffine::inverse() const {
    const float det = glm::determinant(linear);
    if (!(std::abs(det) > 1e-12f) || !std::isfinite(det)) return std::nullopt;
    const glm::mat2 inv = glm::inverse(linear);
    return UiAffine{inv, -(inv * offset)};
}

namespace {

// A rotation as it shows on the screen plane: where it takes the x and y axes, seen along
// z (a turn about z, or the narrowing of a tilt about x or y). None when it leaves them be.
std::optional<glm::mat2> planeTurn(const Quat& q) {
    const Vec3 x = q * Vec3(1.f, 0.f, 0.f), y = q * Vec3(0.f, 1.f, 0.f);
    const glm::mat2 m(x.x, x.y, y.x, y.y);
    // A spin tween that came back to rest leaves crumbs of the order of 1e-7: upright.
    constexpr float kUpright = 1e-5f;
    if (std::abs(m[0][0] - 1.f) < kUpright && std::abs(m[1][1] - 1.f) < kUpright &&
        std::abs(m[0][1]) < kUpright && std::abs(m[1][0]) < kUpright)
        return std::nullopt;
    return m;
}

}  // namespace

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
    frame.turn = parent.turn;
    frame.turned = parent.turned;
    if (const auto r = planeTurn(transform().localRotation())) {
        // The turn about the pivot, carried into the parent's upright screen pixels (where a
        // parent squashed one way makes it a slant), then the parent's own turn.
        glm::mat2 m = *r;
        if (parent.scale.x != 0.f && parent.scale.y != 0.f) {
            const glm::mat2 toScreen(parent.scale.x, 0.f, 0.f, parent.scale.y);
            const glm::mat2 fromScreen(1.f / parent.scale.x, 0.f, 0.f, 1.f / parent.scale.y);
            m = toScreen * m * fromScreen;
        }
        const Vec2 c = parent.toScreen(p);
        frame.turn = UiAffine{m, c - m * c}.then(parent.turn);
        frame.turned = true;
    }
    return frame;
}

std::optional<UiRect> RectTransform::screenRect() const {
    if (auto f = screenFrame()) return f->screenRect();
    return std::nullopt;
}

std::optional<UiFrame> RectTransform::screenFrame() const {
    const GameObject* parent = gameObject().parent();
    // A root canvas's own rectangle is the screen.
    if (auto* canvas = getComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return uiFrameOf(gameObject());
    if (!parent) return std::nullopt;
    auto parentFrame = uiFrameOf(*parent);
    if (!parentFrame) return std::nullopt;
    return frameIn(*parentFrame);
}

namespace {

// The frame `object` lays out its children in: up to the root canvas, then laid out on the
// way back down. False when no screen-space root canvas is above it.
bool layOut(const GameObject& object, UiFrame& frame) {
    if (auto* c = object.getComponent<Canvas>(); c && c->isRootCanvas()) {
        if (!c->isScreenSpace()) return false;
        const float scale = c->pixelScale();
        frame.rect = {Vec2(0.f), c->size()};
        frame.scale = Vec2(scale);
        return true;
    }
    const GameObject* parent = object.parent();
    if (!parent || !layOut(*parent, frame)) return false;
    if (auto* rt = object.getComponent<RectTransform>()) frame = rt->frameIn(frame);
    return true;
}

}  // namespace

std::optional<UiFrame> uiFrameOf(const GameObject& object) {
    UiFrame frame;
    if (!layOut(object, frame)) return std::nullopt;
    return frame;
}

}  // namespace hw
