#pragma once
// The UI's font: DejaVu Sans (regular and bold) rasterised once into one coverage atlas,
// and the layout of a label's text into glyph quads. Both renderers draw labels from these
// quads (the CPU one samples the atlas, the window uploads it as a texture), so a label
// looks the same in a headless screenshot and in the window.
//
//     const FontAtlas& font = FontAtlas::shared();
//     for (const GlyphQuad& q : font.layout(text, style)) ...   // image pixels, y down

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/ui/Text.h"

namespace hw {

// One glyph on the target: where (pixels, row 0 at the top) and which part of the atlas.
struct GlyphQuad {
    Vec2 min{0.f}, max{0.f};
    Vec2 uvMin{0.f}, uvMax{0.f};
};

// How a label lays out: its box on the target (pixels, y down), its pixel size and anchor.
struct TextStyle {
    Vec2 boxMin{0.f}, boxMax{0.f};
    float pixelSize = 14.f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;      // words that pass the box's right edge go to the next line
    bool richText = true;  // <b>, <i>, <color=...> and <size=...> tags are not drawn
};

class FontAtlas {
public:
    // Rasterises the font found on this machine: $HAULWAY_FONT_DIR, then the asset folder's
    // fonts/, then Debian's fonts-dejavu-core folder. Without one, one log line and an atlas
    // that lays out nothing (labels are not drawn, the game runs on).
    static const FontAtlas& shared();

    // Loads DejaVuSans.ttf and DejaVuSans-Bold.ttf from `folder`; invalid when the regular
    // face is missing or unreadable (`error` says why).
    static FontAtlas load(const std::filesystem::path& folder, std::string* error = nullptr);

    bool valid() const { return !coverage_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // One byte of coverage per texel, rows top to bottom.
    const std::vector<uint8_t>& coverage() const { return coverage_; }
    // Coverage 0..1 at atlas coordinates (0..1), bilinear.
    float sample(Vec2 uv) const;

    std::vector<GlyphQuad> layout(std::string_view text, const TextStyle& style) const;
    // Width of one line of text at a pixel size, in pixels.
    float lineWidth(std::string_view text, float pixelSize, bool bold = false) const;
    // Distance between two lines' baselines at a pixel size.
    float lineHeight(float pixelSize) const { return lineHeight_ * pixelSize; }

    // The pixel size the atlas was rasterised at.
    static constexpr float kBakedSize = 40.f;

private:
    struct Glyph {
        // At kBakedSize: offsets from the pen position and advance, pixels.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0, advance = 0;
        Vec2 uvMin{0.f}, uvMax{0.f};
        bool present = false;
    };
    static constexpr int kFirst = 32, kLast = 255;
    const Glyph& glyph(uint32_t codepoint, bool bold) const;

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> coverage_;
    std::vector<Glyph> regular_, bold_;
    // Per pixel of size: the ascent and baseline-to-baseline distance.
    float ascent_ = 0.8f, lineHeight_ = 1.17f;
};

// The label text as drawn: rich-text tags removed when asked.
std::string visibleText(std::string_view text, bool richText);

}  // namespace hw
