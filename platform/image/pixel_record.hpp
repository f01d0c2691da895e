// The bitmap kit's pixel record: the in-memory picture every image reader builds.
// Rows run bottom-up (row 0 is the bottom), each padded to a multiple of 4 bytes. A 24-bit pixel is
// blue, green, red; a pixel of 8 bits or fewer is a palette index packed from the high bits.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

constexpr int kPaletteEntries = 256;

struct PixelRecord {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::size_t stride = 0;
    std::array<PaletteEntry, kPaletteEntries> palette{};
    std::vector<std::uint8_t> rows;

    std::uint8_t* row(int y) { return rows.data() + std::size_t(y) * stride; }
    const std::uint8_t* row(int y) const { return rows.data() + std::size_t(y) * stride; }
};

// Largest number of pixels a record may hold; pictures that claim more are refused before anything
// is allocated. Process-wide; fuzzers lower it.
std::uint64_t imagePixelLimit();
void setImagePixelLimit(std::uint64_t pixels);

// Bytes of one row: bits x width raised to whole bytes, then to a multiple of 4. 0 on overflow.
std::size_t pixelRowStride(std::int64_t width, int bitCount) noexcept;

// The one validation point: width and height above 0, 1, 4, 8 or 24 bits, within the pixel limit.
bool pixelRecordShapeValid(std::int64_t width, std::int64_t height, int bitCount) noexcept;

// A new record with zeroed rows and a black palette; null when the shape is not valid or memory
// runs out. Safe to call where no exception may pass.
std::unique_ptr<PixelRecord> tryMakePixelRecord(std::int64_t width, std::int64_t height, int bitCount) noexcept;

// The same, raising IInvalidParameter for a bad shape and IOutOfMemory when memory runs out.
PixelRecord makePixelRecord(std::int64_t width, std::int64_t height, int bitCount);

// Colour of the pixel at column x of row y (0 = bottom).
PaletteEntry pixelColor(const PixelRecord& record, int x, int y);

// Palette index of a pixel of 8 bits or fewer, and storing one.
int pixelIndex(const PixelRecord& record, int x, int y);
void setPixelIndex(PixelRecord& record, int x, int y, int index);

// Levels of the fixed colour cube that colour reduction and the JPEG reader's fixed map share; the
// colour of levels (r, g, b) is palette entry r x 32 + g x 4 + b, and entries 224 to 255 are grey
// (128, 128, 128).
constexpr int kCubeRedLevels[] = {0, 43, 85, 128, 170, 213, 255};
constexpr int kCubeGreenLevels[] = {0, 36, 73, 109, 146, 182, 219, 255};
constexpr int kCubeBlueLevels[] = {0, 85, 170, 255};
PaletteEntry colorCubeEntry(int index);

// What a reader may use to decode a smaller or fewer-coloured picture: the picture will be fitted
// within width x height (a negative side: no target) and shown with at most wantedBitCount bits
// per pixel (0 or less: no limit).
struct DecodeTarget {
    int width = -1;
    int height = -1;
    int wantedBitCount = -1;
};

// The factor that fits an image of this size to the target: 1.0 without a target or for an empty
// image, else the smaller of the two side ratios, at least 0.00001.
double fitFactor(const DecodeTarget& target, int width, int height);

// The picture as 0x00RRGGBB words, width per row, top row first (the order X and cairo draw in).
std::vector<std::uint32_t> expandToRgb32(const PixelRecord& record);
