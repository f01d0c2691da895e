// JPEG pictures through libjpeg: shrunk by 1/2, 1/4 or 1/8 while decoding when the picture will be
// shown much smaller, mapped to a fixed 256-colour map when 1 to 8 bits are wanted, then fitted to
// the request. ".snx" files carry a JFIF stream somewhere in their first 16 KiB; it is decoded in
// place from the same open file.
#pragma once
#include <array>
#include <cstdio>

#include "platform/image/bitmap_info.hpp"
#include "slideshow/image_accessor.hpp"

// Writes "can't open <path>" when the file cannot be opened; libjpeg writes its own messages.
Picture readJpegFile(ImageRequest& request);
Picture extractEmbeddedJpeg(ImageRequest& request);

// Decodes the JPEG stream that starts at the file's present position; the file stays open.
Picture readJpegStream(std::FILE* file, ImageRequest& request);

// The scale libjpeg decodes at is 1 / this: the largest power of two below 1 / the fitting factor,
// at most 8, so the decoded picture is never smaller than the target on its limiting side.
int jpegScaleDenominator(const ImageRequest& request, unsigned width, unsigned height);

// The colours libjpeg maps to when it quantises (blue, green, red, 0): the 7 x 8 x 4 cube without
// (128, 0, 170) and (128, 146, 0), then (128, 128, 0), (128, 0, 128) and 32 greys.
const std::array<RGB2, 256>& jpegFixedColormap();

// Message codes added to libjpeg's table.
constexpr int kJpegFirstAddonMessage = 1000;
constexpr int kJpegLastAddonMessage = 1043;
constexpr int kJpegBadOutputColorSpace = 1005;
// Memory libjpeg may use for whole-image buffers (progressive and multi-scan files).
constexpr long kJpegMemoryLimit = 512L << 20;
