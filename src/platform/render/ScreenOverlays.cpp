/*
 * Collects quads from named callbacks into one list, handed to each in name order, so later names'
 * quads lie on top.
 */
#include "platform/render/ScreenOverlays.h"

namespace hw {

void ScreenOverlays::set(const std::string& name, Draw draw) {
    if (draw)
        overlays_[name] = std::move(draw);
    else
        overlays_.erase(name);
}

std::vector<UiQuad> ScreenOverlays::quads(int width, int height) const {
    std::vector<UiQuad> out;
    for (const auto& [name, draw] : overlays_) draw(out, width, height);
    return out;
}

}  // namespace hw
