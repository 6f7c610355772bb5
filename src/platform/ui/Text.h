/*
 * Holds what a label says and how it should look as plain fields on top of the graphic base,
 * without measuring or drawing anything itself.
 */
#pragma once
// A text label.

#include <string>

#include "platform/ui/Graphic.h"

namespace hw {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    // A dark grey, about 50 of 255 per channel, fully opaque.
    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.f}; }

    std::string text;
    int fontSize = 14;
    // Font name; empty: the front-end's default font.
    std::string font;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;

    void setText(std::string value) { text = std::move(value); }
};

}  // namespace hw
