/*
 * Measures how far the covered screen rectangles reach into this object's frame and shifts its
 * edge-anchored children by that depth. Each update asks inputsChanged() whether anything differs
 * from the snapshot in seen_, and runs apply() only then. apply() sorts the covers into bottom and
 * top, moves the children and ends in remember(), which takes the next snapshot. shifted_ holds
 * the shift each child carries now, so a new layout adds just the change.
 */
#include "uikit/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenCover.h"

namespace hw {

void SafeArea::onEnabled() { apply(); }

void SafeArea::onUpdate() {
    if (inputsChanged()) apply();
}

SafeArea::ChildSeen SafeArea::seenOf(GameObject& child, RectTransform* rect) const {
    ChildSeen c;
    c.object = &child;
    c.rect = rect;
    // A child without a RectTransform keeps the default values: apply() skips it, so its movement
    // must not cause a new layout.
    if (rect) {
        c.anchoredPosition = rect->anchoredPosition;
        c.sizeDelta = rect->sizeDelta;
        c.anchorMin = rect->anchorMin;
        c.anchorMax = rect->anchorMax;
        c.pivot = rect->pivot;
        c.transformVersion = child.transform().localVersion();
    }
    return c;
}

bool SafeArea::inputsChanged() {
    const auto* cover = engine().findSystem<ScreenCover>();
    // Without a ScreenCover the snapshot is never valid, so apply() is entered every frame and
    // leaves early while nothing is shifted.
    if (!cover || !seen_.valid || seen_.coverRevision != cover->revision()) return true;
    // Nothing covered and nothing moved aside last time, and the covers are the same: there
    // is still nothing to do, whatever else moved.
    if (seen_.idle) return false;
    if (seen_.tree != engine().treeVersion() || seen_.margin != margin) return true;
    const auto frame = uiFrameOf(gameObject());
    if (seen_.framed != frame.has_value()) return true;
    if (frame &&
        (!(frame->rect == seen_.rect) || frame->offset != seen_.offset || frame->scale != seen_.scale))
        return true;
    // The same tree: the same children with the same components, in the same order.
    const auto& children = gameObject().children();
    if (children.size() != seen_.children.size()) return true;
    // Following the remembered rect pointers rests on the tree version having been compared above.
    for (size_t i = 0; i < children.size(); ++i)
        if (!(seenOf(*children[i], seen_.children[i].rect) == seen_.children[i])) return true;
    return false;
}

void SafeArea::remember(const std::optional<UiFrame>& frame, bool idle) {
    const auto* cover = engine().findSystem<ScreenCover>();
    seen_.valid = cover != nullptr;
    seen_.coverRevision = cover ? cover->revision() : 0;
    seen_.idle = idle;
    seen_.tree = engine().treeVersion();
    seen_.margin = margin;
    seen_.framed = frame.has_value();
    if (frame) {
        seen_.rect = frame->rect;
        seen_.offset = frame->offset;
        seen_.scale = frame->scale;
    }
    seen_.children.clear();
    if (idle) return;
    for (GameObject* child : gameObject().children())
        seen_.children.push_back(seenOf(*child, child->getComponent<RectTransform>()));
}

void SafeArea::apply() {
    const auto* cover = engine().findSystem<ScreenCover>();
    static const std::vector<UiRect> kNone;
    const std::vector<UiRect>& covered = cover ? cover->covered() : kNone;
    // Nothing covers the screen and nothing is moved aside: laying out would change nothing.
    if (covered.empty() && shifted_.empty() && bottom_ == 0.f && top_ == 0.f) {
        remember(std::nullopt, true);
        return;
    }
    const auto frame = uiFrameOf(gameObject());
    // Without a positive y scale, pixels cannot be divided into units; the present shifts stay
    // until an input changes.
    if (!frame || frame->scale.y <= 0.f) {
        remember(frame, false);
        return;
    }
    const UiRect own = frame->screenRect();
    const float unit = frame->scale.y;
    std::vector<UiRect> bottoms, tops;
    for (const UiRect& r : covered) {
        // A cover over the full height lands in neither list. With own from 0 to 1000, a cover
        // from 0 to 100 is a bottom, 900 to 1000 a top, and 0 to 1000 neither.
        if (r.min.y <= own.min.y + 1.f && r.max.y < own.max.y)
            bottoms.push_back(r);
        else if (r.max.y >= own.max.y - 1.f && r.min.y > own.min.y)
            tops.push_back(r);
    }
    // How far, in this object's units, the covers at an edge reach in over a span of x.
    auto depth = [&](const std::vector<UiRect>& covers, float x0, float x1, bool bottom) {
        float px = 0.f;
        for (const UiRect& r : covers)
            if (r.max.x > x0 && r.min.x < x1)
                px = std::max(px, bottom ? r.max.y - own.min.y : own.max.y - r.min.y);
        // The deepest cover over the span counts, not the sum. 100 pixels at a unit of 2 with the
        // default margin give 100 / 2 + 12 = 62; without a cover the margin falls away too.
        return px > 0.f ? px / unit + margin : 0.f;
    };
    const float bottom = depth(bottoms, own.min.x, own.max.x, true);
    const float top = depth(tops, own.min.x, own.max.x, false);
    if (std::abs(bottom - bottom_) > 0.01f || std::abs(top - top_) > 0.01f) {
        if (bottom > 0.f || top > 0.f)
            Log::info(
                "SafeArea: '{}' keeps clear of a banner ({:.0f} units at the bottom, {:.0f} at the top)",
                gameObject().path(), bottom, top);
        else
            Log::info("SafeArea: '{}' has the whole screen again", gameObject().path());
    }
    bottom_ = bottom;
    top_ = top;

    // Each child anchored to an edge moves by what covers that edge over its own width.
    std::vector<Shifted> next;
    for (GameObject* child : gameObject().children()) {
        auto* rt = child->getComponent<RectTransform>();
        if (!rt) continue;
        // Only the x span of this rectangle is used below, so a shift in y already applied does
        // not feed back into the depth.
        const UiRect r = rt->frameIn(*frame).screenRect();
        float want = 0.f;
        if (rt->anchorMax.y <= 0.001f)
            want = depth(bottoms, r.min.x, r.max.x, true);
        else if (rt->anchorMin.y >= 0.999f)
            want = -depth(tops, r.min.x, r.max.x, false);
        float had = 0.f;
        for (const Shifted& s : shifted_)
            if (s.rect.get() == rt) had = s.by;
        // With had 62 and want 40 the child moves by -22, whatever else has moved it meanwhile.
        if (want != had) rt->anchoredPosition.y += want - had;
        if (want != 0.f) next.push_back({Ref<RectTransform>(rt), want});
    }
    shifted_ = std::move(next);
    // Taken after the moves; a snapshot from before them would make the component's own shifts
    // look like a change in the next frame.
    remember(frame, false);
}

}  // namespace hw
