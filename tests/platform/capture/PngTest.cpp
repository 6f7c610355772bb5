// PNG files written and read back, and the pixel buffer's colour conversion.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/capture/Png.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Every pixel different, alpha included, so a swapped channel or row shows.
PixelImage pattern(int w, int h) {
    PixelImage img(w, h);
    // The casts keep the low byte, so values wrap: at x = 7, y = 0 red is 259, stored as 3. Pixel
    // (0, 0) has alpha 0 but green 7, so code that drops the colour of transparent pixels, or
    // multiplies it by alpha, is caught.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel32(
                x, y,
                {static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 53 + 7),
                 static_cast<uint8_t>((x ^ y) * 11), static_cast<uint8_t>((x * 7 + y * 13) % 256)});
    return img;
}

struct SizeCase {
    int width, height;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << "height " << testing::PrintToString(c.height); }

class PngRoundTrip : public testing::TestWithParam<SizeCase> {};

TEST_P(PngRoundTrip, ReadsBackTheSamePixelsWithAlpha) {
    test::TempDir dir;
    const PixelImage img = pattern(GetParam().width, GetParam().height);
    const auto file = dir.path() / "Image 1.png";
    // ASSERT is used for the write and the read because the checks that follow need a file and
    // then an image.
    ASSERT_TRUE(writePng(img, file));
    std::string error;
    const auto back = readImageFile(file, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), img.width());
    EXPECT_EQ(back->height(), img.height());
    EXPECT_TRUE(back->samePixels(img));
}

TEST_P(PngRoundTrip, RgbFileIsOpaqueWithTheSameColours) {
    test::TempDir dir;
    const PixelImage img = pattern(GetParam().width, GetParam().height);
    const auto file = dir.path() / "opaque.png";
    ASSERT_TRUE(writePng(img, file, PngChannels::Rgb));
    const auto back = readImageFile(file);
    ASSERT_TRUE(back);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // The colour is expected exactly as in the source, even where its alpha was low:
            // leaving out alpha must not blend or darken the pixel.
            Rgba8 want = img.getPixel32(x, y);
            want.a = 255;
            ASSERT_EQ(back->getPixel32(x, y), want) << x << "," << y;
        }
}

// Widths 1, 3 and 17 make RGB rows of 3, 9 and 51 bytes. None is a multiple of four, so padding
// added to rows would show up as shifted pixels.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         testing::Values(SizeCase{1, 1}, SizeCase{3, 5}, SizeCase{17, 9}, SizeCase{64, 2}),
                         [](const auto& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

TEST(PngWrite, FailuresSayWhichFileAndWhy) {
    test::TempDir dir;
    // Two of the reasons are the system's own error texts, so the message has to carry the cause
    // given by the system and not just say that writing failed.
    struct Case {
        const char* label;
        PixelImage image;
        std::filesystem::path file;
        const char* reason;
    } cases[] = {
        {"missing folder", PixelImage(2, 2), dir.path() / "no-such-folder" / "a.png", "No such file"},
        {"empty image", PixelImage(), dir.path() / "b.png", "empty"},
        {"a folder", PixelImage(2, 2), dir.path(), "Is a directory"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string error;
        EXPECT_FALSE(writePng(c.image, c.file, PngChannels::Rgba, &error)) << c.label;
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << c.label << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
        // The failure is both returned in the string and logged, once.
        EXPECT_EQ(log.countLevel(LogLevel::Error), 1) << c.label;
    }
    // The empty image is turned down without leaving a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "b.png"));
}

TEST(PngRead, NonImagesAreRefused) {
    test::TempDir dir;
    std::ofstream(dir.path() / "fake.png") << "not a png at all";
    std::string error;
    EXPECT_FALSE(readImageFile(dir.path() / "fake.png", &error));
    EXPECT_NE(error.find("fake.png"), std::string::npos) << error;
    // The same string is used again, so finding the second file's name in it shows that the failed
    // read wrote a new message.
    EXPECT_FALSE(readImageFile(dir.path() / "absent.png", &error));
    EXPECT_NE(error.find("absent.png"), std::string::npos) << error;
}

TEST(PixelImage, ColoursRoundToTheNearestByteAndBoundsAreChecked) {
    struct Case {
        // Values are clamped to 0 to 1, then scaled by 255 and rounded: 0.5 gives 127.5 and
        // becomes 128, and 0.999 gives 254.7 and becomes 255, where cutting off the fraction would
        // give 127 and 254.
        float in;
        uint8_t out;
    } cases[] = {{0.f, 0}, {1.f, 255}, {0.5f, 128}, {-0.2f, 0}, {1.7f, 255}, {0.2f, 51}, {0.999f, 255}};
    // Two pixels, of which the loop writes the second alone. The first keeps its starting value
    // for the check after the loop and would show a write to the wrong place.
    PixelImage img(2, 1);
    for (const Case& c : cases) {
        img.setPixel(1, 0, {c.in, c.in, c.in, c.in});
        EXPECT_EQ(img.getPixel32(1, 0), (Rgba8{c.out, c.out, c.out, c.out})) << c.in;
    }
    EXPECT_EQ(img.getPixel32(0, 0), (Rgba8{0, 0, 0, 0})) << "new images are transparent";
    // Valid columns are 0 and 1, so 2 is the first one outside.
    EXPECT_THROW(img.getPixel(2, 0), std::out_of_range);
    EXPECT_THROW(img.setPixel(0, -1, Color::white()), std::out_of_range);
    EXPECT_THROW(PixelImage(-1, 4), std::logic_error);
    img.fill(Color{0, 0, 1, 0.5f});
    EXPECT_EQ(img.getPixel32(0, 0), (Rgba8{0, 0, 255, 128}));
    EXPECT_EQ(img.getPixel32(1, 0), (Rgba8{0, 0, 255, 128}));
}

}  // namespace
}  // namespace hw
