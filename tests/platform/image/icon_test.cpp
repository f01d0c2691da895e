/*
 * Checks icon decoding on files assembled byte by byte, in the Windows layout (a directory
 * followed by DIBs) and the OS/2 layout (headers and palettes, then mask and colour rows). The
 * builders work out offsets from the sizes they write, so a field added to a header must also be
 * added to those sums. decodeIcon is expected to return a single bitmap, or to raise an IException
 * for damaged input.
 */
#include <gtest/gtest.h>

#include "platform/base/iexception.hpp"
#include "platform/image/icon.hpp"
#include "tests/platform/image/image_fixtures.hpp"

namespace {

// A 1-bit DIB as icons store it: the header counts XOR and AND rows together.
Bytes iconDib(int size, int bits, std::uint8_t fill)
{
    BmpSpec spec;
    spec.headerSize = 40;
    spec.width = size;
    spec.height = 2 * size;
    spec.bits = bits;
    for (int i = 0; i < (1 << bits); ++i) spec.palette.push_back(std::uint32_t(i * 0x0F0F0F));
    // Rows are padded to 32 bits: 16 pixels take 8 bytes at 4 bits, and 4 bytes in the one-bit
    // mask.
    std::size_t stride = (std::size_t(size) * std::size_t(bits) + 31) / 32 * 4;
    spec.data = Bytes(stride * std::size_t(size), fill);                                            // colour rows
    spec.data.insert(spec.data.end(), ((std::size_t(size) + 31) / 32 * 4) * std::size_t(size), 0);  // AND mask
    Bytes file = makeBmp(spec);
    return Bytes(file.begin() + 14, file.end());  // without the file header
}

Bytes windowsIcon(const std::vector<std::pair<int, Bytes>>& images)
{
    Bytes out;
    putLe16(out, 0), putLe16(out, 1), putLe16(out, unsigned(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image, at 54 for three
    // images. Each entry then moves the offset on by the size of its DIB.
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (const auto& [size, dib] : images) {
        out.push_back(std::uint8_t(size)), out.push_back(std::uint8_t(size)), out.push_back(0), out.push_back(0);
        putLe16(out, 1), putLe16(out, 4);
        putLe32(out, std::uint32_t(dib.size())), putLe32(out, offset);
        offset += std::uint32_t(dib.size());
    }
    for (const auto& image : images) out.insert(out.end(), image.second.begin(), image.second.end());
    return out;
}

// Each image is filled with an index of its own, so index 2 proves that the 32-pixel one was
// taken. A height of 32 rather than 64 shows that the mask rows are left out.
TEST(Icon, WindowsIconTakesTheImageNearestTheSystemSize)
{
    Bytes file = windowsIcon({{16, iconDib(16, 4, 0x11)}, {32, iconDib(32, 4, 0x22)}, {48, iconDib(48, 4, 0x33)}});
    PixelRecord pic = decodeIcon(file);
    EXPECT_EQ(pic.width, 32);
    EXPECT_EQ(pic.height, 32);
    EXPECT_EQ(pic.bitCount, 4);
    EXPECT_EQ(pixelIndex(pic, 31, 31), 2);
    EXPECT_EQ(pic.palette[2], (PaletteEntry{0x1E, 0x1E, 0x1E}));
}

// An OS/2 colour icon: the mask bitmap (1 bit, twice the height), then the colour bitmap.
Bytes os2ColourIcon(int size, bool withColour)
{
    auto fileHeader = [](Bytes& out, const char* type, std::uint32_t bits) {
        out.push_back(std::uint8_t(type[0])), out.push_back(std::uint8_t(type[1]));
        putLe32(out, 26), putLe16(out, 0), putLe16(out, 0), putLe32(out, bits);
    };
    auto info = [](Bytes& out, int width, int height, int bits) {
        putLe32(out, 16), putLe32(out, std::uint32_t(width)), putLe32(out, std::uint32_t(height));
        putLe16(out, 1), putLe16(out, unsigned(bits));
    };
    std::size_t maskStride = (std::size_t(size) + 31) / 32 * 4;
    std::size_t colourStride = (std::size_t(size) * 8 + 31) / 32 * 4;
    std::size_t headers = withColour ? 2 * 14 + 2 * 16 + 2 * 4 + 256 * 4 : 14 + 16 + 2 * 4;
    Bytes out;
    fileHeader(out, withColour ? "CI" : "IC", std::uint32_t(headers));
    info(out, size, 2 * size, 1);
    putLe32(out, 0), putLe32(out, 0xFFFFFF);
    if (withColour) {
        // Both offsets count from the start of the file, so the colour rows come after all headers
        // and the double-height mask: 1092 + 4 * 40 = 1252 for size 20.
        fileHeader(out, "CI", std::uint32_t(headers + maskStride * 2 * std::size_t(size)));
        info(out, size, size, 8);
        for (int i = 0; i < 256; ++i) putLe32(out, std::uint32_t(i) << 16);  // red ramp
    }
    out.insert(out.end(), maskStride * 2 * std::size_t(size), 0xF0);
    if (withColour) out.insert(out.end(), colourStride * std::size_t(size), 200);
    return out;
}

// The colour rows hold index 200 everywhere, which the ramp turns into red 200.
TEST(Icon, Os2ColourIconGivesItsColourBitmap)
{
    PixelRecord pic = decodeIcon(os2ColourIcon(20, true));
    EXPECT_EQ(pic.width, 20);
    EXPECT_EQ(pic.height, 20);
    EXPECT_EQ(pic.bitCount, 8);
    EXPECT_EQ(pixelColor(pic, 19, 19), (PaletteEntry{200, 0, 0}));
}

// The mask byte 0xF0 sets pixels 0 to 3 and clears 4 to 7. With no colour bitmap both halves of
// the mask come back, hence 16 x 32.
TEST(Icon, IconWithoutColourGivesTheWholePointerBitmap)
{
    PixelRecord pic = decodeIcon(os2ColourIcon(16, false));
    EXPECT_EQ(pic.width, 16);
    EXPECT_EQ(pic.height, 32);
    EXPECT_EQ(pic.bitCount, 1);
    EXPECT_EQ(pixelIndex(pic, 0, 31), 1);
    EXPECT_EQ(pixelIndex(pic, 4, 31), 0);
}

TEST(Icon, DamagedIconsRaise)
{
    Bytes good = windowsIcon({{16, iconDib(16, 4, 0x11)}});
    // Half the file still holds the whole directory, so the cut falls inside the image it points
    // to.
    Bytes truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    EXPECT_THROW(decodeIcon(truncated), IException);
    EXPECT_THROW(decodeIcon(Bytes{}), IException);
    EXPECT_THROW(decodeIcon(windowsIcon({})), IException);
    Bytes badOffset = good;
    // The first entry starts at 6 and its image offset at 18; this makes it 0xFFFFFF, far past the
    // end.
    badOffset[18] = 0xFF, badOffset[19] = 0xFF, badOffset[20] = 0xFF;
    EXPECT_THROW(decodeIcon(badOffset), IException);
}

}  // namespace
