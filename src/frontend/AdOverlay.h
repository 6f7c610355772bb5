#pragma once
// What the simulated ad network has on screen, drawn over the game as a real SDK's test
// adverts would be: banners as labelled strips at their position and size, and a full-screen
// advert naming its format and unit with a close button (a rewarded one counts down to its
// reward; closing before that skips it). Closing goes through the network, whose callbacks
// then reach the game as the SDK's would. The look is described once, as UI quads, and
// installed as a screen overlay, so the window and the CPU renderer (headless screenshots)
// both draw it.

#include <vector>

#include "platform/render/RenderView.h"

namespace hw {
class Engine;
namespace adsdk {
class SimulatedAdNetwork;
}

namespace frontend {

class AdOverlay {
public:
    explicit AdOverlay(Engine& engine) : engine_(engine) {}

    // Quads over everything else on a target of that size (pixels, row 0 at the top).
    std::vector<UiQuad> quads(int width, int height) const;
    // A click at a screen pixel (origin bottom left). True when the advert took it: a
    // full-screen advert takes every click, and closes on its close button.
    bool click(Vec2 screenPixel);
    // A full-screen advert is on screen: it takes every press.
    bool covers() const;
    // The close button of the advert on screen, in screen pixels (origin bottom left).
    bool closeButton(Vec2& min, Vec2& max) const;

private:
    adsdk::SimulatedAdNetwork* network() const;
    Engine& engine_;
};

// Draws the network's adverts over the screen UI in every renderer of this engine (the
// window's and the headless CPU one). Installing it again changes nothing.
void installAdOverlay(Engine& engine);

}  // namespace frontend
}  // namespace hw
