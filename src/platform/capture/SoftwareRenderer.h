#pragma once
// A small CPU renderer, so that a headless run can show what a player would see: every
// enabled mesh renderer in its material's main colour (a texture counts as its mean colour),
// lit by the scene's directional lights and ambient colour, the first shadowing light's
// shadows from a depth pass of its own, the sky behind, with a depth buffer and near-plane
// clipping; then the screen-space UI (images as tinted rectangles, labels in the shared font
// atlas) in canvas order, and the screen overlays (adverts) on top. No textures or fog: it is
// a window onto the scene's layout, not the game's final look. It reads the frame through
// RenderView, as the window's renderer does.

#include "platform/capture/FrameRenderer.h"

namespace hw {

class Engine;

class SoftwareRenderer final : public FrameRenderer {
public:
    explicit SoftwareRenderer(Engine& engine) : engine_(engine) {}

    bool renderCamera(const Camera& camera, PixelImage& target) override;
    bool renderScreen(PixelImage& target) override;

private:
    void drawScene(const Camera& camera, PixelImage& target, bool clear);
    void drawUi(PixelImage& target);

    Engine& engine_;
};

// Installs a SoftwareRenderer as the engine's capture renderer.
void installSoftwareRenderer(Engine& engine);

}  // namespace hw
