// The platform's own bitmap reader: OS/2 2.0 bitmaps (information headers of 16 to 64 bytes,
// 4-byte palette entries, uncompressed or run-length 4, 8 and 24) and the Windows bitmaps whose
// 40-byte header has the same layout (their uncompressed 32-bit pixels become 24-bit ones). The first bitmap of an OS/2
// bitmap array ("BA") is read. Bytes in, a pixel record out; damaged data raises an IException.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/image/pixel_record.hpp"

// Compression codes of the information header.
enum BmpCompression : std::uint32_t { bmpUncompressed = 0, bmpRle8 = 1, bmpRle4 = 2, bmpRle24 = 4 };

// The fields of an information header; a 12-byte one has no compression or colour count.
struct DibHeader {
    std::uint32_t headerSize = 0;  // its own length field
    std::int64_t width = 0;
    std::int64_t height = 0;
    int planes = 0;
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
};

struct BmpInfo : DibHeader {
    std::uint16_t type = 0;            // "BM" as 0x4D42
    std::uint32_t fileHeaderSize = 0;  // the second field of the file header
    std::size_t headerOffset = 0;      // where the information header starts
    std::size_t bitsOffset = 0;
};

// The headers of a "BM" (or "BA") file, or nothing when the bytes are too short or of another kind.
std::optional<BmpInfo> readBmpInfo(std::span<const std::uint8_t> file);

// True when this reader reads the file (rather than a general image library): an information
// header of 16 to 64 bytes, 1, 4, 8 or 24 bits (or 32 uncompressed) and a compression this
// reader knows.
bool bmpReaderHandles(std::span<const std::uint8_t> file);

// Raises IInvalidRequest for a bitmap of a kind this reader does not read, IAccessError for
// damaged or short headers, colour table or uncompressed bits, IInvalidParameter for an impossible
// size. Run-length data that ends early gives the pixels decoded up to there; the rest stay 0.
PixelRecord decodeBmp(std::span<const std::uint8_t> file);

// A device-independent bitmap inside a larger file: its information header (12 to 64 bytes) at
// headerOffset with the colour table after it, and its bits at bitsOffset. When rows is given, only
// that many rows are read (an icon's colour part, whose header counts the mask rows too).
PixelRecord decodeDib(std::span<const std::uint8_t> file, std::size_t headerOffset, std::size_t bitsOffset,
                      std::optional<std::int64_t> rows = std::nullopt);
