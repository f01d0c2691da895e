// The image library's decoders behind the bitmap kit and the multimedia procedures, each with its
// coder named, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/base/iexception.hpp"
#include "platform/image/bitmap_kit.hpp"
#include "platform/image/image_formats.hpp"
#include "platform/image/magick_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setImagePixelLimit(std::uint64_t(1) << 18);
    if (size == 0) return 0;
    static const char* const extensions[] = {"gif", "bmp", "pcx", "tif", "tga", "ppm", "xbm", "png", "xpm", "sgi"};
    const char* extension = extensions[data[0] % std::size(extensions)];
    std::span bytes(data + 1, size - 1);
    try {
        std::string coder = multimediaCoder(extension);
        if (!coder.empty() && data[0] >= 128) {
            for (const MagickFrameSize& frame : magickFrameSizes(bytes, coder)) (void)frame;
        } else {
            (void)BitmapKit::decode(bytes, extension);
        }
    } catch (const IException&) {
    }
    return 0;
}
