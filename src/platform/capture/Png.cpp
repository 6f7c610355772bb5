/*
 * Converts pixel images to PNG bytes and image files back to RGBA pixels, using the stb libraries
 * for the formats themselves. Encoding and decoding work purely in memory, and the file functions
 * wrap them with stream handling and error text. Writing logs its failures, while reading only
 * hands the reason back to the caller.
 */
#include "platform/capture/Png.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/core/Log.h"

// The decoder and encoder are compiled here with internal linkage, so another part of the
// program that builds its own copy of the same single-file libraries does not clash.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wconversion"
#if !defined(__clang__)  // clang has no such warning and would warn of the unknown name
#pragma GCC diagnostic ignored "-Wuseless-cast"
#endif
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO  // files are read with our own error reporting
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace hw {

namespace {

// stb may deliver the output in several pieces; each is appended to the vector passed as context.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// Returns false every time so a caller can report and return in one statement; a null error drops
// the message.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

std::vector<uint8_t> encodePng(const PixelImage& image, PngChannels channels) {
    std::vector<uint8_t> out;
    if (image.empty()) return out;
    const int comp = channels == PngChannels::Rgba ? 4 : 3;
    std::vector<uint8_t> rgb;
    const uint8_t* src = image.data();
    if (comp == 3) {
        rgb.reserve(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()) * 3);
        const auto& b = image.bytes();
        // Copies three of every four bytes, so colours under transparent pixels are kept as stored
        // and not blended with anything.
        for (size_t i = 0; i < b.size(); i += 4) rgb.insert(rgb.end(), {b[i], b[i + 1], b[i + 2]});
        src = rgb.data();
    }
    // The last argument is the row stride in bytes, with no padding: 100 pixels of RGB take 300.
    // If stb fails, partial output is discarded, so an empty result means failure.
    if (!stbi_write_png_to_func(appendBytes, &out, image.width(), image.height(), comp, src,
                                image.width() * comp))
        out.clear();
    return out;
}

bool writePng(const PixelImage& image, const std::filesystem::path& path, PngChannels channels,
              std::string* error) {
    std::string why;
    auto report = [&](std::string reason) {
        why = "cannot write PNG '" + path.string() + "': " + reason;
        Log::error(why);
        return fail(error, why);
    };
    if (image.empty())
        return report("the image is empty (" + std::to_string(image.width()) + "x" +
                      std::to_string(image.height()) + ")");
    // Encoding comes before opening because opening truncates: a failed encode leaves an existing
    // file intact.
    const std::vector<uint8_t> png = encodePng(image, channels);
    if (png.empty()) return report("encoding failed");
    // Cleared so that an error code left by an earlier call is not reported as the reason here.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return report(errno ? std::strerror(errno) : "cannot open the file");
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered bytes, so a late failure such as a full disk shows in the check
    // that follows.
    file.close();
    if (!file) return report(errno ? std::strerror(errno) : "write failed");
    return true;
}

std::optional<PixelImage> decodeImage(const uint8_t* bytes, size_t size, std::string* error) {
    // stb takes the length as an int, so a larger size must be refused before the cast.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        fail(error, "file too large");
        return std::nullopt;
    }
    int w = 0, h = 0, comp = 0;
    // The final 4 asks for RGBA whatever the file holds; comp receives the file's own channel
    // count, which is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &comp, 4);
    if (!pixels) {
        fail(error, std::string("not a readable image (") + stbi_failure_reason() + ")");
        return std::nullopt;
    }
    PixelImage image(w, h);
    // The image was sized from w and h, so its w * h * 4 bytes match stb's buffer exactly.
    std::memcpy(image.data(), pixels, image.bytes().size());
    stbi_image_free(pixels);
    return image;
}

std::optional<PixelImage> readImageFile(const std::filesystem::path& path, std::string* error) {
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        fail(error, "cannot read '" + path.string() + "': " + (errno ? std::strerror(errno) : "cannot open"));
        return std::nullopt;
    }
    // The stream-buffer iterators take every byte unskipped, and the extra parentheses stop the
    // line from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    // The decoder knows no file name, so its reason is caught here and passed on with the path in
    // front.
    std::string why;
    auto image = decodeImage(bytes.data(), bytes.size(), &why);
    if (!image) fail(error, "'" + path.string() + "': " + why);
    return image;
}

}  // namespace hw
