/*
 * Stores pixels as four bytes each in one row-by-row buffer and converts between those bytes and
 * float colours. Single-pixel access goes through offset(), which checks the coordinates before
 * memory is touched.
 */
#include "platform/capture/PixelImage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace hw {

namespace {
uint8_t toByte(float v) {
    if (!(v > 0.f)) return 0;  // also NaN
    if (v >= 1.f) return 255;
    // Rounding instead of truncating takes 0.5 to 127.5 and then 128; the tests above keep the
    // result within a byte.
    return static_cast<uint8_t>(std::lround(v * 255.f));
}
}  // namespace

Rgba8 toRgba8(const Color& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Color toColor(Rgba8 p) {
    return {static_cast<float>(p.r) / 255.f, static_cast<float>(p.g) / 255.f, static_cast<float>(p.b) / 255.f,
            static_cast<float>(p.a) / 255.f};
}

PixelImage::PixelImage(int width, int height) { resize(width, height); }

PixelImage::PixelImage(int width, int height, const Color& fillColor) : PixelImage(width, height) {
    fill(fillColor);
}

void PixelImage::resize(int width, int height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("image size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is negative; was a size computed from an unset screen?");
    width_ = width;
    height_ = height;
    // Widening before multiplying avoids int overflow: 40000x40000 needs 6.4 billion bytes. A zero
    // side is allowed and leaves no pixels.
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

size_t PixelImage::offset(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside a " +
                                std::to_string(width_) + "x" + std::to_string(height_) + " image");
    // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
}

Rgba8 PixelImage::getPixel32(int x, int y) const {
    const uint8_t* p = pixels_.data() + offset(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void PixelImage::setPixel32(int x, int y, Rgba8 p) {
    uint8_t* d = pixels_.data() + offset(x, y);
    d[0] = p.r;
    d[1] = p.g;
    d[2] = p.b;
    d[3] = p.a;
}

void PixelImage::fill(const Color& c) { fill(toRgba8(c)); }

void PixelImage::fill(Rgba8 p) {
    // Relies on resize() making the buffer a whole number of four-byte pixels; an empty image is
    // left as it is.
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = p.r;
        pixels_[i + 1] = p.g;
        pixels_[i + 2] = p.b;
        pixels_[i + 3] = p.a;
    }
}

}  // namespace hw
