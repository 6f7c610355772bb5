/*
 * Turns a TrueType face into one coverage image and turns label text into quads that point into
 * it. shared() tries a list of folders through load(), which packs the regular and bold glyphs at
 * kBakedSize and keeps their metrics. layout() strips tags, breaks lines, aligns them and emits
 * quads, measuring with lineWidth() and looking glyphs up with glyph(). Both decode text through
 * nextCodepoint(), so measured and placed widths agree. An atlas without coverage is the failure
 * state, and the text methods check for it before they touch the glyph tables.
 */
#include "platform/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace hw {

namespace {

// Side of the square atlas in texels; load() also divides by it to get texture coordinates.
constexpr int kAtlasSide = 1024;
// Debian's fonts-dejavu-core puts the faces here.
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

bool readFile(const std::filesystem::path& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Sized read rather than stream iterators, which GCC 12 reports under -Wnull-dereference.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg() gives -1 on failure, so this rejects an unseekable file as well as an empty one.
    if (size <= 0) return false;
    out.resize(size_t(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), size);
    // A short read sets the stream's fail bit, so a partly read file counts as unreadable.
    return bool(in);
}

// Decodes one UTF-8 sequence at `i`; malformed bytes come out as '?', one byte each.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many continuation bytes follow. 0x80 to 0xBF cannot start a sequence
    // and gives -1. A sequence cut off by the end of the text also becomes '?', with only its lead
    // byte consumed.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + size_t(extra) > s.size()) return '?';
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
    // bytes. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto d = static_cast<unsigned char>(s[i]);
        // The offending byte is not consumed, so the next call starts at it and a normal character
        // there is still drawn.
        if ((d & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (d & 0x3F);
        ++i;
    }
    return cp;
}

// Takes the text between the angle brackets, with or without a leading slash. The name must end
// there or be followed by '=' or a space, so "size=20" matches but "bold" does not pass as "b".
// Matching is case-sensitive.
bool isTagName(std::string_view tag) {
    if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
    for (std::string_view known : {"b", "i", "color", "size", "material", "quad"})
        if (tag.substr(0, known.size()) == known &&
            (tag.size() == known.size() || tag[known.size()] == '=' || tag[known.size()] == ' '))
            return true;
    return false;
}

}  // namespace

// Only brackets around a known tag name are dropped; other '<' characters stay as text. "<b>Hi</b>
// <3" becomes "Hi <3".
std::string visibleText(std::string_view text, bool richText) {
    if (!richText) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos && isTagName(text.substr(i + 1, close - i - 1))) {
                // Jumps to the '>' and lets the loop's increment step past it.
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Each early return hands back an atlas whose coverage_ is still empty, which is what valid()
// tests.
FontAtlas FontAtlas::load(const std::filesystem::path& folder, std::string* error) {
    FontAtlas atlas;
    std::vector<unsigned char> regular, bold;
    if (!readFile(folder / "DejaVuSans.ttf", regular)) {
        if (error) *error = "no readable DejaVuSans.ttf in " + folder.string();
        return atlas;
    }
    // A missing bold face is not an error; the regular glyphs stand in for it below.
    const bool haveBold = readFile(folder / "DejaVuSans-Bold.ttf", bold);

    std::vector<unsigned char> pixels(size_t(kAtlasSide) * kAtlasSide, 0);
    stbtt_pack_context pack;
    // Stride 0 means tightly packed rows. The 2 texels of padding keep bilinear sampling at a
    // glyph's edge from picking up its neighbour.
    if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasSide, kAtlasSide, 0, 2, nullptr)) {
        if (error) *error = "the glyph packer could not start";
        return atlas;
    }
    constexpr int count = kLast - kFirst + 1;
    std::vector<stbtt_packedchar> packedRegular(count), packedBold(count);
    bool ok =
        stbtt_PackFontRange(&pack, regular.data(), 0, kBakedSize, kFirst, count, packedRegular.data()) != 0;
    // Bold goes into the same atlas, after the regular face, so it has to be packed before
    // stbtt_PackEnd closes the context.
    const bool boldOk =
        ok && haveBold &&
        stbtt_PackFontRange(&pack, bold.data(), 0, kBakedSize, kFirst, count, packedBold.data());
    stbtt_PackEnd(&pack);
    if (!ok) {
        if (error) *error = "DejaVuSans.ttf in " + folder.string() + " is not a font the rasteriser can read";
        return atlas;
    }

    // Metrics are stored per pixel of size so they scale to any label. Descent is negative below
    // the baseline, hence the subtraction. With ascent 1800, descent -600 and gap 200, the scale
    // is 1/2400, giving an ascent of 0.75 and a line height of about 1.08. If this fails, the
    // defaults in the header stay.
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, regular.data(), stbtt_GetFontOffsetForIndex(regular.data(), 0))) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        const float scale = stbtt_ScaleForPixelHeight(&info, 1.f);
        atlas.ascent_ = float(ascent) * scale;
        atlas.lineHeight_ = float(ascent - descent + gap) * scale;
    }

    // Offsets stay in pixels at kBakedSize, relative to the pen on the baseline with y down, so
    // the part above the baseline has negative y. Atlas positions become 0..1 coordinates.
    auto convert = [](const std::vector<stbtt_packedchar>& packed, std::vector<Glyph>& out) {
        out.resize(packed.size());
        for (size_t k = 0; k < packed.size(); ++k) {
            const stbtt_packedchar& p = packed[k];
            Glyph& g = out[k];
            g.x0 = p.xoff;
            g.y0 = p.yoff;
            g.x1 = p.xoff2;
            g.y1 = p.yoff2;
            g.advance = p.xadvance;
            g.uvMin = {float(p.x0) / kAtlasSide, float(p.y0) / kAtlasSide};
            g.uvMax = {float(p.x1) / kAtlasSide, float(p.y1) / kAtlasSide};
            // Judged by advance and not by box size, so a space counts as present although it has
            // nothing to draw.
            g.present = p.xadvance > 0.f;
        }
    };
    convert(packedRegular, atlas.regular_);
    if (boldOk)
        convert(packedBold, atlas.bold_);
    else
        atlas.bold_ = atlas.regular_;
    atlas.width_ = kAtlasSide;
    atlas.height_ = kAtlasSide;
    // Filling coverage_ makes the atlas valid, so it comes after the tables and sizes that valid()
    // vouches for.
    atlas.coverage_ = std::move(pixels);
    return atlas;
}

// The search runs once, on the first call, and its result is kept for the life of the program,
// even a failed one. Changing the environment variables later has no effect.
const FontAtlas& FontAtlas::shared() {
    static const FontAtlas atlas = [] {
        std::vector<std::filesystem::path> folders;
        // A variable that is set but empty is treated as unset.
        if (const char* dir = std::getenv("HAULWAY_FONT_DIR"); dir && *dir) folders.emplace_back(dir);
        if (const char* assets = std::getenv("HAULWAY_ASSET_DIR"); assets && *assets)
            folders.push_back(std::filesystem::path(assets) / "fonts");
        folders.emplace_back(kSystemFontDir);
        std::string reasons;
        for (const auto& folder : folders) {
            std::string error;
            FontAtlas a = load(folder, &error);
            // The first folder with a usable regular face wins, even if it has no bold one.
            if (a.valid()) return a;
            reasons += (reasons.empty() ? "" : "; ") + error;
        }
        Log::error("Font: no DejaVu Sans found ({}); labels are not drawn. Install fonts-dejavu-core "
                   "or set HAULWAY_FONT_DIR",
                   reasons);
        return FontAtlas{};
    }();
    return atlas;
}

// Callers must check valid() first, because the tables are empty in an invalid atlas.
const FontAtlas::Glyph& FontAtlas::glyph(uint32_t cp, bool bold) const {
    const auto& table = bold ? bold_ : regular_;
    // The range tests come before the table lookup, which would otherwise index out of bounds.
    // Control characters, code points above 255 and absent glyphs all fall back to '?'.
    if (cp < uint32_t(kFirst) || cp > uint32_t(kLast) || !table[cp - kFirst].present) cp = '?';
    return table[cp - kFirst];
}

float FontAtlas::sample(Vec2 uv) const {
    if (!valid()) return 0.f;
    // Texel centres lie at half positions: at width 1024, uv.x = 0.5 / 1024 gives fx = 0, which is
    // exactly texel 0.
    const float fx = uv.x * float(width_) - 0.5f, fy = uv.y * float(height_) - 0.5f;
    // floor and not a plain cast, because fx can be as low as -0.5 at the left edge, and a cast
    // would round that up to 0 and make the blend weight negative.
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = fx - float(x0), ty = fy - float(y0);
    auto at = [&](int x, int y) {
        // Neighbours beyond the border repeat the edge texel.
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
        return float(coverage_[size_t(y) * size_t(width_) + size_t(x)]) / 255.f;
    };
    const float top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    const float bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Sums the scaled advances, without kerning. At size 20 the factor is 0.5, so a baked advance of
// 24 counts as 12 pixels. Tags are measured like other characters; layout() strips them
// beforehand.
float FontAtlas::lineWidth(std::string_view text, float pixelSize, bool bold) const {
    if (!valid()) return 0.f;
    const float k = pixelSize / kBakedSize;
    float w = 0;
    for (size_t i = 0; i < text.size();) w += glyph(nextCodepoint(text, i), bold).advance * k;
    return w;
}

std::vector<GlyphQuad> FontAtlas::layout(std::string_view rawText, const TextStyle& style) const {
    std::vector<GlyphQuad> quads;
    // The negated comparison also turns away a NaN size.
    if (!valid() || rawText.empty() || !(style.pixelSize > 0.f)) return quads;
    const std::string text = visibleText(rawText, style.richText);
    const float k = style.pixelSize / kBakedSize;
    const float boxWidth = style.boxMax.x - style.boxMin.x;

    // Break into lines: at newlines, and (wrapping) before the word that would pass the box.
    std::vector<std::string> lines;
    size_t start = 0;
    // The test is <= so that text ending in a newline still yields a final empty line. It also
    // means lines holds at least one entry, even when the tags were all there was, which
    // lines.size() - 1 below relies on.
    while (start <= text.size()) {
        const size_t nl = text.find('\n', start);
        const std::string_view para =
            std::string_view(text).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // A paragraph that fits is kept as it is, spaces included.
        if (!style.wrap || lineWidth(para, style.pixelSize, style.bold) <= boxWidth) {
            lines.emplace_back(para);
        } else {
            std::string line;
            size_t w = 0;
            while (w < para.size()) {
                size_t end = para.find(' ', w);
                if (end == std::string_view::npos) end = para.size();
                const std::string word(para.substr(w, end - w));
                const std::string candidate = line.empty() ? word : line + " " + word;
                // Greedy filling: in a box 100 wide, a 60-wide word followed by another of 60
                // breaks between them, and the space there is dropped. A word wider than the box
                // gets its own line and sticks out, since an empty line accepts whatever comes.
                if (!line.empty() && lineWidth(candidate, style.pixelSize, style.bold) > boxWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                w = end + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }

    // The arithmetic below needs the alignment values to run row by row from the upper left:
    // anchor / 3 is the row and anchor % 3 the column. Value 4 gives 1 and 1, the centre.
    const int anchor = static_cast<int>(style.alignment);
    const float lineStep = lineHeight(style.pixelSize);
    // The block's height counts the last line's glyph height only (ascent plus a little
    // descent), so a one-line label centres on its letters.
    const float blockHeight = lineStep * float(lines.size() - 1) + style.pixelSize * ascent_ * 1.2f;
    const float boxHeight = style.boxMax.y - style.boxMin.y;
    // For a box 40 high and a block of 20, the top offset is 0, 10 or 20. A block taller than its
    // box gets a negative offset and sticks out above it.
    const float top = style.boxMin.y + (anchor / 3 == 0   ? 0.f
                                        : anchor / 3 == 1 ? (boxHeight - blockHeight) / 2
                                                          : boxHeight - blockHeight);
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string& line = lines[l];
        const float width = lineWidth(line, style.pixelSize, style.bold);
        // Each line is aligned by its own width, not by that of the widest line.
        float pen = style.boxMin.x + (anchor % 3 == 0   ? 0.f
                                      : anchor % 3 == 1 ? (boxWidth - width) / 2
                                                        : boxWidth - width);
        const float baseline = top + float(l) * lineStep + style.pixelSize * ascent_;
        for (size_t i = 0; i < line.size();) {
            const Glyph& g = glyph(nextCodepoint(line, i), style.bold);
            // Glyphs with an empty box, such as the space, add no quad but still move the pen.
            if (g.x1 > g.x0 && g.y1 > g.y0)
                quads.push_back({{pen + g.x0 * k, baseline + g.y0 * k},
                                 {pen + g.x1 * k, baseline + g.y1 * k},
                                 g.uvMin,
                                 g.uvMax});
            pen += g.advance * k;
        }
    }
    return quads;
}

}  // namespace hw
