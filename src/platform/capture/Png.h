#pragma once
// PNG encoding and decoding of pixel images, and writing them to files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/PixelImage.h"

namespace hw {

enum class PngChannels {
    Rgba,
    Rgb,  // alpha dropped: an opaque picture
};

// Empty on failure (an empty image has nothing to encode).
std::vector<uint8_t> encodePng(const PixelImage& image, PngChannels channels = PngChannels::Rgba);

// Writes the image as a PNG file. On failure logs one line naming the file and the reason,
// sets `error` when given, and returns false. A relative path is relative to the working
// folder; the folder must exist.
bool writePng(const PixelImage& image, const std::filesystem::path& path,
              PngChannels channels = PngChannels::Rgba, std::string* error = nullptr);

// Reads an image file (PNG, and the other formats the decoder knows) as RGBA8. Gray and RGB
// files come back opaque. On failure returns nothing and sets `error` when given; no log.
std::optional<PixelImage> decodeImage(const uint8_t* bytes, size_t size, std::string* error = nullptr);
std::optional<PixelImage> readImageFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace hw
