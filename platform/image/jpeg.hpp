// JPEG pictures through libjpeg: shrunk by 1/2, 1/4 or 1/8 while decoding when the picture will be
// shown much smaller than its size, mapped to a fixed 256-colour map when 1 to 8 bits are wanted.
// ".snx" files carry a JFIF stream somewhere in their first 16 KiB; it is decoded in place from the
// same open file. libjpeg's messages go through the one log, naming the file, once per file. No
// picture is null.
#pragma once
#include <array>
#include <cstdio>
#include <memory>

#include "platform/image/bitmap_info.hpp"
#include "platform/image/pixel_record.hpp"

// Writes "can't open <path>" when the file cannot be opened.
std::unique_ptr<PixelRecord> decodeJpegFile(const char* path, const DecodeTarget& target);
// The JFIF stream inside a ".snx" file.
std::unique_ptr<PixelRecord> decodeEmbeddedJpeg(const char* path, const DecodeTarget& target);

// Decodes the JPEG stream that starts at the file's present position; the file stays open. name
// is the file that messages name.
std::unique_ptr<PixelRecord> decodeJpeg(std::FILE* file, const DecodeTarget& target, const char* name);

// True when the picture comes out mapped to the fixed colour map: 1 to 8 bits are wanted.
bool jpegQuantises(const DecodeTarget& target);

// The scale libjpeg decodes at is 1 / this: the largest power of two below 1 / the fitting factor,
// at most 8, so the decoded picture is never smaller than the target on its limiting side.
int jpegScaleDenominator(const DecodeTarget& target, unsigned width, unsigned height);

// The colours libjpeg maps to when it quantises (blue, green, red, 0): the 7 x 8 x 4 cube without
// (128, 0, 170) and (128, 146, 0), then (128, 128, 0), (128, 0, 128) and 32 greys.
const std::array<RGB2, 256>& jpegFixedColormap();

// Message codes added to libjpeg's table.
constexpr int kJpegFirstAddonMessage = 1000;
constexpr int kJpegLastAddonMessage = 1043;
constexpr int kJpegBadOutputColorSpace = 1005;
// Memory libjpeg may use for whole-image buffers (progressive and multi-scan files).
constexpr long kJpegMemoryLimit = 512L << 20;
