/*
 * Checks the JPEG decoder from choosing a scale to the pixels, palettes and messages that come
 * out. The fixture has ImageMagick write pictures into a scratch folder, and the tests decode them
 * by path with a DecodeTarget of width, height and bit depth, where -1 sets no limit. Where damage
 * or an offset matters, a good file is read back as bytes, altered and written again. Tests of
 * messages capture standard error around the decode call and compare it with text built from the
 * same path.
 */
#include <gtest/gtest.h>

#include "platform/image/jpeg.hpp"
#include "tests/platform/image/image_fixtures.hpp"

namespace {

using Picture = std::unique_ptr<PixelRecord>;

// GoogleTest builds a new fixture for each test, so files made by one test are not there for the
// next.
class JpegFiles : public ::testing::Test {
protected:
    std::string make(const std::string& name, const std::string& arguments)
    {
        // An ASSERT would need a function returning void; after a failure here the test goes on
        // with a path that may not exist.
        EXPECT_TRUE(dir.convert(arguments, name)) << name;
        return dir.file(name);
    }
    TempDir dir;
};

TEST(JpegScale, PowerOfTwoBelowTheReduction)
{
    // The denominator is the largest power of two strictly below the reduction k, at most 8: k = 7
    // gives 4, and k = 4 gives 2 rather than 4. A picture smaller than its target, or a target of
    // -1, gives 1.
    struct Case {
        unsigned width, height;
        int targetWidth, targetHeight, denominator;
    } cases[] = {
        {1600, 1200, 640, 480, 1},  // k = 2
        {1600, 1200, 240, 156, 4},  // k = 7
        {3200, 2400, 100, 75, 8},   // k = 32, libjpeg's smallest scale
        {1600, 1200, 400, 300, 2},  // k = 4: 1/2, never below the target
        {100, 100, 640, 480, 1},   {1600, 1200, -1, -1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jpegScaleDenominator(DecodeTarget{c.targetWidth, c.targetHeight, 24}, c.width, c.height),
                  c.denominator)
            << c.width << " for " << c.targetWidth;
}

TEST_F(JpegFiles, ScaledDecodingIsNeverSmallerThanTheTarget)
{
    std::string big = make("big.jpg", "-size 1600x1200 gradient:red-blue");
    // The sizes follow from the denominator: for 240 x 156 it is 4, so 1600 x 1200 becomes 400 x
    // 300; for 100 x 75 it is 8, giving 200 x 150.
    struct Case {
        int targetWidth, targetHeight, width, height;
    } cases[] = {{640, 480, 1600, 1200}, {240, 156, 400, 300}, {100, 75, 200, 150}, {-1, -1, 1600, 1200}};
    for (const Case& c : cases) {
        Picture pic = decodeJpegFile(big.c_str(), DecodeTarget{c.targetWidth, c.targetHeight, 24});
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->width, c.width);
        EXPECT_EQ(pic->height, c.height);
        EXPECT_EQ(pic->bitCount, 24);
        // The top is red, the bottom blue (rows run bottom-up).
        EXPECT_GT(pixelColor(*pic, 0, pic->height - 1).red, 200);
        EXPECT_GT(pixelColor(*pic, 0, 0).blue, 200);
    }
}

TEST_F(JpegFiles, QuantisesToTheFixedMapOnlyForEightBitsOrFewer)
{
    std::string colour = make("colour.jpg", "-size 64x48 plasma:fractal -seed 3");
    ASSERT_TRUE(jpegQuantises(DecodeTarget{-1, -1, 8}));
    Picture quantised = decodeJpegFile(colour.c_str(), DecodeTarget{-1, -1, 8});
    ASSERT_NE(quantised, nullptr);
    EXPECT_EQ(quantised->bitCount, 8);
    const auto& map = jpegFixedColormap();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(quantised->palette[i], (PaletteEntry{map[i].bRed, map[i].bGreen, map[i].bBlue})) << i;

    // Depths of -1 and 0 count as no request for a palette, not as 8 bits or fewer.
    for (int bits : {24, -1, 0}) {
        EXPECT_FALSE(jpegQuantises(DecodeTarget{-1, -1, bits})) << bits;
        Picture pic = decodeJpegFile(colour.c_str(), DecodeTarget{-1, -1, bits});
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->bitCount, 24) << bits;
    }

    // Grey files come out with 8 bits even when 24 are asked for, under a grey ramp where index
    // 200 is the colour 200, 200, 200. A bitCount of 8 therefore does not by itself mean the fixed
    // map was used.
    std::string grey = make("grey.jpg", "-size 32x32 gradient: -colorspace Gray");
    Picture pic = decodeJpegFile(grey.c_str(), DecodeTarget{-1, -1, 24});
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->bitCount, 8);
    EXPECT_EQ(pic->palette[200], (PaletteEntry{200, 200, 200}));
}

TEST(JpegFixedMap, TwoHundredFiftySixDistinctColours)
{
    const auto& map = jpegFixedColormap();
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < i; ++j)
            ASSERT_FALSE(map[i].bRed == map[j].bRed && map[i].bGreen == map[j].bGreen && map[i].bBlue == map[j].bBlue);
    EXPECT_EQ(map[222].bRed, 128);
    EXPECT_EQ(map[222].bGreen, 128);
    EXPECT_EQ(map[255].bRed, 247);
}

TEST_F(JpegFiles, CmykIsRefusedWithLibjpegsMessage)
{
    std::string cmyk = make("cmyk.jpg", "-size 16x16 xc:red -colorspace CMYK");
    testing::internal::CaptureStderr();
    Picture pic = decodeJpegFile(cmyk.c_str(), DecodeTarget{});
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pic, nullptr);
    EXPECT_EQ(errors, "nimgl: " + cmyk + ": BMP output must be grayscale or RGB\n");
}

TEST_F(JpegFiles, OpenFailureIsReported)
{
    const std::string missing = dir.file("missing.jpg");
    testing::internal::CaptureStderr();
    EXPECT_EQ(decodeJpegFile(missing.c_str(), DecodeTarget{}), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "nimgl: can't open " + missing + "\n");
}

TEST_F(JpegFiles, CommentsAreSkippedEvenWithABadLength)
{
    Bytes file = readBytes(make("plain.jpg", "-size 20x10 xc:green -comment hello"));
    // A comment whose length (1) is below its own two length bytes skips nothing.
    Bytes odd(file.begin(), file.begin() + 2);
    // Goes in right after the two-byte start marker: a comment marker, then the length 1 in
    // big-endian order.
    odd.insert(odd.end(), {0xFF, 0xFE, 0x00, 0x01});
    odd.insert(odd.end(), file.begin() + 2, file.end());
    for (const char* name : {"plain.jpg", "odd.jpg"}) {
        if (std::string(name) == "odd.jpg") dir.write(name, odd);
        Picture pic = decodeJpegFile(dir.file(name).c_str(), DecodeTarget{});
        ASSERT_NE(pic, nullptr) << name;
        EXPECT_EQ(pic->width, 20);
    }
}

TEST_F(JpegFiles, TruncatedScanStillGivesAPicture)
{
    Bytes file = readBytes(make("whole.jpg", "-size 64x64 plasma:fractal -seed 5 -quality 95"));
    // Noisy content at high quality makes the scan the bulk of the file, so the cut falls in pixel
    // data and the headers stay whole.
    const std::string cut =
        dir.write("cut.jpg", Bytes(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 3 / 4)));
    testing::internal::CaptureStderr();
    Picture pic = decodeJpegFile(cut.c_str(), DecodeTarget{});
    std::string warning = testing::internal::GetCapturedStderr();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 64);
    // Only the start of the warning is compared; the wording after the path is left open.
    EXPECT_EQ(warning.rfind("nimgl: " + cut + ": ", 0), 0u) << warning;
}

TEST_F(JpegFiles, EmbeddedStreamIsReadInPlace)
{
    Bytes jpeg = readBytes(make("inner.jpg", "-size 30x20 xc:red"));
    ASSERT_GE(jpeg.size(), 10u);
    ASSERT_EQ(jpeg[3], 0xE0);  // starts with a JFIF marker
    // 16374 is the last offset at which the stream is still found; one byte further gives null.
    for (std::size_t offset : {std::size_t(0), std::size_t(300), std::size_t(16374), std::size_t(16375)}) {
        // The filler holds no 0xFF, so no marker can appear to start before the real stream.
        Bytes file(offset, 0x33);
        file.insert(file.end(), jpeg.begin(), jpeg.end());
        std::string path = dir.write("card" + std::to_string(offset) + ".snx", file);
        Picture pic = decodeEmbeddedJpeg(path.c_str(), DecodeTarget{});
        EXPECT_EQ(pic != nullptr, offset <= 16374) << offset;
        if (pic) {
            EXPECT_EQ(pic->width, 30);
        }
    }
    // The pipeline succeeds when some name ends in neither .snx nor .jpg, hence the expected
    // false; inner.jpg is the reason .jpg is let through.
    EXPECT_EQ(system(("ls " + dir.path() + " | grep -v -e '\\.snx$' -e '\\.jpg$' | grep -q .").c_str()) == 0, false)
        << "no temporary file is left";
}

}  // namespace
