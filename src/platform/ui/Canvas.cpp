/*
 * Works out how many pixels one canvas unit covers and, from that, how large the screen is in
 * canvas units. pixelScale() settles the constant mode at once; otherwise it keeps the last result
 * of scaleFor() for as long as the screen size and the settings behind it stay the same. size()
 * divides the screen by that scale.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"

namespace hw {

float Canvas::pixelScale() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.f ? scaleFactor : 1.f;
    const Screen& screen = engine().system<Screen>();
    ScaleMemo& m = scaleMemo_;
    // The settings are public fields that can be written at any time, so the memo is checked
    // against each value scaleFor() reads.
    if (m.valid && m.width == screen.width() && m.height == screen.height() && m.scaleMode == scaleMode &&
        m.referenceResolution == referenceResolution && m.screenMatchMode == screenMatchMode &&
        m.matchWidthOrHeight == matchWidthOrHeight)
        return m.scale;
    m = ScaleMemo{true,
                  screen.width(),
                  screen.height(),
                  scaleMode,
                  referenceResolution,
                  screenMatchMode,
                  matchWidthOrHeight,
                  scaleFor(screen)};
    return m.scale;
}

float Canvas::scaleFor(const Screen& screen) const {
    // A broken reference size falls back to the screen itself (scale 1).
    const float rw = referenceResolution.x > 0.f ? referenceResolution.x : float(screen.width());
    const float rh = referenceResolution.y > 0.f ? referenceResolution.y : float(screen.height());
    const float ratioW = float(screen.width()) / rw, ratioH = float(screen.height()) / rh;
    if (screenMatchMode == CanvasMatchMode::Expand) return std::min(ratioW, ratioH);
    if (screenMatchMode == CanvasMatchMode::Shrink) return std::max(ratioW, ratioH);
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    const float logW = std::log2(ratioW);
    const float logH = std::log2(ratioH);
    // Blending the logarithms gives ratioW^(1-m) * ratioH^m. With ratios 2 and 0.5 and m = 0.5,
    // the logarithms 1 and -1 meet at 0, so the scale is 1.
    return std::exp2(logW + (logH - logW) * m);
}

Vec2 Canvas::size() const {
    const Screen& screen = engine().system<Screen>();
    return Vec2(float(screen.width()), float(screen.height())) / pixelScale();
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

}  // namespace hw
