/*
 * Checks JPEG decoding from the choice of libjpeg's scale to the finished picture, using files
 * made on the spot. A request goes to readJpegFile, or to loadImage for a stream embedded in
 * another file, and the returned picture is checked for size, depth and colours. Failures give a
 * null picture with a message on the standard error stream, while a damaged scan gives a picture
 * together with a warning. Tests that compare messages must start capturing before the read.
 */
#include <gtest/gtest.h>

#include "slideshow/image_loader.hpp"
#include "slideshow/jpeg_loader.hpp"
#include "tests/slideshow/slideshow_fixtures.hpp"

namespace {

class JpegFiles : public ::testing::Test {
protected:
    // Returns a path even when the conversion failed, since a fatal assertion can't be used in a
    // function that returns a value. The test is still marked as failed.
    std::string make(const std::string& name, const std::string& arguments)
    {
        EXPECT_TRUE(dir.convert(arguments, name)) << name;
        return dir.file(name);
    }
    TempDir dir;
};

TEST(JpegScale, PowerOfTwoBelowTheReduction)
{
    // The denominator is the largest power of two strictly below the whole reduction k, and at
    // most 8. For 240x156 the height decides: 1200 / 156 = 7.69 gives k = 7 and so 4. For k = 4
    // the result is 2, which leaves a remainder for the final fit.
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
        EXPECT_EQ(jpegScaleDenominator(fitRequest("", c.targetWidth, c.targetHeight, 24), c.width, c.height),
                  c.denominator)
            << c.width << " for " << c.targetWidth;
}

TEST_F(JpegFiles, ScaledDecodingEndsAtTheFittedSize)
{
    std::string big = make("big.jpg", "-size 1600x1200 gradient:red-blue");
    // For 240x156 the denominator 4 makes 1600x1200 into 400x300, and 156 / 300 = 0.52 then gives
    // 208x156. The last case shows that a larger target does not enlarge.
    struct Case {
        int targetWidth, targetHeight, width, height;
    } cases[] = {{640, 480, 640, 480}, {240, 156, 208, 156}, {100, 75, 100, 75}, {2000, 2000, 1600, 1200}};
    for (const Case& c : cases) {
        ImageRequest r = fitRequest(big, c.targetWidth, c.targetHeight, 24);
        Picture pic = readJpegFile(r);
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
    ImageRequest eight = fitRequest(colour, -1, -1, 8);
    eight.reduceColors = 1;
    Picture quantised = readJpegFile(eight);
    ASSERT_NE(quantised, nullptr);
    EXPECT_EQ(quantised->bitCount, 8);
    // With the flag cleared and the depth already 8, a later applyImageRequest has nothing to
    // reduce, so the picture keeps the fixed map instead of the colour cube.
    EXPECT_EQ(eight.reduceColors, 0);
    const auto& map = jpegFixedColormap();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(quantised->palette[i], (PaletteEntry{map[i].bRed, map[i].bGreen, map[i].bBlue})) << i;

    for (int bits : {24, -1, 0}) {
        ImageRequest r = fitRequest(colour, -1, -1, bits);
        Picture pic = readJpegFile(r);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->bitCount, 24) << bits;
    }

    std::string grey = make("grey.jpg", "-size 32x32 gradient: -colorspace Gray");
    ImageRequest r = fitRequest(grey, -1, -1, 24);
    Picture pic = readJpegFile(r);
    ASSERT_NE(pic, nullptr);
    // A grey file stays at 8 bits although 24 are asked for, and its palette is a ramp in which
    // index and grey level are equal.
    EXPECT_EQ(pic->bitCount, 8);
    EXPECT_EQ(pic->palette[200], (PaletteEntry{200, 200, 200}));
}

TEST(JpegFixedMap, TwoHundredFiftySixDistinctColours)
{
    const auto& map = jpegFixedColormap();
    // Each pair is compared once, 256 * 255 / 2 = 32640 in all.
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
    ImageRequest r = fitRequest(cmyk, -1, -1, 24);
    testing::internal::CaptureStderr();
    Picture pic = readJpegFile(r);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pic, nullptr);
    EXPECT_EQ(errors, "nimgl: " + cmyk + ": BMP output must be grayscale or RGB\n");
}

TEST_F(JpegFiles, OpenFailureIsReported)
{
    ImageRequest r = fitRequest(dir.file("missing.jpg"), -1, -1, 24);
    testing::internal::CaptureStderr();
    EXPECT_EQ(readJpegFile(r), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "nimgl: can't open " + dir.file("missing.jpg") + "\n");
}

TEST_F(JpegFiles, CommentsAreSkippedEvenWithABadLength)
{
    Bytes file = readBytes(make("plain.jpg", "-size 20x10 xc:green -comment hello"));
    // A comment whose length (1) is below its own two length bytes skips nothing.
    Bytes odd(file.begin(), file.begin() + 2);
    // FF FE is the comment marker, placed right after the two bytes that start the image. The
    // length counts itself, so plain subtraction would give 1 - 2 = -1 bytes to skip.
    odd.insert(odd.end(), {0xFF, 0xFE, 0x00, 0x01});
    odd.insert(odd.end(), file.begin() + 2, file.end());
    for (const char* name : {"plain.jpg", "odd.jpg"}) {
        if (std::string(name) == "odd.jpg") dir.write(name, odd);
        ImageRequest r = fitRequest(dir.file(name), -1, -1, 24);
        Picture pic = readJpegFile(r);
        ASSERT_NE(pic, nullptr) << name;
        EXPECT_EQ(pic->width, 20);
    }
}

TEST_F(JpegFiles, TruncatedScanStillGivesAPicture)
{
    Bytes file = readBytes(make("whole.jpg", "-size 64x64 plasma:fractal -seed 5 -quality 95"));
    // The first three quarters keep the headers, so the size is still known and only the scan is
    // cut.
    dir.write("cut.jpg", Bytes(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 3 / 4)));
    ImageRequest r = fitRequest(dir.file("cut.jpg"), -1, -1, 24);
    testing::internal::CaptureStderr();
    Picture pic = readJpegFile(r);
    std::string warning = testing::internal::GetCapturedStderr();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 64);
    // Searching backwards from position 0 tests for a prefix, so the wording of the warning itself
    // stays open.
    EXPECT_EQ(warning.rfind("nimgl: " + dir.file("cut.jpg") + ": ", 0), 0u) << warning;
}

TEST_F(JpegFiles, EmbeddedStreamIsReadInPlace)
{
    Bytes jpeg = readBytes(make("inner.jpg", "-size 30x20 xc:red"));
    ASSERT_GE(jpeg.size(), 10u);
    ASSERT_EQ(jpeg[3], 0xE0);  // starts with a JFIF marker
    // The filler has no FF byte that could pass for a marker. Offset 16374 is the last one
    // accepted: with the ten bytes from the image start to the end of the letters JFIF it reaches
    // 16384, and one byte later the stream is not found.
    for (std::size_t offset : {std::size_t(0), std::size_t(300), std::size_t(16374), std::size_t(16375)}) {
        Bytes file(offset, 0x33);
        file.insert(file.end(), jpeg.begin(), jpeg.end());
        std::string path = dir.write("card" + std::to_string(offset) + ".snx", file);
        ImageRequest r = fitRequest(path, -1, -1, 24);
        Picture pic = loadImage(r);
        EXPECT_EQ(pic != nullptr, offset <= 16374) << offset;
        // The request keeps the path of the outer file.
        EXPECT_EQ(r.path.str(), path);
        if (pic) {
            EXPECT_EQ(pic->width, 30);
        }
    }
    // The pipeline succeeds only if a name other than .snx or .jpg remains in the directory, so
    // its success has to be false.
    EXPECT_EQ(system(("ls " + dir.path() + " | grep -v -e '\\.snx$' -e '\\.jpg$' | grep -q .").c_str()) == 0, false)
        << "no temporary file is left";
}

}  // namespace
