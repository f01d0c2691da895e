/*
 * Checks BMP decoding on files built in memory: the tests fill a BmpSpec, have makeBmp turn it
 * into bytes and compare the pixels, palette or exception that decodeBmp gives. Row 0 is the
 * bottom row of a decoded picture throughout. packRows and greyPalette supply uncompressed rows
 * and colours, while the run-length tests spell out their codes by hand. Uncompressed data that is
 * too short must raise, but run-length data that stops early must keep the pixels already decoded.
 */
#include <gtest/gtest.h>

#include "platform/base/iexception.hpp"
#include "platform/image/bmp.hpp"
#include "tests/platform/image/image_fixtures.hpp"

namespace {

// The test picture: index (x + 2y) mod colours, or for 24 bits the colour (40x, 80y, 7).
int testIndex(int x, int y, int bits) { return (x + 2 * y) % (1 << std::min(bits, 8)); }
// Fits a byte only while x is at most 6 and y at most 3; the 5 x 3 picture peaks at 160 in red and
// green.
PaletteEntry testColor(int x, int y) { return {std::uint8_t(40 * x), std::uint8_t(80 * y), 7}; }

// Fills a PixelRecord of the same depth and hands back its row bytes as file data. Row 0 comes
// first, so the data is bottom-up, and the record's stride has to match the row padding of the
// format.
Bytes packRows(int width, int height, int bits)
{
    PixelRecord pic = makePixelRecord(width, height, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                PaletteEntry c = testColor(x, y);
                std::uint8_t* p = pic.row(y) + 3 * x;
                p[0] = c.blue, p[1] = c.green, p[2] = c.red;
            } else {
                setPixelIndex(pic, x, y, testIndex(x, y, bits));
            }
        }
    return pic.rows;
}

// Spreads count greys evenly from black to white: the step is 255 for 2 entries, 17 for 16 and 1
// for 256, and 0x010101 puts the same byte in all three channels. The max keeps a count of 1 from
// dividing by zero.
std::vector<std::uint32_t> greyPalette(int count)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < count; ++i) palette.push_back(std::uint32_t(i * 0x010101 * (255 / std::max(1, count - 1))));
    return palette;
}

struct UncompressedCase {
    std::uint32_t headerSize;
    int bits;
};

class UncompressedBmp : public ::testing::TestWithParam<UncompressedCase> {};

// Five pixels do not fill whole 4-byte words at 1, 4, 8 or 24 bits, so a reader that ignored row
// padding would go wrong from row 1 on.
TEST_P(UncompressedBmp, ReadsEveryPixelBottomUp)
{
    auto [headerSize, bits] = GetParam();
    BmpSpec spec;
    spec.headerSize = headerSize;
    spec.width = 5;
    spec.height = 3;
    spec.bits = bits;
    if (bits <= 8) spec.palette = greyPalette(1 << bits);
    spec.data = packRows(5, 3, bits);
    Bytes file = makeBmp(spec);
    ASSERT_TRUE(bmpReaderHandles(file));
    PixelRecord pic = decodeBmp(file);
    ASSERT_EQ(pic.width, 5);
    ASSERT_EQ(pic.height, 3);
    ASSERT_EQ(pic.bitCount, bits);
    EXPECT_EQ(pic.stride % 4, 0u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            if (bits == 24) {
                EXPECT_EQ(pixelColor(pic, x, y), testColor(x, y));
            } else {
                EXPECT_EQ(pixelIndex(pic, x, y), testIndex(x, y, bits));
            }
        }
    if (bits <= 8) {
        EXPECT_EQ(pic.palette[1].red, 255 / std::max(1, (1 << bits) - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(HeadersAndDepths, UncompressedBmp,
                         ::testing::Values(UncompressedCase{16, 1}, UncompressedCase{16, 8}, UncompressedCase{40, 4},
                                           UncompressedCase{40, 8}, UncompressedCase{40, 24}, UncompressedCase{64, 1},
                                           UncompressedCase{64, 4}, UncompressedCase{64, 24}),
                         [](const auto& info) {
                             return "header" + std::to_string(info.param.headerSize) + "_bits" +
                                    std::to_string(info.param.bits);
                         });

// A byte holds two pixels, high half first, so 0x12 over five pixels gives 1 2 1 2 1, and the low
// half of 0x50 is unused. The column is then 8, and the move takes it to 48 in a picture 32 wide.
// The end-of-line code 0, 0 must still bring the reader back to column 0 of row 1.
TEST(Bmp, RunLength4SixteenColoursWithDeltaPastTheEdge)
{
    BmpSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.bits = 4;
    spec.compression = bmpRle4;
    spec.sizeField = 78;
    for (int i = 0; i < 16; ++i) spec.palette.push_back(std::uint32_t(i * 0x111111));
    // Row 0: a run of 5 pixels alternating 1 and 2, a literal run 3 4 5, then a move 40 to the
    // right (past the edge) and a run the reader must drop.
    spec.data = {5, 0x12, 0, 3, 0x34, 0x50, 0, 2, 40, 0, 4, 0x77, 0, 0};
    // Rows 1 to 31: 32 pixels of 9 each.
    for (int y = 1; y < 32; ++y) spec.data.insert(spec.data.end(), {32, 0x99, 0, 0});
    spec.data.insert(spec.data.end(), {0, 1});
    PixelRecord pic = decodeBmp(makeBmp(spec));
    ASSERT_EQ(pic.bitCount, 4);
    std::vector<int> row0;
    for (int x = 0; x < 10; ++x) row0.push_back(pixelIndex(pic, x, 0));
    EXPECT_EQ(row0, (std::vector<int>{1, 2, 1, 2, 1, 3, 4, 5, 0, 0}));
    // The dropped run must not be squeezed into the last column instead.
    EXPECT_EQ(pixelIndex(pic, 31, 0), 0);
    EXPECT_EQ(pixelIndex(pic, 0, 1), 9);
    EXPECT_EQ(pixelIndex(pic, 31, 31), 9);
    EXPECT_EQ(pic.palette[15], (PaletteEntry{255, 255, 255}));
    // The decoded palette reaches beyond the 16 stored entries, and those extra entries are black.
    EXPECT_EQ(pic.palette[16], (PaletteEntry{0, 0, 0}));
}

TEST(Bmp, RunLength8And24)
{
    BmpSpec rle8;
    rle8.width = 4, rle8.height = 2, rle8.bits = 8, rle8.compression = bmpRle8, rle8.palette = greyPalette(256);
    // The 0 after the literal 1, 2, 3 pads it to an even length; 0, 1 then ends the bitmap before
    // column 3 of row 1 is set.
    rle8.data = {4, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1};
    PixelRecord pic8 = decodeBmp(makeBmp(rle8));
    EXPECT_EQ(pixelIndex(pic8, 3, 0), 7);
    EXPECT_EQ(pixelIndex(pic8, 2, 1), 3);
    EXPECT_EQ(pixelIndex(pic8, 3, 1), 0);

    BmpSpec rle24;
    rle24.width = 3, rle24.height = 1, rle24.bits = 24, rle24.compression = bmpRle24;
    // A run of two pixels of blue 1, green 2, red 3; the third pixel stays black.
    rle24.data = {2, 1, 2, 3, 0, 0, 0, 1};
    PixelRecord pic24 = decodeBmp(makeBmp(rle24));
    EXPECT_EQ(pixelColor(pic24, 1, 0), (PaletteEntry{3, 2, 1}));
    EXPECT_EQ(pixelColor(pic24, 2, 0), (PaletteEntry{0, 0, 0}));
}

// A negative height means the rows are stored from the top, so the decoder has to turn them over:
// the stored row 3, 4 becomes row 0.
TEST(Bmp, WindowsTopDownAndBitmapArray)
{
    BmpSpec spec;
    spec.headerSize = 40;
    spec.width = 2;
    spec.height = -2;
    spec.bits = 8;
    spec.palette = greyPalette(256);
    spec.data = {1, 2, 0, 0, 3, 4, 0, 0};
    Bytes file = makeBmp(spec);
    PixelRecord pic = decodeBmp(file);
    EXPECT_EQ(pixelIndex(pic, 0, 1), 1);  // the first stored row is the top
    EXPECT_EQ(pixelIndex(pic, 1, 0), 4);

    // The same bitmap as the first element of an OS/2 bitmap array; offsets count from the start.
    spec.height = 2;
    Bytes inner = makeBmp(spec);
    Bytes array{'B', 'A'};
    putLe32(array, 14), putLe32(array, 0), putLe16(array, 0), putLe16(array, 0);
    // Bytes 10 to 13 hold the offset of the pixel data, which the 14-byte array header in front
    // moves on by 14. Only the low byte is rewritten, so the sum must not carry: 14 + 40 + 256 * 4
    // = 1078 is 0x436, and 0x36 becomes 0x44.
    std::uint32_t bits = inner[10] | (inner[11] << 8);
    inner[10] = std::uint8_t(bits + 14);
    array.insert(array.end(), inner.begin(), inner.end());
    PixelRecord fromArray = decodeBmp(array);
    EXPECT_EQ(pixelIndex(fromArray, 0, 0), 1);
}

TEST(Bmp, LeavesOtherKindsToTheImageLibrary)
{
    BmpSpec core;
    core.headerSize = 12;
    core.bits = 8;
    core.palette = greyPalette(256);
    core.data = Bytes(8, 0);
    EXPECT_FALSE(bmpReaderHandles(makeBmp(core)));
    EXPECT_THROW(decodeBmp(makeBmp(core)), IInvalidRequest);

    BmpSpec sixteen;
    sixteen.headerSize = 40;
    sixteen.bits = 16;
    sixteen.data = Bytes(16, 0);
    EXPECT_FALSE(bmpReaderHandles(makeBmp(sixteen)));
}

// The exception type tells the faults apart: IInvalidRequest for data not recognised as a bitmap,
// IAccessError for missing pixels or more palette entries than the depth allows, IInvalidParameter
// for impossible dimensions.
TEST(Bmp, DamagedFilesRaise)
{
    BmpSpec good;
    good.bits = 4;
    good.palette = greyPalette(16);
    good.data = packRows(4, 2, 4);
    Bytes file = makeBmp(good);

    Bytes truncated(file.begin(), file.end() - 3);
    EXPECT_THROW(decodeBmp(truncated), IAccessError);
    EXPECT_THROW(decodeBmp(Bytes{}), IInvalidRequest);

    BmpSpec badPalette = good;
    badPalette.colorsUsed = 17;
    EXPECT_THROW(decodeBmp(makeBmp(badPalette)), IAccessError);

    BmpSpec huge = good;
    // At 4 bits this asks for 32500 * 65000 bytes, about 2.1 GB. The size must be refused before
    // the missing pixels are noticed, since those would raise IAccessError.
    huge.width = 65000, huge.height = 65000;
    EXPECT_THROW(decodeBmp(makeBmp(huge)), IInvalidParameter);

    BmpSpec negative = good;
    negative.width = -4;
    EXPECT_THROW(decodeBmp(makeBmp(negative)), IInvalidParameter);
}

// Run-length data that ends early keeps the pixels decoded up to there, wherever it is cut; the
// rest of the picture stays 0.
TEST(Bmp, RunLengthDataThatEndsEarlyKeepsWhatWasDecoded)
{
    // Four literal pixels at 4 bits need two bytes; with only 0x34 present, 3 and 4 are kept. A
    // move cut after its first byte, or a run without its value, changes nothing.
    struct Case {
        const char* name;
        std::uint32_t compression;
        int bits;
        Bytes data;
        std::vector<int> row0, row1;  // indices of the bottom two rows of a 4 x 3 picture
    } cases[] = {
        {"no end code", bmpRle4, 4, {4, 0x12, 0, 0}, {1, 2, 1, 2}, {0, 0, 0, 0}},
        {"cut in a run", bmpRle4, 4, {4, 0x12, 0, 0, 3}, {1, 2, 1, 2}, {0, 0, 0, 0}},
        {"cut in literal pixels", bmpRle4, 4, {4, 0x12, 0, 0, 0, 4, 0x34}, {1, 2, 1, 2}, {3, 4, 0, 0}},
        {"cut in a move", bmpRle8, 8, {2, 7, 0, 2, 1}, {7, 7, 0, 0}, {0, 0, 0, 0}},
        {"cut in literal bytes", bmpRle8, 8, {0, 0, 0, 3, 5, 6}, {0, 0, 0, 0}, {5, 6, 0, 0}},
        {"no data at all", bmpRle8, 8, {}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        BmpSpec spec;
        spec.width = 4, spec.height = 3, spec.bits = c.bits, spec.compression = c.compression;
        spec.palette = greyPalette(1 << c.bits);
        spec.data = c.data;
        PixelRecord pic = decodeBmp(makeBmp(spec));
        std::vector<int> row0, row1, row2;
        for (int x = 0; x < 4; ++x) {
            row0.push_back(pixelIndex(pic, x, 0));
            row1.push_back(pixelIndex(pic, x, 1));
            row2.push_back(pixelIndex(pic, x, 2));
        }
        EXPECT_EQ(row0, c.row0) << c.name;
        EXPECT_EQ(row1, c.row1) << c.name;
        EXPECT_EQ(row2, (std::vector<int>{0, 0, 0, 0})) << c.name;
    }

    // A 24-bit run whose pixel is cut writes nothing more.
    BmpSpec rle24;
    rle24.width = 2, rle24.height = 1, rle24.bits = 24, rle24.compression = bmpRle24;
    // The second run has two of its three colour bytes, so pixel 1 must stay wholly black rather
    // than take a partial colour.
    rle24.data = {1, 1, 2, 3, 1, 9, 9};
    PixelRecord pic24 = decodeBmp(makeBmp(rle24));
    EXPECT_EQ(pixelColor(pic24, 0, 0), (PaletteEntry{3, 2, 1}));
    EXPECT_EQ(pixelColor(pic24, 1, 0), (PaletteEntry{0, 0, 0}));
}

}  // namespace
