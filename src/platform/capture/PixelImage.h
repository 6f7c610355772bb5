#pragma once
// A plain RGBA8 pixel buffer: captures, off-screen camera targets and generated textures.
// Row 0 is the top row, as in PNG files; a front-end that reads bottom-up flips on copy.

#include <cstdint>
#include <vector>

#include "platform/core/Types.h"

namespace hw {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// Colour channels are clamped to 0..1 and rounded to the nearest step of 1/255.
Rgba8 toRgba8(const Color& c);
Color toColor(Rgba8 p);

class PixelImage {
public:
    PixelImage() = default;
    // Filled with transparent black. Negative sizes are misuse and throw.
    PixelImage(int width, int height);
    PixelImage(int width, int height, const Color& fillColor);
    virtual ~PixelImage() = default;
    PixelImage(const PixelImage&) = default;
    PixelImage& operator=(const PixelImage&) = default;
    PixelImage(PixelImage&&) noexcept = default;
    PixelImage& operator=(PixelImage&&) noexcept = default;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Drops the contents; the new pixels are transparent black.
    void resize(int width, int height);

    // Coordinates outside the image are misuse and throw std::out_of_range.
    Color getPixel(int x, int y) const { return toColor(getPixel32(x, y)); }
    void setPixel(int x, int y, const Color& c) { setPixel32(x, y, toRgba8(c)); }
    Rgba8 getPixel32(int x, int y) const;
    void setPixel32(int x, int y, Rgba8 p);
    void fill(const Color& c);
    void fill(Rgba8 p);

    // width * height * 4 bytes, rows top to bottom, RGBA order.
    const std::vector<uint8_t>& bytes() const { return pixels_; }
    std::vector<uint8_t>& bytes() { return pixels_; }
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* data() { return pixels_.data(); }

    // Same size and bytes.
    bool samePixels(const PixelImage& other) const {
        return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
    }

private:
    size_t offset(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace hw
