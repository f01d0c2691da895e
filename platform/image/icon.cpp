/*
 * Recognises an icon by its first words and decodes one picture from it. decodeIcon picks the
 * path: a Windows directory is searched for the best-fitting image, while an OS/2 colour icon is
 * followed from its mask bitmap to its colour bitmap. Both paths work out where the bitmap header
 * and the bits start and leave the pixels to decodeDib.
 */
#include "platform/image/icon.hpp"

#include <cstdlib>
#include <optional>

#include "platform/image/bmp.hpp"
#include "platform/image/byte_reader.hpp"

namespace {

constexpr std::size_t fileHeaderBytes = 14;

bool isOs2IconType(std::uint16_t type)
{
    return type == 0x4943 /* "CI" */ || type == 0x4349 /* "IC" */ || type == 0x5043 /* "CP" */ ||
           type == 0x5450 /* "PT" */;
}

PixelRecord decodeWindowsIcon(std::span<const std::uint8_t> file)
{
    ByteReader in(file);
    // decodeIcon has already checked these two words.
    in.skip(4);
    int count = in.le16();
    if (count == 0) throw IAccessError("The icon file holds no image.");
    std::optional<std::size_t> best;
    int bestDistance = 0;
    int bestBits = 0;
    for (int i = 0; i < count; ++i) {
        int width = in.u8();
        int height = in.u8();
        in.skip(4);
        int bits = in.le16();
        in.skip(4);
        std::size_t offset = in.le32();
        // A size of 256 does not fit in the directory's byte and is stored as 0.
        width = width ? width : 256;
        height = height ? height : 256;
        // PNG-compressed images are left to the image library.
        if (offset + 4 > file.size() || file[offset] == 0x89) continue;
        int distance = std::abs(width - kIconSize) + std::abs(height - kIconSize);
        // At equal distance the greater depth wins: 16x16 and 48x48 are both 32 away from 32x32.
        // On a full tie the earlier entry stays.
        if (!best || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            best = offset;
            bestDistance = distance;
            bestBits = bits;
        }
    }
    if (!best) throw IInvalidRequest("The icon holds no bitmap image.");
    ByteReader header(file, *best);
    std::uint32_t size = header.le32();
    if (size < 16 || size > 64) throw IAccessError("The icon's bitmap header is damaged.");
    header.skip(4);
    std::int64_t doubled = std::int32_t(header.le32());
    header.skip(2);
    int bitsPerPixel = header.le16();
    // The colour count lies at bytes 32 to 35, so a header shorter than 36 bytes has none and it
    // counts as 0.
    std::uint32_t colorsUsed = size >= 36 ? ByteReader(file, *best + 32).le32() : 0;
    std::size_t colors = bitsPerPixel <= 8 ? (colorsUsed ? colorsUsed : (1u << bitsPerPixel)) : 0;
    if (colors > 256) throw IAccessError("The icon's colour count is damaged.");
    // The bits follow the header and colour table: a 40-byte header with 4 bits per pixel and a
    // count of 0 has 16 colours, so they start 40 + 64 = 104 bytes in.
    std::size_t bitsOffset = *best + size + colors * 4;
    // The header counts the XOR and AND masks together; the colour part is the lower half.
    return decodeDib(file, *best, bitsOffset, doubled / 2);
}

// One OS/2 icon or pointer at offset: the mask bitmap, then (for colour icons) the colour bitmap.
PixelRecord decodeOs2Icon(std::span<const std::uint8_t> file, std::size_t offset)
{
    ByteReader in(file, offset);
    std::uint16_t type = in.le16();
    in.skip(8);
    // This offset counts from the start of the file, so the icon's own offset is not added to it.
    std::size_t maskBits = in.le32();
    std::size_t maskHeader = offset + fileHeaderBytes;
    bool colour = type == 0x4943 || type == 0x5043;
    if (!colour) return decodeDib(file, maskHeader, maskBits);

    ByteReader header(file, maskHeader);
    std::uint32_t size = header.le32();
    std::size_t entryBytes = size == 12 ? 3 : 4;
    // The mask is one bit deep: its colour table has two entries.
    std::size_t next = maskHeader + size + 2 * entryBytes;
    // The second file header follows the mask's colour table: for an icon at 0 with a 12-byte
    // header, at 14 + 12 + 6 = 32.
    ByteReader second(file, next);
    if (!isOs2IconType(second.le16())) throw IAccessError("The icon's colour bitmap is missing.");
    second.skip(8);
    std::size_t colourBits = second.le32();
    return decodeDib(file, next + fileHeaderBytes, colourBits);
}

}  // namespace

PixelRecord decodeIcon(std::span<const std::uint8_t> file)
{
    ByteReader in(file);
    std::uint16_t first = in.le16();
    std::uint16_t second = in.le16();
    if (first == 0 && (second == 1 || second == 2)) return decodeWindowsIcon(file);
    if (first == 0x4142 /* "BA" */) {
        // The first element follows the array's own 14-byte header.
        ByteReader element(file, fileHeaderBytes);
        if (!isOs2IconType(element.le16())) throw IInvalidRequest("The array holds no icon.");
        return decodeOs2Icon(file, fileHeaderBytes);
    }
    if (isOs2IconType(first)) return decodeOs2Icon(file, 0);
    throw IInvalidRequest("The file is not an icon.");
}
