#pragma once
// A picture (a sprite by name) tinted by its colour; a filled image shows only the part
// given by fillAmount (progress bars).

#include <string>

#include "platform/ui/Graphic.h"

namespace hw {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    // Sprite (texture) name; empty: a plain rectangle of the colour.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: the start corner/side.
    int fillOrigin = 0;
    float fillAmount = 1.f;
    bool preserveAspect = false;
    // Clicks on sprite pixels whose alpha is below this pass through (0: the whole rectangle
    // catches clicks). Needs the sprite's pixels; without them the rectangle counts as opaque.
    float alphaHitTestMinimumThreshold = 0.f;

    // Kept within 0..1.
    void setFillAmount(float amount);
};

}  // namespace hw
