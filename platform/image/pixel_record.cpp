/*
 * Creates pixel records, reads and writes their pixels, and converts them for display. Creation
 * passes through pixelRecordShapeValid, then pixelRowStride, then the zero-filled allocation in
 * tryMakePixelRecord, which makePixelRecord wraps for callers that want exceptions. The pixel
 * accessors rely on the shape set there and check neither x nor y. The pixel limit is the one
 * piece of shared state; it is atomic, and a new value affects only later checks.
 */
#include "platform/image/pixel_record.hpp"

#include <atomic>
#include <limits>
#include <new>

#include "platform/base/iexception.hpp"

namespace {
// 64 Mi pixels: an 8192 x 8192 picture.
std::atomic<std::uint64_t> pixelLimit{std::uint64_t(1) << 26};
}  // namespace

std::uint64_t imagePixelLimit() { return pixelLimit.load(); }
void setImagePixelLimit(std::uint64_t pixels) { pixelLimit.store(pixels); }

std::size_t pixelRowStride(std::int64_t width, int bitCount) noexcept
{
    if (width <= 0 || bitCount <= 0 || width > std::numeric_limits<std::int32_t>::max()) return 0;
    // Both factors fit 31 bits, so neither this product nor the + 31 below can wrap. Five 24-bit
    // pixels are 120 bits, which round up to four 32-bit words, 16 bytes.
    std::uint64_t bits = std::uint64_t(width) * std::uint64_t(bitCount);
    std::uint64_t bytes = (bits + 31) / 32 * 4;
    if (bytes > std::numeric_limits<std::size_t>::max()) return 0;
    return std::size_t(bytes);
}

bool pixelRecordShapeValid(std::int64_t width, std::int64_t height, int bitCount) noexcept
{
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return false;
    if (width <= 0 || height <= 0) return false;
    constexpr std::int64_t maxSide = std::numeric_limits<std::int32_t>::max();
    if (width > maxSide || height > maxSide) return false;
    // Both sides fit 31 bits, so the product cannot overflow 64 bits.
    return std::uint64_t(width) * std::uint64_t(height) <= imagePixelLimit();
}

std::unique_ptr<PixelRecord> tryMakePixelRecord(std::int64_t width, std::int64_t height, int bitCount) noexcept
{
    if (!pixelRecordShapeValid(width, height, bitCount)) return nullptr;
    std::size_t stride = pixelRowStride(width, bitCount);
    // The limit counts pixels, not bytes: with padding, a 1-bit picture one pixel wide costs 4
    // bytes per row. The byte total is therefore checked against size_t as well, which matters
    // where that is 32 bits wide.
    if (stride == 0 || std::uint64_t(stride) * std::uint64_t(height) > std::numeric_limits<std::size_t>::max())
        return nullptr;
    try {
        auto record = std::make_unique<PixelRecord>();
        record->width = int(width);
        record->height = int(height);
        record->bitCount = bitCount;
        record->stride = stride;
        record->rows.assign(stride * std::size_t(height), 0);
        return record;
    } catch (const std::bad_alloc&) {
        // The function is noexcept, so an exception leaving it would end the program.
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

PixelRecord makePixelRecord(std::int64_t width, std::int64_t height, int bitCount)
{
    // The shape is checked here first so that a null from tryMakePixelRecord can be reported as
    // lack of memory rather than as a bad size.
    if (!pixelRecordShapeValid(width, height, bitCount))
        throw IInvalidParameter("The picture's size or depth is not valid.");
    auto record = tryMakePixelRecord(width, height, bitCount);
    if (!record) throw IOutOfMemory("There is not enough memory for the picture.");
    return std::move(*record);
}

// The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is bit 5 of byte 1; at 4 bits, x =
// 3 is the low half of byte 1. A 24-bit record has no index and gives 0.
int pixelIndex(const PixelRecord& record, int x, int y)
{
    const std::uint8_t* row = record.row(y);
    switch (record.bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8: return row[x];
    default: return 0;
    }
}

// Neighbours in the same byte keep their bits, and an index too large for the depth loses its high
// bits: 18 stored at 4 bits becomes 2. A 24-bit record is left unchanged.
void setPixelIndex(PixelRecord& record, int x, int y, int index)
{
    std::uint8_t* row = record.row(y);
    switch (record.bitCount) {
    case 1: {
        std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
        row[x >> 3] = std::uint8_t((index & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
    }
    case 4:
        row[x >> 1] = (x & 1) ? std::uint8_t((row[x >> 1] & 0xF0) | (index & 0x0F))
                              : std::uint8_t((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
        break;
    case 8: row[x] = std::uint8_t(index); break;
    default: break;
    }
}

PaletteEntry pixelColor(const PixelRecord& record, int x, int y)
{
    if (record.bitCount == 24) {
        const std::uint8_t* p = record.row(y) + std::size_t(x) * 3;
        return {p[2], p[1], p[0]};
    }
    return record.palette[std::size_t(pixelIndex(record, x, y))];
}

std::vector<std::uint32_t> expandToRgb32(const PixelRecord& record)
{
    std::vector<std::uint32_t> out(std::size_t(record.width) * std::size_t(record.height));
    std::size_t i = 0;
    for (int y = record.height - 1; y >= 0; --y) {
        for (int x = 0; x < record.width; ++x) {
            PaletteEntry c = pixelColor(record, x, y);
            out[i++] = (std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue;
        }
    }
    return out;
}

// Splits the index back into its levels: entry 100 has levels 3, 1 and 0, the colour (128, 36, 0).
// The bound 224 is 7 x 8 x 4 and keeps index / 32 inside the seven red levels.
PaletteEntry colorCubeEntry(int index)
{
    if (index < 0 || index >= 224) return {128, 128, 128};
    return {std::uint8_t(kCubeRedLevels[index / 32]), std::uint8_t(kCubeGreenLevels[index / 4 % 8]),
            std::uint8_t(kCubeBlueLevels[index % 4])};
}

// The result exceeds 1.0 when the image is smaller than the target: 100 x 50 in 300 x 300 gives
// 3.0, so a caller that only shrinks has to clamp it. The floor keeps 1.0 / factor finite when a
// target side is 0.
double fitFactor(const DecodeTarget& target, int width, int height)
{
    if (target.width < 0 || target.height < 0 || width <= 0 || height <= 0) return 1.0;
    double rw = double(target.width) / double(width);
    double rh = double(target.height) / double(height);
    double factor = rw < rh ? rw : rh;
    return factor > 0.00001 ? factor : 0.00001;
}
