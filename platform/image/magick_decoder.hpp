// Decoding through GraphicsMagick, always with the coder named explicitly: the library never
// guesses a format from the bytes, so it never hands a file to an outside program. Only the
// library's own raster decoders are used.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image/pixel_record.hpp"

// True when the installed library has a decoder of its own for the coder (the image formats
// table names the coders and their extensions).
bool magickDecodesByItself(const std::string& coder);

struct MagickFrameSize {
    int width = 0;
    int height = 0;
};

// Sizes of every image in the bytes, without decoding their pixels. Raises IException on failure.
std::vector<MagickFrameSize> magickFrameSizes(std::span<const std::uint8_t> bytes, const std::string& coder);

// One image of the bytes as a pixel record: 8 bits with a palette when the image has at most 256
// colours in a colour map, else 24 bits. Raises IException on failure.
PixelRecord magickDecode(std::span<const std::uint8_t> bytes, const std::string& coder, int frame = 0);
