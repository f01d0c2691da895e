/*
 * Checks the decoding of IFF pictures, planar ("ILBM") and chunky ("PBM "), that makeIff builds
 * from a function giving each pixel's index. The same function then supplies the expected values.
 * It counts y from the top while decoded rows count from the bottom, so comparisons turn y over.
 * Damaged files are made by cutting or overwriting bytes of a good one.
 */
#include <gtest/gtest.h>

#include "platform/base/iexception.hpp"
#include "platform/image/ilbm.hpp"
#include "tests/platform/image/image_fixtures.hpp"

namespace {

// The size is big-endian and leaves out the pad byte, which keeps the next chunk at an even
// offset.
void chunk(Bytes& out, const char* id, const Bytes& data)
{
    out.insert(out.end(), id, id + 4);
    putBe32(out, std::uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) out.push_back(0);
}

// ByteRun1 of one row: literal runs only, or one repeat run when every byte is the same.
Bytes byteRun(const Bytes& row)
{
    // The control byte is 1 - n for a repeat of n bytes and n - 1 for a literal: four equal bytes
    // give -3 (0xFD), four different ones give 3. One control byte covers at most 128 bytes, so a
    // row must have 1 to 128.
    if (std::all_of(row.begin(), row.end(), [&](std::uint8_t b) { return b == row[0]; }))
        return {std::uint8_t(1 - int(row.size())), row[0]};
    Bytes out{std::uint8_t(row.size() - 1)};
    out.insert(out.end(), row.begin(), row.end());
    return out;
}

// A picture of the given width and height whose pixel (x, y from the top) has index index(x, y).
Bytes makeIff(const char* type, int width, int height, int planes, bool packed, std::uint32_t viewModes,
              const std::vector<PaletteEntry>& colors, int (*index)(int, int))
{
    bool chunky = std::string(type) == "PBM ";
    Bytes header;
    putBe16(header, unsigned(width)), putBe16(header, unsigned(height)), putBe32(header, 0);
    header.push_back(std::uint8_t(planes)), header.push_back(0), header.push_back(packed ? 1 : 0), header.push_back(0);
    putBe16(header, 0), header.push_back(1), header.push_back(1), putBe16(header, 320), putBe16(header, 200);
    Bytes cmap;
    for (const PaletteEntry& c : colors) cmap.insert(cmap.end(), {c.red, c.green, c.blue});
    Bytes body;
    // Chunky rows are padded to an even number of bytes, 5 pixels to 6; plane rows to 16-bit
    // words, 21 pixels to 4 bytes.
    std::size_t planeBytes = chunky ? std::size_t(width + 1) & ~std::size_t(1) : std::size_t(width + 15) / 16 * 2;
    for (int y = 0; y < height; ++y) {
        // The planes are interleaved by row: all planes of row 0 come before row 1, and each is
        // packed on its own. Plane p carries bit p of the index, with the leftmost pixel in the
        // top bit.
        for (int p = 0; p < (chunky ? 1 : planes); ++p) {
            Bytes row(planeBytes, 0);
            for (int x = 0; x < width; ++x) {
                if (chunky)
                    row[std::size_t(x)] = std::uint8_t(index(x, y));
                else if ((index(x, y) >> p) & 1)
                    row[std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
            }
            Bytes stored = packed ? byteRun(row) : row;
            body.insert(body.end(), stored.begin(), stored.end());
        }
    }
    // The type belongs to the contents of FORM, so it is counted in the size written below.
    Bytes form(type, type + 4);
    chunk(form, "BMHD", header);
    if (!cmap.empty()) chunk(form, "CMAP", cmap);
    if (viewModes) {
        Bytes camg;
        putBe32(camg, viewModes);
        chunk(form, "CAMG", camg);
    }
    chunk(form, "BODY", body);
    Bytes file{'F', 'O', 'R', 'M'};
    putBe32(file, std::uint32_t(form.size()));
    file.insert(file.end(), form.begin(), form.end());
    return file;
}

std::vector<PaletteEntry> sixteenColours()
{
    std::vector<PaletteEntry> colors;
    for (int i = 0; i < 16; ++i) colors.push_back({std::uint8_t(i * 16), std::uint8_t(255 - i), 3});
    return colors;
}

int diagonal(int x, int y) { return (x + 2 * y) % 16; }

// Four planes still decode to 8 bits a pixel, and a width of 21 leaves unused bits in the last
// word of each plane row.
TEST(Ilbm, InterleavedPlanesPackedAndUnpacked)
{
    for (bool packed : {false, true}) {
        PixelRecord pic = decodeIlbm(makeIff("ILBM", 21, 3, 4, packed, 0, sixteenColours(), diagonal));
        ASSERT_EQ(pic.width, 21);
        ASSERT_EQ(pic.height, 3);
        ASSERT_EQ(pic.bitCount, 8);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 21; ++x) EXPECT_EQ(pixelIndex(pic, x, 2 - y), diagonal(x, y)) << packed;
        EXPECT_EQ(pic.palette[15], (PaletteEntry{240, 240, 3}));
    }
}

TEST(Ilbm, ChunkyPbmAndHoldAndModify)
{
    PixelRecord chunky = decodeIlbm(makeIff("PBM ", 5, 2, 8, true, 0, sixteenColours(), diagonal));
    EXPECT_EQ(pixelIndex(chunky, 4, 0), diagonal(4, 1));

    // HAM6: pixel 0 takes colour 1, pixel 1 modifies red to level 15, pixel 2 blue to level 8.
    auto ham = [](int x, int) { return x == 0 ? 1 : x == 1 ? (2 << 4) | 15 : (1 << 4) | 8; };
    // The top two of the six bits say what to do: 0 takes a palette colour, 2 replaces red and 1
    // replaces blue, keeping the other channels of the pixel to the left. Four-bit levels are
    // widened by 17, so 15 gives 255 and 8 gives 0x88. Such colours need not be in the palette,
    // hence 24 bits.
    PixelRecord pic = decodeIlbm(makeIff("ILBM", 3, 1, 6, false, 0x800, sixteenColours(), ham));
    ASSERT_EQ(pic.bitCount, 24);
    EXPECT_EQ(pixelColor(pic, 0, 0), (PaletteEntry{16, 254, 3}));
    EXPECT_EQ(pixelColor(pic, 1, 0), (PaletteEntry{255, 254, 3}));
    EXPECT_EQ(pixelColor(pic, 2, 0), (PaletteEntry{255, 254, 0x88}));
}

TEST(Ilbm, DamagedFilesRaise)
{
    Bytes good = makeIff("ILBM", 8, 4, 4, true, 0, sixteenColours(), diagonal);
    EXPECT_THROW(decodeIlbm(Bytes(good.begin(), good.end() - 4)), IException);
    EXPECT_THROW(decodeIlbm(Bytes{}), IException);
    // An index has 8 bits at most, so more than 256 colours must be refused.
    std::vector<PaletteEntry> tooMany(300);
    EXPECT_THROW(decodeIlbm(makeIff("ILBM", 8, 4, 4, true, 0, tooMany, diagonal)), IAccessError);
    Bytes huge = good;
    // The header data starts at 20, after FORM, its size, the type and the chunk's own id and
    // size: width at 20, height at 22, both big-endian.
    huge[20] = huge[21] = huge[22] = huge[23] = 0xFF;  // 65535 x 65535
    EXPECT_THROW(decodeIlbm(huge), IException);
    Bytes zeroWidth = good;
    zeroWidth[20] = zeroWidth[21] = 0;
    EXPECT_THROW(decodeIlbm(zeroWidth), IInvalidParameter);
}

}  // namespace
