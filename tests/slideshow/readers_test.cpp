/*
 * Runs the image readers on files made in a temporary folder, by an image converter or byte by
 * byte, and checks which image of a file is taken, its fitted size, its indexes and its palette.
 * Some tests call one reader directly to see it refuse a file or change the request; others go
 * through loadImage, which chooses the reader. Files cut in their data are expected to give the
 * rows decoded so far.
 */
#include <gtest/gtest.h>

#include "platform/image/bmp.hpp"
#include "platform/image/jpeg.hpp"
#include "slideshow/image_loader.hpp"
#include "tests/slideshow/slideshow_fixtures.hpp"

namespace {

TEST(MmioLoader, TakesTheNearestImageNotLargerThanTheTarget)
{
    TempDir dir;
    ASSERT_TRUE(dir.convert("-size 32x32 xc:red -size 64x64 xc:lime -size 640x480 xc:blue", "three.tif"));
    std::string path = dir.file("three.tif");
    // The 320 by 240 target takes the 64 by 64 image unenlarged, as 640 by 480 is too large. An
    // image equal to the target counts as fitting. For 16 by 16 none fits, so the smallest is
    // taken and reduced to 16.
    struct Case {
        int width, height;
        PaletteEntry colour;
        int resultWidth;
    } cases[] = {{320, 240, {0, 255, 0}, 64}, {640, 480, {0, 0, 255}, 640}, {16, 16, {255, 0, 0}, 16}};
    for (const Case& c : cases) {
        ImageRequest r = fitRequest(path, c.width, c.height);
        Picture pic = readMmioImage(r);
        ASSERT_NE(pic, nullptr) << c.width;
        EXPECT_EQ(pic->width, c.resultWidth) << c.width;
        EXPECT_EQ(pixelColor(*pic, 0, 0), c.colour) << c.width;
    }
}

TEST(MmioLoader, PngThroughTheLoader)
{
    TempDir dir;
    ASSERT_TRUE(dir.convert("-size 300x100 xc:white", "wide.png"));
    // The width decides: 300 to 150 is a half, so 100 becomes 50.
    ImageRequest r = fitRequest(dir.file("wide.png"), 150, 150);
    Picture pic = loadImage(r);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 150);
    EXPECT_EQ(pic->height, 50);
}

// Makes a bitmap whose rows are one run each, in RLE4 or, with 8 bits, in RLE8. The width goes
// into a single count byte, so it must stay below 256.
Bytes os2Rle4(int width, int height, std::uint32_t sizeField, int bits = 4)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bits = bits;
    spec.compression = bits == 4 ? bmpRle4 : bmpRle8;
    spec.sizeField = sizeField;
    for (int i = 0; i < (1 << bits); ++i) spec.palette.push_back(std::uint32_t(i) * 0x100000u);
    // Count, value, then 0, 0 for the end of the row. In RLE4 the two halves of 0x5A alternate, so
    // even columns get 5 and odd ones 10.
    for (int y = 0; y < height; ++y) spec.data.insert(spec.data.end(), {std::uint8_t(width), 0x5A, 0, 0});
    spec.data.insert(spec.data.end(), {0, 1});
    return makeBmp(spec);
}

TEST(BitmapLoader, Rle4ReaderTakesOnlyOs2RunLength4)
{
    TempDir dir;
    std::string os2 = dir.write("rle.bmp", os2Rle4(32, 32, 78));
    ImageRequest r = fitRequest(os2, -1, -1);
    Picture pic = readRle4Bitmap(r);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->bitCount, 4);
    EXPECT_EQ(pixelIndex(*pic, 0, 31), 5);
    EXPECT_EQ(pixelIndex(*pic, 1, 31), 10);
    EXPECT_EQ(pic->palette[15], (PaletteEntry{0xF0, 0, 0}));
    EXPECT_EQ(pic->palette[16], (PaletteEntry{}));

    // One file differs in its size field, the other in its depth and compression; the RLE4 reader
    // turns down both with a null picture.
    for (const Bytes& other : {os2Rle4(32, 32, 0), os2Rle4(8, 8, 78, 8)}) {
        std::string path = dir.write("other.bmp", other);
        ImageRequest o = fitRequest(path, -1, -1);
        EXPECT_EQ(readRle4Bitmap(o), nullptr);
        // The bitmap kit reads it instead.
        EXPECT_NE(loadImage(o), nullptr);
    }
}

// A run-length bitmap cut in its data shows the rows decoded up to there; the others stay index 0.
TEST(BitmapLoader, CutRunLengthBitmapShowsItsDecodedRows)
{
    Bytes file = os2Rle4(32, 32, 78);
    const std::size_t dataStart = file.size() - 2 - 4 * 32;  // rows of 4 bytes, then the end code
    // The data starts 2 + 128 bytes before the end. Of it 41 bytes stay: 40 for the whole rows and
    // a count without its value.
    file.resize(dataStart + 4 * 10 + 1);                     // ten rows and the count of the next
    TempDir dir;
    ImageRequest r = fitRequest(dir.write("cut.bmp", file), 640, 480);
    Picture pic = loadImage(r);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 32);
    EXPECT_EQ(pic->height, 32);
    // Rows are stored from the bottom up, so 0 to 9 are the decoded ones and 10 is the first that
    // is missing.
    for (int y : {0, 9}) {
        EXPECT_EQ(pixelIndex(*pic, 0, y), 5) << y;
        EXPECT_EQ(pixelIndex(*pic, 31, y), 10) << y;
    }
    for (int y : {10, 31}) {
        EXPECT_EQ(pixelIndex(*pic, 0, y), 0) << y;
        EXPECT_EQ(pixelIndex(*pic, 31, y), 0) << y;
    }
    EXPECT_EQ(pic->palette[5], (PaletteEntry{0x50, 0, 0}));
}

TEST(BitmapLoader, IconFileThroughTheLoader)
{
    TempDir dir;
    ASSERT_TRUE(dir.convert("-size 16x16 xc:red -size 32x32 xc:blue -size 48x48 xc:lime", "three.ico"));
    ImageRequest r = fitRequest(dir.file("three.ico"), 240, 156);
    Picture pic = loadImage(r);
    ASSERT_NE(pic, nullptr);
    // The 48 by 48 image would fit the target too; for an icon file the 32 by 32 one is expected.
    EXPECT_EQ(pic->width, 32);
    EXPECT_EQ(pixelColor(*pic, 5, 5), (PaletteEntry{0, 0, 255}));
}

TEST(JpegLoader, ScaledDecodingEndsAtTheFittedSize)
{
    TempDir dir;
    ASSERT_TRUE(dir.convert("-size 1600x1200 gradient:red-blue", "big.jpg"));
    // The tighter side sets the scale and nothing is enlarged. For 240 by 156 the height decides:
    // 1600 * 156 / 1200 = 208.
    struct Case {
        int targetWidth, targetHeight, width, height;
    } cases[] = {{640, 480, 640, 480}, {240, 156, 208, 156}, {100, 75, 100, 75}, {2000, 2000, 1600, 1200}};
    for (const Case& c : cases) {
        ImageRequest r = fitRequest(dir.file("big.jpg"), c.targetWidth, c.targetHeight, 24);
        Picture pic = readJpegFile(r);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->width, c.width);
        EXPECT_EQ(pic->height, c.height);
        EXPECT_GT(pixelColor(*pic, 0, pic->height - 1).red, 200);
    }
}

// A picture quantised while decoding keeps libjpeg's map: no reduction to the cube follows.
TEST(JpegLoader, QuantisedPictureClearsTheReduceFlag)
{
    TempDir dir;
    ASSERT_TRUE(dir.convert("-size 64x48 plasma:fractal -seed 3", "colour.jpg"));
    ImageRequest eight = fitRequest(dir.file("colour.jpg"), -1, -1, 8);
    eight.reduceColors = 1;
    Picture quantised = readJpegFile(eight);
    ASSERT_NE(quantised, nullptr);
    // The flag is cleared in the caller's own request, so the reader must not work on a copy of
    // it.
    EXPECT_EQ(eight.reduceColors, 0);
    const RGB2& last = jpegFixedColormap()[255];
    EXPECT_EQ(quantised->palette[255], (PaletteEntry{last.bRed, last.bGreen, last.bBlue}));
}

TEST(JpegLoader, EmbeddedStreamKeepsTheRequestsPath)
{
    TempDir dir;
    ASSERT_TRUE(dir.convert("-size 30x20 xc:red", "inner.jpg"));
    // 300 bytes of 0x33 hold no JPEG start marker, so the stream has to be found behind them.
    Bytes file(300, 0x33);
    Bytes jpeg = readBytes(dir.file("inner.jpg"));
    file.insert(file.end(), jpeg.begin(), jpeg.end());
    std::string path = dir.write("card.snx", file);
    ImageRequest r = fitRequest(path, 15, 15, 24);
    Picture pic = loadImage(r);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 15);
    EXPECT_EQ(r.path.str(), path);
}

TEST(PictLoader, CutFileShowsItsDecodedRows)
{
    PictSpec spec;
    spec.pixel = [](int, int) { return 3; };
    Bytes file = makePict(spec);
    // Rows are stored from the top down, so the cut leaves the picture's row 3; the rows below it
    // stay index 0.
    file.resize(file.size() - 2 - 10 * 3);  // the top row only: rows of 10 bytes, then the end opcode
    TempDir dir;
    ImageRequest request = fitRequest(dir.write("cut.pict", file), 640, 480);
    testing::internal::CaptureStderr();
    Picture pic = loadImage(request);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pixelIndex(*pic, 0, 3), 3);
    EXPECT_EQ(pixelIndex(*pic, 7, 3), 3);
    EXPECT_EQ(pixelIndex(*pic, 0, 2), 0);
    EXPECT_EQ(pixelColor(*pic, 0, 3), (PaletteEntry{3, 252, 0x20}));
}

TEST(PictLoader, OpenFailureIsWritten)
{
    // Said once per file: a name of its own on every run.
    static int runs = 0;
    ImageRequest request;
    request.path = IString("/nonexistent/pict-" + std::to_string(++runs) + "/mac.pict");
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadImage(request), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "nimgl: << PICT ERROR : Failed attempt to open PICT file " + request.path.str() + " >>\n");
}

}  // namespace
