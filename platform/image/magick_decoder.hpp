// Decoding through GraphicsMagick, always with the coder named explicitly: the library never
// guesses a format from the bytes, so it never hands a file to an outside program. Only the
// library's own raster decoders are used.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/pixel_record.hpp"

struct MagickFormat {
    std::string coder;      // the library's name for it, such as "PNG"
    std::string extension;  // its usual file extension, lower case, without the dot
};

// The raster formats that the installed library decodes by itself, in a fixed order.
const std::vector<MagickFormat>& magickRasterFormats();

// The coder of those formats whose usual extension this is (lower case, no dot), or empty.
std::string magickCoderForExtension(std::string_view extension);

struct MagickFrameSize {
    int width = 0;
    int height = 0;
};

// Sizes of every image in the bytes, without decoding their pixels. Raises IException on failure.
std::vector<MagickFrameSize> magickFrameSizes(std::span<const std::uint8_t> bytes, const std::string& coder);

// One image of the bytes as a pixel record: 8 bits with a palette when the image has at most 256
// colours in a colour map, else 24 bits. Raises IException on failure.
PixelRecord magickDecode(std::span<const std::uint8_t> bytes, const std::string& coder, int frame = 0);
