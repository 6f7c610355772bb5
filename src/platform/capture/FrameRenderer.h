#pragma once
// What draws pixels. The window front-end implements it and installs it with
// CaptureSystem::setRenderer; without one (headless) captures are plain fills of what each
// camera clears to.

#include "platform/capture/PixelImage.h"

namespace hw {

class Camera;

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    // Draws what `camera` sees into `target`, which is already sized (its size may differ from
    // the camera's own target). False when it cannot; the caller then falls back to a fill.
    virtual bool renderCamera(const Camera& camera, PixelImage& target) = 0;
    // The whole screen as the player sees it (every screen camera and the UI), drawn at
    // `target`'s size.
    virtual bool renderScreen(PixelImage& target) = 0;
};

}  // namespace hw
