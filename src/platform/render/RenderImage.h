#pragma once
// An off-screen camera target: RGBA8 colour plus the depth precision the front-end should
// give it. A camera whose targetImage is set draws here instead of the screen.

#include "platform/capture/PixelImage.h"

namespace hw {

class RenderImage : public PixelImage {
public:
    RenderImage(int width, int height, int depthBits = 24)
        : PixelImage(width, height), depthBits_(depthBits) {}

    // 0, 16 or 24.
    int depthBits() const { return depthBits_; }

private:
    int depthBits_;
};

}  // namespace hw
