#pragma once
// A texture as the render state knows it: a name, and either an image file (relative to the
// asset folder) or pixels made in code. The front-end uploads from pixels().

#include <filesystem>
#include <memory>
#include <string>

#include "platform/capture/PixelImage.h"
#include "platform/core/Types.h"

namespace hw {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Point, Bilinear };

class Texture {
public:
    // An image file; pixels load on first use.
    static std::shared_ptr<Texture> fromFile(std::string name, std::filesystem::path file);
    static std::shared_ptr<Texture> fromPixels(std::string name, PixelImage pixels);
    static std::shared_ptr<Texture> solid(std::string name, const Color& c, int width = 4, int height = 4);
    // `cells` squares along each side, alternating the two colours, starting with `a` at the top left.
    static std::shared_ptr<Texture> checker(std::string name, const Color& a, const Color& b, int width = 64,
                                            int height = 64, int cells = 8);
    // Top row `top`, bottom row `bottom`, blended in between (skies, fades).
    static std::shared_ptr<Texture> verticalGradient(std::string name, const Color& top, const Color& bottom,
                                                     int width = 4, int height = 64);

    const std::string& name() const { return name_; }
    // Empty for textures made in code.
    const std::filesystem::path& file() const { return file_; }

    // The pixels, read from the file the first time (a file that cannot be read logs once and
    // gives null).
    const PixelImage* pixels() const;
    // Replaces the pixels (a texture drawn in code); bumps version().
    void setPixels(PixelImage pixels);
    // Of the pixels (read from the file if need be); 0 when there are none.
    int width() const;
    int height() const;

    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Bilinear;

    // Grows whenever the pixels change, so an uploaded copy knows it is stale.
    uint64_t version() const { return version_; }

private:
    friend class MaterialLibrary;
    Texture() = default;
    // Takes another texture's source and settings (a library file defining a name again).
    void assign(const Texture& other);

    std::string name_;
    std::filesystem::path file_;
    mutable std::shared_ptr<PixelImage> pixels_;
    mutable bool loadTried_ = false;
    uint64_t version_ = 1;
};

}  // namespace hw
