// The PICT reader on arbitrary bytes, with and without a target that makes it reduce.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "slideshow/pict_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setImagePixelLimit(std::uint64_t(1) << 18);
    for (int target : {-1, 37}) {
        ImageRequest request;
        request.targetWidth = target;
        request.targetHeight = target;
        request.wantedBitCount = 8;
        request.scaleMode = 2;
        (void)decodePict(std::span(data, size), request);
    }
    return 0;
}
