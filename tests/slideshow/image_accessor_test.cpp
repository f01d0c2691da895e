/*
 * Builds small pictures in memory and checks what becomes of them when they are scaled, reduced to
 * the colour cube or written to directly. Several tests hand an ImageAccessor and a request from
 * fitRequest to applyImageRequest, which changes both: the holder gets the new pixels, while the
 * request can have its target narrowed and has its reduceColors flag cleared. The expectations
 * therefore look at both objects after the call.
 */
#include <gtest/gtest.h>

#include "platform/base/iexception.hpp"
#include "tests/slideshow/slideshow_fixtures.hpp"

namespace {

TEST(ImageAccessor, FitsWithinTheTargetAndNeverEnlarges)
{
    struct Case {
        int width, height, targetWidth, targetHeight;
        int expectWidth, expectHeight, expectTargetWidth, expectTargetHeight;
    } cases[] = {
        {1600, 1200, 640, 480, 640, 480, 640, 480},
        {1000, 1000, 640, 480, 480, 480, 480, 480},
        {300, 200, 640, 480, 300, 200, 640, 480},
        {645, 480, 640, 480, 645, 480, 640, 480},  // factor 0.9922 is not below 0.99
        {2000, 10, -1, -1, 2000, 10, -1, -1},
        {500, 500, 0, 0, 1, 1, 1, 1},  // an empty target still leaves one pixel
    };
    for (const Case& c : cases) {
        ImageAccessor holder(c.width, c.height, 8);
        ImageRequest request = fitRequest("", c.targetWidth, c.targetHeight);
        applyImageRequest(holder, request);
        EXPECT_EQ(holder.width(), c.expectWidth) << c.width << "x" << c.height;
        EXPECT_EQ(holder.height(), c.expectHeight) << c.width << "x" << c.height;
        // The request is narrowed together with the picture: 1000x1000 into 640x480 has the factor
        // 0.48, so picture and target both end as 480x480. A 300x200 picture is left alone, and so
        // is its target.
        EXPECT_EQ(request.targetWidth, c.expectTargetWidth);
        EXPECT_EQ(request.targetHeight, c.expectTargetHeight);
    }
}

TEST(ImageAccessor, ScaleFactorRules)
{
    EXPECT_DOUBLE_EQ(imageScaleFactor(fitRequest("", 640, 480), 1600, 1200), 0.4);
    EXPECT_DOUBLE_EQ(imageScaleFactor(fitRequest("", 640, 480), 320, 480), 1.0);
    // The factor itself may exceed 1: the smaller of 640/100 = 6.4 and 480/100 = 4.8 is returned.
    // That nothing is enlarged is decided later, when the request is applied.
    EXPECT_DOUBLE_EQ(imageScaleFactor(fitRequest("", 640, 480), 100, 100), 4.8);
    // A negative target or an empty source gives 1.0, so there is no division by a zero width.
    EXPECT_DOUBLE_EQ(imageScaleFactor(fitRequest("", -1, 480), 1600, 1200), 1.0);
    EXPECT_DOUBLE_EQ(imageScaleFactor(fitRequest("", 640, 480), 0, 1200), 1.0);
    // A zero target gives a tiny positive factor instead of 0.
    EXPECT_DOUBLE_EQ(imageScaleFactor(fitRequest("", 0, 480), 1600, 1200), 0.00001);
}

TEST(ImageAccessor, PointSamplingTakesTheFloorOfEachSourcePosition)
{
    for (int bits : {4, 8, 24}) {
        ImageAccessor holder(10, 4, bits);
        PixelRecord& pic = const_cast<PixelRecord&>(holder.record());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 10; ++x) {
                // At 24 bits only the first byte of each pixel is marked, with x + 10y. That is at
                // most 39 and differs for each pixel, so a sampled value names its source
                // position. The palette depths take a value modulo 16, which still fits in 4 bits.
                if (bits == 24)
                    pic.row(y)[3 * x] = std::uint8_t(x + 10 * y);
                else
                    setPixelIndex(pic, x, y, (x + 3 * y) % 16);
            }
        holder.resize(4, 3);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i) {
                // Integer division gives the floor: columns 0 to 3 come from source columns 0, 2,
                // 5 and 7, and rows 0 to 2 from source rows 0, 1 and 2.
                int sx = i * 10 / 4, sy = j * 4 / 3;
                if (bits == 24)
                    EXPECT_EQ(holder.record().row(j)[3 * i], sx + 10 * sy) << i << "," << j;
                else
                    EXPECT_EQ(pixelIndex(holder.record(), i, j), (sx + 3 * sy) % 16) << bits;
            }
    }
}

TEST(ImageAccessor, ReducesToTheColourCube)
{
    EXPECT_EQ(colorCubeEntry(0), (PaletteEntry{0, 0, 0}));
    // Index 118 is red step 3 of 0..6, green step 5 of 0..7 and blue step 2 of 0..3: 3 * 255 / 6
    // rounds to 128, 5 * 255 / 7 to 182, and 2 * 255 / 3 is 170. The cube ends at index 223; entry
    // 224 is a grey outside it.
    EXPECT_EQ(colorCubeEntry(3 * 32 + 5 * 4 + 2), (PaletteEntry{128, 182, 170}));
    EXPECT_EQ(colorCubeEntry(223), (PaletteEntry{255, 255, 255}));
    EXPECT_EQ(colorCubeEntry(224), (PaletteEntry{128, 128, 128}));

    // A cube colour maps to its own entry; an in-between colour dithers to an average close to it.
    ImageAccessor holder(16, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = holder.row(y) + 3 * x;
            if (x < 8)
                p[0] = 170, p[1] = 182, p[2] = 128;  // blue, green, red
            else
                p[0] = 40, p[1] = 100, p[2] = 100;
        }
    ImageRequest request = fitRequest("", -1, -1, 8);
    applyImageRequest(holder, request);
    ASSERT_EQ(holder.bitCount(), 8);
    EXPECT_EQ(pixelIndex(holder.record(), 0, 0), 3 * 32 + 5 * 4 + 2);
    double red = 0, green = 0, blue = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) {
            PaletteEntry c = pixelColor(holder.record(), x, y);
            red += c.red, green += c.green, blue += c.blue;
        }
    // The sums cover 8 columns by 16 rows, hence 128. A single dithered pixel may be far from the
    // colour, since blue 40 lies between the cube's 0 and 85, so only the average is compared.
    EXPECT_NEAR(red / 128, 100, 8);
    EXPECT_NEAR(green / 128, 100, 8);
    EXPECT_NEAR(blue / 128, 40, 8);
    for (int i = 0; i < kPaletteEntries; ++i) EXPECT_EQ(holder.record().palette[i], colorCubeEntry(i));

    // Once reduced, the same request does nothing more.
    PixelRecord before = holder.record();
    applyImageRequest(holder, request);
    EXPECT_EQ(holder.record().rows, before.rows);
}

TEST(ImageAccessor, ReductionFollowsTheDepthOrTheFlag)
{
    // A wanted depth of 8 reduces a 24-bit picture without the flag, and the flag reduces a
    // picture that already has 8 bits. A wanted depth of -1 asks for nothing.
    struct Case {
        int bits, wanted, flag;
        bool reduced;
    } cases[] = {{24, 8, 0, true}, {8, 8, 1, true}, {24, 24, 0, false}, {8, 8, 0, false}, {24, -1, 0, false}};
    for (const Case& c : cases) {
        ImageAccessor holder(4, 4, c.bits);
        PixelRecord& pic = const_cast<PixelRecord&>(holder.record());
        // Entry 0 of the cube is black, the same as an untouched palette entry. Without this mark,
        // an 8-bit picture that was not reduced would look reduced.
        pic.palette[0] = {1, 2, 3};
        ImageRequest request = fitRequest("", -1, -1, c.wanted);
        request.reduceColors = c.flag;
        applyImageRequest(holder, request);
        EXPECT_EQ(holder.record().palette[0] == colorCubeEntry(0) && holder.bitCount() == 8, c.reduced)
            << c.bits << " " << c.wanted;
        // The flag is cleared even when no reduction took place.
        EXPECT_EQ(request.reduceColors, 0);
    }
}

TEST(ImageAccessor, WritesStayInsideTheRecord)
{
    ImageAccessor holder(3, 2, 8);
    RGB2 palette[256] = {};
    palette[15] = {1, 2, 3, 0};
    palette[16] = {9, 9, 9, 0};
    // The source entries are in blue, green, red order, so {1, 2, 3} arrives as red 3, green 2,
    // blue 1. The count of 16 must keep entry 16 out.
    holder.setPalette(palette, 16);
    EXPECT_EQ(holder.record().palette[15], (PaletteEntry{3, 2, 1}));
    EXPECT_EQ(holder.record().palette[16], (PaletteEntry{}));

    std::uint8_t bytes[16];
    std::fill(std::begin(bytes), std::end(bytes), 7);
    // The picture has rows 0 and 1 only, so rows 5 and -1 must be ignored. The third call copies
    // two bytes, which leaves the last pixel of row 1 at 0.
    holder.setRow(bytes, 5, sizeof bytes);
    holder.setRow(bytes, -1, sizeof bytes);
    holder.setRow(bytes, 1, 2);
    EXPECT_EQ(holder.record().row(1)[1], 7);
    EXPECT_EQ(holder.record().row(1)[2], 0);
    // Five bytes go to the start of the pixel store and the sixth stays 0.
    holder.setData(bytes, 5);
    EXPECT_EQ(holder.record().rows[4], 7);
    EXPECT_EQ(holder.record().rows[5], 0);
    EXPECT_THROW(ImageAccessor(0, 5, 8), IInvalidParameter);
    EXPECT_THROW(ImageAccessor(5, 5, 16), IInvalidParameter);
}

}  // namespace
