// The PICT reader on arbitrary bytes, with and without a target that makes it reduce.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/image/pict.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setImagePixelLimit(std::uint64_t(1) << 18);
    for (int side : {-1, 37}) {
        DecodeTarget target;
        target.width = side;
        target.height = side;
        target.wantedBitCount = 8;
        (void)decodePict(std::span(data, size), target, "fuzz.pict");
    }
    return 0;
}
