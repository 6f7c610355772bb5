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

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

namespace hw {

class RectTransform;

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

    struct Shifted {
        Ref<RectTransform> rect;
        float by = 0.f;
    };
    std::vector<Shifted> shifted_;
    float bottom_ = 0.f, top_ = 0.f;
};

}  // namespace hw
