// The JPEG reader on arbitrary bytes, handed to libjpeg as an open file; both colour paths and a
// scaled decode are driven.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/image/jpeg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setImagePixelLimit(std::uint64_t(1) << 18);
    if (size == 0) return 0;
    // The first byte picks the target; the rest is the stream.
    DecodeTarget target;
    target.wantedBitCount = data[0] & 1 ? 8 : 24;
    target.width = data[0] & 2 ? 50 : -1;
    target.height = target.width;
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb");
    if (!file) return 0;
    (void)decodeJpeg(file, target, "fuzz.jpg");
    std::fclose(file);
    return 0;
}
