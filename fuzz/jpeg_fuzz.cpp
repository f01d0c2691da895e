// The JPEG loader on arbitrary bytes, handed to libjpeg as an open file; both colour paths and a
// scaled decode are driven.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "slideshow/jpeg_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setImagePixelLimit(std::uint64_t(1) << 18);
    if (size == 0) return 0;
    // The first byte picks the request; the rest is the stream.
    ImageRequest request;
    request.wantedBitCount = data[0] & 1 ? 8 : 24;
    request.targetWidth = data[0] & 2 ? 50 : -1;
    request.targetHeight = request.targetWidth;
    request.scaleMode = 2;
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb");
    if (!file) return 0;
    (void)readJpegStream(file, request);
    std::fclose(file);
    return 0;
}
