// The load request and the picture holder that every image reader of the slide show writes into,
// with the fitting rule (never enlarging), point-sampling resize and reduction to the fixed colour
// cube.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/istring.hpp"
#include "platform/image/bitmap_info.hpp"
#include "platform/image/pixel_record.hpp"

// One image load. A negative target side means no target; after a load that changed the size the
// target holds the size produced.
struct ImageRequest {
    IString path;
    int targetWidth = -1;
    int targetHeight = -1;
    // Bits per pixel the caller can show; 0 or less: no limit.
    int wantedBitCount = -1;
    // Every mode fits within the target keeping the aspect ratio; the slide show asks for 2.
    std::uint8_t scaleMode = 1;
    int matchOrientation = 0;
    // 1: reduce to the colour cube even when the depth does not ask for it. Cleared once reduced.
    int reduceColors = 0;
};

// A request as the slide show makes it: fitted within width x height keeping the aspect ratio, at
// most bits per pixel.
ImageRequest fitRequest(const IString& path, int width, int height, int bits = 24);

// A finished picture, owned by the caller; null means no picture.
using Picture = std::unique_ptr<PixelRecord>;

class ImageAccessor {
public:
    // A new picture with zeroed rows and a black palette. Raises IInvalidParameter when the size or
    // depth is not a valid picture, IOutOfMemory when memory runs out.
    ImageAccessor(int width, int height, int bits);
    // A holder over a finished record (not null).
    explicit ImageAccessor(Picture record);

    int width() const { return record_->width; }
    int height() const { return record_->height; }
    int bitCount() const { return record_->bitCount; }
    std::size_t rowStride() const { return record_->stride; }
    const PixelRecord& record() const { return *record_; }

    // Start of row y (0 = bottom).
    std::uint8_t* row(int y) { return record_->row(y); }
    // Copies up to one row's bytes to row y and zeroes the rest of it; rows outside are ignored.
    void setRow(const void* bytes, int y, std::size_t length);
    // Copies up to the rows' size to the start of the rows and zeroes the rest.
    void setData(const void* bytes, std::size_t length);
    // Takes count entries (at most 256) into the palette; the entries from count on become black.
    void setPalette(const RGB2* entries, int count);
    // Replaces this record by another one's contents.
    void takeRecord(PixelRecord&& other);

    // Point sampling: column i takes source column floor(i x width / new width), likewise rows.
    void resize(int newWidth, int newHeight);
    // Converts to 8 bits per pixel on the fixed 7 x 8 x 4 colour cube, with error diffusion.
    void reduceTo8Bit();

    // Hands the picture over; the holder is empty afterwards.
    Picture commit() { return std::move(record_); }

private:
    Picture record_;
};

// The request's target and wanted depth, for a reader that reduces while decoding.
DecodeTarget decodeTarget(const ImageRequest& request);

// fitFactor of the request's target.
double imageScaleFactor(const ImageRequest& request, int width, int height);

// Fits the picture to the request (never enlarging; factors of 0.99 or more leave it alone, and no
// side shrinks below 1), then reduces its colours when the wanted depth or the request asks for it.
void applyImageRequest(ImageAccessor& holder, ImageRequest& request);
