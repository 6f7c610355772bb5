#pragma once
// Checks the screen UI as the player sees it now, at the screen's current size: every label
// fits its rectangle in the font and size the renderers draw it with (wrapped as they wrap
// it), no two shown controls that take clicks overlap, nothing shown lies outside the
// screen, nothing the player reads or presses lies under what covers the screen (a banner
// advert, ScreenCover), and shown text stands out from what is drawn behind it (contrast
// ratio of the sRGB luminances, as accessibility guidelines measure it).
//
//     LayoutCheckOptions options;
//     options.scene = &scenePicture;   // the 3D frame behind the UI, if any
//     for (const LayoutFault& f : checkLayout(engine, options)) Log::warning("{}", describe(f));
//
// What lies behind a label is composed from the images drawn before it (their colours,
// sprites and alpha), over the scene's pixels where no opaque image covers it; a layer drawn
// over it (a fade) darkens both. Labels that an opaque image drawn later hides completely are
// not on screen, and labels under the backdrop of a panel with controls of its own (a modal
// dialog, at least half opaque) are out of play: neither is checked. Two controls overlap
// when the one on top hides the other where they meet; something else drawn over both there
// (the modal's backdrop) takes them out of competition.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Types.h"

namespace hw {

class PixelImage;

enum class LayoutFaultKind { TextOverflow, ControlsOverlap, OffScreen, LowContrast, UnderCover };
std::string_view toString(LayoutFaultKind kind);

struct LayoutFault {
    LayoutFaultKind kind = LayoutFaultKind::TextOverflow;
    std::string path;    // the object at fault ("MainCanvas/GameFailScreen/Title")
    std::string other;   // the second control of an overlap
    std::string detail;  // what is wrong, with the numbers
};

struct LayoutCheckOptions {
    // What the 3D scene draws behind the UI (rows top down, any size: it is sampled in
    // proportion to the screen). None: the camera's clear colour is taken as black.
    const PixelImage* scene = nullptr;
    float minContrast = 4.5f;
    // Pixels a rectangle may pass an edge by before it counts (rounding of the layout).
    float tolerance = 1.f;
};

std::vector<LayoutFault> checkLayout(Engine& engine, const LayoutCheckOptions& options = {});

// "MainCanvas/Horn3: text overflow: ..." in one line.
std::string describe(const LayoutFault& fault);

// The WCAG contrast ratio of two opaque colours (1 .. 21).
float contrastRatio(const Color& a, const Color& b);

}  // namespace hw
