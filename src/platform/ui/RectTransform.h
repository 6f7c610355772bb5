#pragma once
// Placement of a UI element inside its parent's rectangle: anchors (fractions of the parent
// rectangle), a pivot (fraction of the own rectangle), the pivot's offset from the anchors
// and the size beyond the anchor box. Canvas units, origin at the bottom left, y up, like the
// mouse position of the input system.
//
// The object's transform still counts: its local position (x, y) adds to the anchored
// position, its local scale scales the rectangle and its children around the pivot, and its
// local rotation turns them about the pivot, so transform tweens (punch, scale pops, spins)
// move UI too. Layout itself stays upright: rectangles are where an element would be without
// any rotation, and a frame's `turn` says where that upright layout is drawn.

#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"

namespace hw {

struct UiRect {
    Vec2 min{0.f};
    Vec2 max{0.f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// A map of the plane: p -> linear * p + offset.
struct UiAffine {
    glm::mat2 linear{1.f};
    Vec2 offset{0.f};

    Vec2 apply(Vec2 p) const { return linear * p + offset; }
    // This map, then `next`.
    UiAffine then(const UiAffine& next) const {
        return {next.linear * linear, next.linear * offset + next.offset};
    }
    // None when the map flattens the plane onto a line or a point.
    std::optional<UiAffine> inverse() const;
};

// Maps a frame's coordinates to screen pixels of the upright layout: pixel = offset + scale * p.
// Rotations of the element and of those above it come after that, as `turn`.
struct UiFrame {
    UiRect rect;  // in the frame's own coordinates
    Vec2 offset{0.f};
    Vec2 scale{1.f};
    // From the upright layout's screen pixels to where they are drawn; identity, with
    // `turned` false, when nothing on the way down from the canvas is rotated.
    UiAffine turn;
    bool turned = false;

    Vec2 toScreen(Vec2 p) const { return offset + scale * p; }
    UiRect screenRect() const { return {toScreen(rect.min), toScreen(rect.max)}; }
    // Where a point of the upright layout is drawn, in screen pixels.
    Vec2 drawnAt(Vec2 screenPixel) const { return turned ? turn.apply(screenPixel) : screenPixel; }
};

class RectTransform : public Component {
public:
    Vec2 anchoredPosition{0.f};
    Vec2 sizeDelta{100.f, 100.f};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};

    // Stretches over the whole parent rectangle (anchors 0..1, no size delta, no offset).
    void stretchToParent();
    // Rectangle of this element given the parent's; canvas units of the parent's frame.
    UiRect rectIn(const UiRect& parent) const;
    // This element's frame inside the parent's (its rectangle, scaled about its pivot).
    UiFrame frameIn(const UiFrame& parent) const;
    // Where the element is on the screen, in pixels, upright (rotations left out); none when
    // it is not under a screen-space canvas.
    std::optional<UiRect> screenRect() const;
    // The element's own frame (its rectangle, scale and turn); none as for screenRect().
    std::optional<UiFrame> screenFrame() const;
};

// The frame an object's children are laid out in: the canvas for a root canvas, the own
// rectangle for a RectTransform, the parent's frame for anything else. None when the
// object is not under a screen-space canvas.
std::optional<UiFrame> uiFrameOf(const GameObject& object);

}  // namespace hw
