#pragma once
// What is drawn over the screen UI by something other than the scene: the advert network's
// test adverts, say. Each overlay describes itself once, as UI quads; the window's renderer
// and the CPU one both draw the list on top of the canvases, so a headless screenshot shows
// what the window shows.
//
//     engine.system<ScreenOverlays>().set("adverts", [](std::vector<UiQuad>& out, int w, int h) {...});

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderView.h"

namespace hw {

class ScreenOverlays final : public EngineSystem {
public:
    // Adds quads on a target of that size (pixels, row 0 at the top), back to front.
    using Draw = std::function<void(std::vector<UiQuad>& out, int width, int height)>;

    explicit ScreenOverlays(Engine&) {}

    // One overlay per name; setting a name again replaces it, an empty function removes it.
    void set(const std::string& name, Draw draw);
    bool has(const std::string& name) const { return overlays_.count(name) > 0; }

    // Every overlay's quads, in the order the names sort.
    std::vector<UiQuad> quads(int width, int height) const;

private:
    std::map<std::string, Draw> overlays_;
};

}  // namespace hw
