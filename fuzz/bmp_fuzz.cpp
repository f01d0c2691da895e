// The platform's bitmap reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/iexception.hpp"
#include "platform/image/bmp.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // 1 << 18 is 262144 pixels, for example 512 x 512, which keeps the pictures decoded from tiny
    // inputs small.
    setImagePixelLimit(std::uint64_t(1) << 18);
    try {
        PixelRecord pic = decodeBmp(std::span(data, size));
        (void)expandToRgb32(pic);
    } catch (const IException&) {
    }
    return 0;
}
