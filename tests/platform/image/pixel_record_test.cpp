/*
 * Checks the in-memory picture record: the row length, the shapes accepted, and the order of
 * pixels. Records are made through the shape check, by one call that answers null on refusal and
 * one that raises. The pixel limit is shared by the whole process, so the test that lowers it puts
 * it back.
 */
#include <gtest/gtest.h>

#include "platform/base/iexception.hpp"
#include "platform/image/pixel_record.hpp"

namespace {

TEST(PixelRecord, RowsArePaddedToFourBytes)
{
    EXPECT_EQ(pixelRowStride(1, 1), 4u);
    // 33 pixels of 1 bit need two 32-bit words, hence 8 bytes.
    EXPECT_EQ(pixelRowStride(33, 1), 8u);
    EXPECT_EQ(pixelRowStride(9, 4), 8u);
    EXPECT_EQ(pixelRowStride(5, 8), 8u);
    EXPECT_EQ(pixelRowStride(5, 24), 16u);
    EXPECT_EQ(pixelRowStride(0, 8), 0u);
}

TEST(PixelRecord, OnlyValidShapesAreMade)
{
    struct Case {
        std::int64_t width, height;
        int bits;
        bool valid;
    } cases[] = {
        {1, 1, 1, true},    {640, 480, 24, true}, {0, 10, 8, false},        {10, -1, 8, false},
        {10, 10, 2, false}, {10, 10, 32, false},  {65000, 65000, 8, false}, {std::int64_t(1) << 40, 1, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixelRecordShapeValid(c.width, c.height, c.bits), c.valid) << c.width << "x" << c.height;
        EXPECT_EQ(tryMakePixelRecord(c.width, c.height, c.bits) != nullptr, c.valid);
        if (!c.valid) {
            EXPECT_THROW(makePixelRecord(c.width, c.height, c.bits), IInvalidParameter);
        }
    }
}

TEST(PixelRecord, NewRecordsAreZeroedAndExpandTopRowFirst)
{
    PixelRecord pic = makePixelRecord(3, 2, 4);
    // A row of 3 pixels at 4 bits takes 12 bits, padded to 4 bytes; two rows make 8.
    EXPECT_EQ(pic.rows.size(), 8u);
    for (std::uint8_t b : pic.rows) EXPECT_EQ(b, 0);
    pic.palette[5] = {1, 2, 3};
    setPixelIndex(pic, 2, 1, 5);  // the top row, right-most pixel
    EXPECT_EQ(pixelIndex(pic, 2, 1), 5);
    std::vector<std::uint32_t> rgb = expandToRgb32(pic);
    ASSERT_EQ(rgb.size(), 6u);
    // y = 1 is the top row here and comes first when expanded, so the pixel lands at index 2.
    EXPECT_EQ(rgb[2], 0x010203u);
    EXPECT_EQ(rgb[5], 0u);
}

TEST(PixelRecord, TheLimitCanBeLowered)
{
    const std::uint64_t limit = imagePixelLimit();
    setImagePixelLimit(100);
    // 10 x 10 is exactly 100 and still fits; 11 x 10 is 110.
    const bool fits = pixelRecordShapeValid(10, 10, 8);
    const bool tooLarge = pixelRecordShapeValid(11, 10, 8);
    setImagePixelLimit(limit);  // the limit is process-wide
    EXPECT_TRUE(fits);
    EXPECT_FALSE(tooLarge);
}

}  // namespace
