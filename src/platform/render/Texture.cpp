/*
 * Makes textures from a file or from pixels built in code, and reads file pixels lazily. The
 * solid, checker and gradient makers all end in fromPixels(), which marks loading as done so that
 * pixels() does not look for a file. width() and height() go through pixels() as well, so asking
 * for a size can trigger the read.
 */
#include "platform/render/Texture.h"

#include <algorithm>

#include "platform/capture/Png.h"
#include "platform/core/Log.h"

namespace hw {

std::shared_ptr<Texture> Texture::fromFile(std::string name, std::filesystem::path file) {
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->file_ = std::move(file);
    return t;
}

std::shared_ptr<Texture> Texture::fromPixels(std::string name, PixelImage pixels) {
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->pixels_ = std::make_shared<PixelImage>(std::move(pixels));
    t->loadTried_ = true;
    return t;
}

std::shared_ptr<Texture> Texture::solid(std::string name, const Color& c, int width, int height) {
    return fromPixels(std::move(name), PixelImage(std::max(width, 1), std::max(height, 1), c));
}

std::shared_ptr<Texture> Texture::checker(std::string name, const Color& a, const Color& b, int width,
                                          int height, int cells) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    cells = std::max(cells, 1);
    PixelImage img(width, height);
    const Rgba8 pa = toRgba8(a), pb = toRgba8(b);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Multiplying before the integer division spreads the cells over sizes that are not a
            // multiple of `cells`. With width 64 and 8 cells, x = 9 gives 72 / 64, cell 1.
            const int cx = x * cells / width, cy = y * cells / height;
            img.setPixel32(x, y, (cx + cy) % 2 == 0 ? pa : pb);
        }
    return fromPixels(std::move(name), std::move(img));
}

std::shared_ptr<Texture> Texture::verticalGradient(std::string name, const Color& top, const Color& bottom,
                                                   int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    PixelImage img(width, height);
    for (int y = 0; y < height; ++y) {
        // A single row would divide by zero here; it takes the top colour.
        const float t = height == 1 ? 0.f : static_cast<float>(y) / static_cast<float>(height - 1);
        const Rgba8 p = toRgba8(lerp(top, bottom, t));
        for (int x = 0; x < width; ++x) img.setPixel32(x, y, p);
    }
    return fromPixels(std::move(name), std::move(img));
}

const PixelImage* Texture::pixels() const {
    if (!loadTried_) {
        // Set before the read, so a file that fails is neither tried nor logged again on later
        // calls.
        loadTried_ = true;
        std::string error;
        if (auto img = readImageFile(file_, &error))
            pixels_ = std::make_shared<PixelImage>(std::move(*img));
        else
            Log::warning("texture '{}': {}", name_, error);
    }
    return pixels_.get();
}

void Texture::setPixels(PixelImage pixels) {
    // Swaps in a new image instead of writing into the old one, which assign() may have left
    // shared with another texture. A pointer got from pixels() earlier may dangle afterwards.
    pixels_ = std::make_shared<PixelImage>(std::move(pixels));
    loadTried_ = true;
    ++version_;
}

void Texture::assign(const Texture& other) {
    // The name stays. Pixels already loaded are shared, not copied; a file not read yet is read by
    // each texture on its own.
    file_ = other.file_;
    pixels_ = other.pixels_;
    loadTried_ = other.loadTried_;
    wrap = other.wrap;
    filter = other.filter;
    ++version_;
}

int Texture::width() const {
    const PixelImage* p = pixels();
    return p ? p->width() : 0;
}

int Texture::height() const {
    const PixelImage* p = pixels();
    return p ? p->height() : 0;
}

}  // namespace hw
