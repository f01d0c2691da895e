/*
 * Holds one picture while it is loaded and fits it to a request. Readers fill the rows and
 * palette, then applyImageRequest shrinks the picture and, where needed, maps it to the colour
 * cube, writing the new size and the cleared flag back into the request. Resizing and reducing
 * build a second record and put it in place last, so an exception midway leaves the old picture
 * intact. After commit there is no record, and methods that use it must not be called.
 */
#include "slideshow/image_accessor.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/iexception.hpp"

namespace {

// Adding 127 before dividing rounds to the nearest level: with 4 levels, 127 gives 508 / 255 = 1
// and 128 gives 511 / 255 = 2.
int nearestLevel(int value, int levels) { return (value * (levels - 1) + 127) / 255; }

}  // namespace

ImageRequest fitRequest(const IString& path, int width, int height, int bits)
{
    ImageRequest request;
    request.path = path;
    request.targetWidth = width;
    request.targetHeight = height;
    request.wantedBitCount = bits;
    request.scaleMode = 2;
    return request;
}

ImageAccessor::ImageAccessor(int width, int height, int bits)
    : record_(std::make_unique<PixelRecord>(makePixelRecord(width, height, bits)))
{
}

ImageAccessor::ImageAccessor(Picture record) : record_(std::move(record))
{
    // The other methods dereference the record without a check, so null is refused here.
    if (!record_) throw IInvalidParameter("A picture holder needs a picture.");
}

void ImageAccessor::setRow(const void* bytes, int y, std::size_t length)
{
    if (y < 0 || y >= height()) return;
    std::size_t count = std::min(length, rowStride());
    std::memcpy(row(y), bytes, count);
    std::memset(row(y) + count, 0, rowStride() - count);
}

void ImageAccessor::setData(const void* bytes, std::size_t length)
{
    // One straight copy across row boundaries: the source must have this record's stride.
    std::vector<std::uint8_t>& rows = record_->rows;
    std::size_t count = std::min(length, rows.size());
    std::memcpy(rows.data(), bytes, count);
    std::fill(rows.begin() + std::ptrdiff_t(count), rows.end(), 0);
}

void ImageAccessor::setPalette(const RGB2* entries, int count)
{
    // A negative count becomes 0, which turns the whole palette black.
    count = std::clamp(count, 0, kPaletteEntries);
    for (int i = 0; i < kPaletteEntries; ++i)
        record_->palette[i] =
            i < count ? PaletteEntry{entries[i].bRed, entries[i].bGreen, entries[i].bBlue} : PaletteEntry{};
}

void ImageAccessor::takeRecord(PixelRecord&& other) { *record_ = std::move(other); }

void ImageAccessor::resize(int newWidth, int newHeight)
{
    const PixelRecord& src = *record_;
    auto out = std::make_unique<PixelRecord>(makePixelRecord(newWidth, newHeight, src.bitCount));
    out->palette = src.palette;
    std::vector<int> columns(static_cast<std::size_t>(newWidth));
    // The 64-bit product cannot overflow. Going from 5 columns to 2 takes source columns 0 and 2.
    for (int i = 0; i < newWidth; ++i) columns[std::size_t(i)] = int(std::int64_t(i) * src.width / newWidth);
    for (int j = 0; j < newHeight; ++j) {
        int sy = int(std::int64_t(j) * src.height / newHeight);
        const std::uint8_t* from = src.row(sy);
        std::uint8_t* to = out->row(j);
        for (int i = 0; i < newWidth; ++i) {
            int sx = columns[std::size_t(i)];
            if (src.bitCount == 24)
                std::memcpy(to + 3 * std::size_t(i), from + 3 * std::size_t(sx), 3);
            else if (src.bitCount == 8)
                to[i] = from[sx];
            else
                setPixelIndex(*out, i, j, pixelIndex(src, sx, sy));
        }
    }
    record_ = std::move(out);
}

void ImageAccessor::reduceTo8Bit()
{
    const PixelRecord& src = *record_;
    auto out = std::make_unique<PixelRecord>(makePixelRecord(src.width, src.height, 8));
    for (int i = 0; i < kPaletteEntries; ++i) out->palette[std::size_t(i)] = colorCubeEntry(i);

    // Floyd-Steinberg, top row first; each error row holds red, green, blue per pixel with a
    // margin of one pixel on either side.
    const std::size_t span = (std::size_t(src.width) + 2) * 3;
    // Index 0 is the left margin, so pixel x has its errors at (x + 1) * 3; the margins take what
    // the edge pixels spread outwards without a bounds test.
    std::vector<int> here(span, 0), below(span, 0);
    for (int y = src.height - 1; y >= 0; --y) {
        std::fill(below.begin(), below.end(), 0);
        std::uint8_t* to = out->row(y);
        for (int x = 0; x < src.width; ++x) {
            PaletteEntry c = pixelColor(src, x, y);
            int* e = &here[(std::size_t(x) + 1) * 3];
            int want[3] = {std::clamp(c.red + e[0], 0, 255), std::clamp(c.green + e[1], 0, 255),
                           std::clamp(c.blue + e[2], 0, 255)};
            int r = nearestLevel(want[0], 7), g = nearestLevel(want[1], 8), b = nearestLevel(want[2], 4);
            // Red counts in steps of 32, green in 4, blue in 1, so the highest index is 6 * 32 + 7
            // * 4 + 3 = 223.
            to[x] = std::uint8_t(r * 32 + g * 4 + b);
            int got[3] = {kCubeRedLevels[r], kCubeGreenLevels[g], kCubeBlueLevels[b]};
            for (int k = 0; k < 3; ++k) {
                int error = want[k] - got[k];
                // Each share is truncated towards zero: an error of 10 passes on 4, 1, 3 and 0,
                // and the remaining 2 are dropped.
                e[3 + k] += error * 7 / 16;
                below[(std::size_t(x)) * 3 + std::size_t(k)] += error * 3 / 16;
                below[(std::size_t(x) + 1) * 3 + std::size_t(k)] += error * 5 / 16;
                below[(std::size_t(x) + 2) * 3 + std::size_t(k)] += error / 16;
            }
        }
        // The errors gathered for the next row become current; the old ones are cleared at the top
        // of the loop.
        std::swap(here, below);
    }
    record_ = std::move(out);
}

DecodeTarget decodeTarget(const ImageRequest& request)
{
    return {request.targetWidth, request.targetHeight, request.wantedBitCount};
}

double imageScaleFactor(const ImageRequest& request, int width, int height)
{
    return fitFactor(decodeTarget(request), width, height);
}

void applyImageRequest(ImageAccessor& holder, ImageRequest& request)
{
    double factor = std::min(1.0, imageScaleFactor(request, holder.width(), holder.height()));
    if (factor < 0.99) {
        // The 0.1 keeps a product such as 79.9999 from being cut to 79, while 79.5 still gives 79.
        int newWidth = std::max(1, int(holder.width() * factor + 0.1));
        int newHeight = std::max(1, int(holder.height() * factor + 0.1));
        holder.resize(newWidth, newHeight);
        request.targetWidth = newWidth;
        request.targetHeight = newHeight;
    }
    bool tooDeep = request.wantedBitCount > 0 && request.wantedBitCount < holder.bitCount();
    // Reduction follows the resize, so the errors are spread over the final pixels instead of
    // being sampled apart afterwards.
    if (tooDeep || request.reduceColors != 0) {
        request.reduceColors = 0;
        holder.reduceTo8Bit();
    }
}
