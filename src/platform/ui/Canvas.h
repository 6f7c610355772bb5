#pragma once
// The root of a piece of screen UI. Its rectangle covers the whole screen; the UI below it is
// laid out in canvas units, which the scale mode maps to pixels.

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"

namespace hw {

class Screen;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
// ConstantPixelSize: one canvas unit is scaleFactor pixels. ScaleWithScreenSize: the layout
// written for referenceResolution grows and shrinks with the screen.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How ScaleWithScreenSize follows a screen of another shape. MatchWidthOrHeight blends the
// two (matchWidthOrHeight); Expand scales by the smaller ratio, so the canvas is at least the
// reference size both ways and a layout written for it stays on any screen; Shrink scales by
// the larger ratio, so the canvas is at most the reference size.
enum class CanvasMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920.f, 1080.f};
    CanvasMatchMode screenMatchMode = CanvasMatchMode::MatchWidthOrHeight;
    // 0 follows the screen width, 1 the height; in between blends the two (logarithmically,
    // so that a screen twice as wide and half as high keeps the scale).
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.f;  // ConstantPixelSize only
    // Higher draws later, on top of lower ones (and takes clicks first).
    int sortingOrder = 0;

    // Pixels per canvas unit for the current screen.
    float pixelScale() const;
    // Size of the canvas in canvas units (the screen divided by pixelScale()).
    Vec2 size() const;
    // Whether this canvas is the root one (no canvas above it).
    bool isRootCanvas() const;
    // Screen-space canvases take part in drawing and clicks; world-space ones do not.
    bool isScreenSpace() const { return renderMode != CanvasRenderMode::WorldSpace; }

private:
    float scaleFor(const Screen& screen) const;
    // The last scale worked out and what it was worked out from: the UI asks many times a
    // frame, and the logarithms are the dear part.
    struct ScaleMemo {
        bool valid = false;
        int width = 0, height = 0;
        CanvasScaleMode scaleMode{};
        Vec2 referenceResolution{0.f};
        CanvasMatchMode screenMatchMode{};
        float matchWidthOrHeight = 0.f;
        float scale = 1.f;
    };
    mutable ScaleMemo scaleMemo_;
};

}  // namespace hw
