/*
 * Decodes bitmap bytes in two stages: the file header gives the positions of the information
 * header and the bits, then decodeDib builds the picture from them. decodeBmp joins the two
 * stages, while the icon code calls decodeDib directly with positions of its own. Both positions
 * count from the start of the whole buffer, even for a bitmap inside an array. bmpReaderHandles
 * makes the header and shape tests without decoding, so a caller can choose another reader first.
 */
#include "platform/image/bmp.hpp"

#include <algorithm>
#include <cstring>

#include "platform/image/byte_reader.hpp"

namespace {

constexpr std::uint16_t typeBitmap = 0x4D42;  // "BM"
constexpr std::uint16_t typeArray = 0x4142;   // "BA"
constexpr std::size_t fileHeaderBytes = 14;

// Fields past the header's own length count as 0, as OS/2 2.0 allows short headers.
DibHeader readDibHeader(std::span<const std::uint8_t> file, std::size_t offset)
{
    ByteReader in(file, offset);
    DibHeader h;
    h.headerSize = in.le32();
    // The 12-byte header stores unsigned 16-bit sizes and ends there, so compression and colour
    // count keep their 0 defaults.
    if (h.headerSize == 12) {
        h.width = in.le16();
        h.height = in.le16();
        h.planes = in.le16();
        h.bitCount = in.le16();
        return h;
    }
    // The upper limit also keeps the copy below inside the 64-byte fields buffer.
    if (h.headerSize < 16 || h.headerSize > 64)
        throw IInvalidRequest("The bitmap header is of a kind this reader does not read.");
    in.seek(offset);
    const std::uint8_t* raw = in.take(h.headerSize);
    std::uint8_t fields[64] = {};
    std::memcpy(fields, raw, h.headerSize);
    auto le32 = [&](int at) {
        ByteReader r({fields, 64}, std::size_t(at));
        return r.le32();
    };
    auto le16 = [&](int at) {
        ByteReader r({fields, 64}, std::size_t(at));
        return r.le16();
    };
    h.width = std::int32_t(le32(4));
    // The signed conversion keeps a negative height, which marks a top-down bitmap: 0xFFFFFFF0
    // becomes -16.
    h.height = std::int32_t(le32(8));
    h.planes = le16(12);
    h.bitCount = le16(14);
    h.compression = le32(16);
    h.colorsUsed = le32(32);
    return h;
}

// Pairs each compression with the depths it can have, so the run-length decoder may take the depth
// from the compression alone, and 32 bits occur only uncompressed.
bool knownShape(const DibHeader& h)
{
    bool bits = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 24;
    switch (h.compression) {
    case bmpUncompressed: return bits || h.bitCount == 32;
    case bmpRle8: return h.bitCount == 8;
    case bmpRle4: return h.bitCount == 4;
    case bmpRle24: return h.bitCount == 24;
    default: return false;
    }
}

// Run-length data of 4, 8 or 24 bits per pixel (the OS/2 and Windows encodings). Decoding stops at
// the end-of-picture code, once every row is done, or where the data ends: a stream cut short keeps
// the pixels decoded up to there, and the rest of the picture stays 0.
void decodeRunLength(ByteReader& in, PixelRecord& pic, std::uint32_t compression)
{
    const std::int64_t width = pic.width;
    std::int64_t x = 0;
    std::int64_t y = 0;
    auto put = [&](const std::uint8_t* value, int nibble) {
        // Pixels outside the picture still advance x but are not stored, which keeps writes inside
        // the record.
        if (x < width && y < pic.height) {
            if (compression == bmpRle24) {
                std::uint8_t* p = pic.row(int(y)) + x * 3;
                p[0] = value[0], p[1] = value[1], p[2] = value[2];
            } else if (compression == bmpRle8) {
                pic.row(int(y))[x] = *value;
            } else {
                setPixelIndex(pic, int(x), int(y), nibble ? *value & 0x0F : *value >> 4);
            }
        }
        ++x;
    };
    const std::size_t pixelBytes = compression == bmpRle24 ? 3 : 1;
    while (y < pic.height && in.has(2)) {
        int count = in.u8();
        if (count > 0) {
            if (!in.has(pixelBytes)) return;
            const std::uint8_t* value = in.take(pixelBytes);
            // At 4 bits a run alternates the two halves of its byte: count 5 with 0x3A gives 3, A,
            // 3, A, 3. Other depths ignore the second argument.
            for (int i = 0; i < count; ++i) put(value, i & 1);
        } else {
            int code = in.u8();
            // After a zero count the second byte is a code: 0 ends the row, 1 ends the picture, 2
            // moves the position by the next two bytes, and 3 or more is the number of literal
            // pixels that follow.
            if (code == 0) {
                x = 0;
                ++y;
            } else if (code == 1) {
                return;
            } else if (code == 2) {
                if (!in.has(2)) return;
                x += in.u8();
                y += in.u8();
            } else {
                std::size_t dataBytes =
                    compression == bmpRle4 ? (std::size_t(code) + 1) / 2 : std::size_t(code) * pixelBytes;
                const std::size_t present = std::min(dataBytes, in.remaining());
                const std::uint8_t* data = in.take(present);
                // A literal run cut short still gives its complete pixels. At 4 bits, code 5 needs
                // 3 bytes; with 2 present, min(5, 4) leaves 4 pixels.
                const int pixels =
                    compression == bmpRle4 ? int(std::min<std::size_t>(code, 2 * present)) : int(present / pixelBytes);
                for (int i = 0; i < pixels; ++i) {
                    if (compression == bmpRle4)
                        put(data + i / 2, i & 1);
                    else
                        put(data + std::size_t(i) * pixelBytes, 0);
                }
                if (present < dataBytes) return;
                // Literal data is padded to an even length, so a run of 3 bytes is followed by one
                // to skip.
                if ((dataBytes & 1) && in.has(1)) in.skip(1);
            }
        }
        // Pixels past the right edge are dropped; keep x small however long the stream is.
        x = std::min(x, width);
    }
}

}  // namespace

std::optional<BmpInfo> readBmpInfo(std::span<const std::uint8_t> file)
{
    try {
        ByteReader in(file);
        std::size_t start = 0;
        std::uint16_t type = in.le16();
        // An array starts with a 14-byte header of its own, and the first bitmap's file header
        // follows it directly.
        if (type == typeArray) {
            start = fileHeaderBytes;
            in.seek(start);
            type = in.le16();
        }
        if (type != typeBitmap) return std::nullopt;
        BmpInfo info;
        info.type = type;
        info.fileHeaderSize = in.le32();
        in.skip(4);
        info.bitsOffset = in.le32();
        info.headerOffset = start + fileHeaderBytes;
        static_cast<DibHeader&>(info) = readDibHeader(file, info.headerOffset);
        return info;
    } catch (const IException&) {
        // Short data and unsupported header lengths both end here, so callers get the same empty
        // answer for either.
        return std::nullopt;
    }
}

bool bmpReaderHandles(std::span<const std::uint8_t> file)
{
    auto info = readBmpInfo(file);
    // readBmpInfo also accepts 12-byte headers; the lower limit leaves those to the image library.
    return info && info->headerSize >= 16 && info->headerSize <= 64 && knownShape(*info);
}

PixelRecord decodeDib(std::span<const std::uint8_t> file, std::size_t headerOffset, std::size_t bitsOffset,
                      std::optional<std::int64_t> rows)
{
    DibHeader h = readDibHeader(file, headerOffset);
    if (!knownShape(h)) throw IInvalidRequest("The bitmap's depth or compression is not read by this reader.");
    if (h.planes != 1) throw IAccessError("The bitmap has more than one plane.");
    // A negative height is a Windows top-down bitmap; only uncompressed ones may be stored so.
    bool topDown = h.height < 0;
    // rows replaces the header's height but not its direction, which topDown has already taken
    // from the sign. In 64 bits even -2147483648 can be negated.
    std::int64_t height = rows ? *rows : (topDown ? -h.height : h.height);
    if (topDown && h.compression != bmpUncompressed) throw IAccessError("A compressed bitmap cannot be top-down.");
    // 32-bit pixels (blue, green, red, unused or alpha) are kept as 24-bit ones.
    const bool wide = h.bitCount == 32;
    // The size is checked before the stride and the record are computed from it, using the depth
    // the record will have.
    if (!pixelRecordShapeValid(h.width, height, wide ? 24 : h.bitCount))
        throw IInvalidParameter("The bitmap's size is not valid.");
    const std::size_t stride = pixelRowStride(h.width, h.bitCount);
    // Uncompressed bits must all be there before the picture is made.
    if (h.compression == bmpUncompressed &&
        (bitsOffset > file.size() || std::uint64_t(stride) * std::uint64_t(height) > file.size() - bitsOffset))
        ByteReader::truncated();
    PixelRecord pic = makePixelRecord(h.width, height, wide ? 24 : h.bitCount);

    if (h.bitCount <= 8) {
        std::uint32_t maxColors = 1u << h.bitCount;
        // A count of 0 means a full table, 256 entries at 8 bits. The limit on the next line keeps
        // the loop inside the palette.
        std::uint32_t colors = h.colorsUsed ? h.colorsUsed : maxColors;
        if (colors > maxColors) throw IAccessError("The bitmap's colour count does not fit its depth.");
        std::size_t entryBytes = h.headerSize == 12 ? 3 : 4;
        ByteReader table(file, headerOffset + h.headerSize);
        for (std::uint32_t i = 0; i < colors; ++i) {
            const std::uint8_t* e = table.take(entryBytes);
            // Entries are stored blue, green, red and kept as red, green, blue; a fourth byte,
            // where there is one, is dropped.
            pic.palette[i] = {e[2], e[1], e[0]};
        }
    }

    // Run-length data that ends early, even before its start, leaves the rest of the picture 0.
    ByteReader in(file, std::min(bitsOffset, file.size()));
    if (h.compression == bmpUncompressed) {
        const std::uint8_t* bits = in.take(stride * std::size_t(pic.height));
        for (int y = 0; y < pic.height; ++y) {
            // Record rows run bottom first, so a top-down bitmap is read from its end: with 3
            // rows, record row 0 comes from stored row 2.
            const std::uint8_t* from = bits + std::size_t(topDown ? pic.height - 1 - y : y) * stride;
            if (!wide) {
                std::memcpy(pic.row(y), from, stride);
                continue;
            }
            std::uint8_t* to = pic.row(y);
            for (int x = 0; x < pic.width; ++x) std::memcpy(to + std::size_t(x) * 3, from + std::size_t(x) * 4, 3);
        }
    } else {
        decodeRunLength(in, pic, h.compression);
    }
    return pic;
}

PixelRecord decodeBmp(std::span<const std::uint8_t> file)
{
    auto info = readBmpInfo(file);
    if (!info) throw IInvalidRequest("The file is not a bitmap.");
    if (info->headerSize < 16) throw IInvalidRequest("OS/2 1.x bitmaps are read by the image library.");
    return decodeDib(file, info->headerOffset, info->bitsOffset);
}
