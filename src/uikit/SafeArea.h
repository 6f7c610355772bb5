#pragma once
// Keeps the UI under its object clear of what covers the screen (a banner advert): while a
// cover touches the bottom or the top edge of this object's rectangle, the children anchored
// to that edge that lie across it move inwards by the cover's depth plus `margin`, and move
// back once it goes.
// Children anchored elsewhere (the middle, or stretched over the whole height) stay put.
// Put it on a canvas, or on a panel that spans the screen.
//
// Other movers of those children (tweens, scripts) keep working: the component adds and
// takes away only its own shift.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/ui/RectTransform.h"

namespace hw {

class SafeArea : public Component {
public:
    // Canvas units kept between a cover and the UI.
    float margin = 12.f;

    void onEnabled() override;
    void onUpdate() override;

    // How deep the covers reach in at the bottom and the top (plus the margin), in this
    // object's units; 0 while nothing covers that edge.
    float bottomInset() const { return bottom_; }
    float topInset() const { return top_; }

private:
    void apply();
    // Whether anything the layout below reads moved since it was last laid out: the covers,
    // this object's frame (the screen, the canvas and the rectangles above), the object tree
    // and each child's rectangle and transform. The HUD stands still for most frames.
    bool inputsChanged();

    struct Shifted {
        Ref<RectTransform> rect;
        float by = 0.f;
    };
    // A child's rectangle as it was laid out.
    struct ChildSeen {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        Vec2 anchoredPosition{0.f}, sizeDelta{0.f}, anchorMin{0.f}, anchorMax{0.f}, pivot{0.f};
        uint64_t transformVersion = 0;
        bool operator==(const ChildSeen&) const = default;
    };
    struct Seen {
        bool valid = false;
        uint64_t coverRevision = 0;
        bool idle = false;  // nothing was covered or moved aside
        uint64_t tree = 0;
        float margin = 0.f;
        bool framed = false;
        UiRect rect;
        Vec2 offset{0.f}, scale{0.f};
        std::vector<ChildSeen> children;
    };
    ChildSeen seenOf(GameObject& child, RectTransform* rect) const;
    void remember(const std::optional<UiFrame>& frame, bool idle);

    std::vector<Shifted> shifted_;
    float bottom_ = 0.f, top_ = 0.f;
    Seen seen_;
};

}  // namespace hw
