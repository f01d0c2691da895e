// IFF pictures: "FORM" files of type "ILBM" (interleaved bit planes: 1 to 8 planes with a colour
// map, extra half-bright, hold-and-modify, 24 planes) and "PBM " (one byte per pixel), uncompressed
// or ByteRun1-packed. Bytes in, a pixel record out; damaged data raises an IException.
#pragma once
#include <cstdint>
#include <span>

#include "platform/image/pixel_record.hpp"

PixelRecord decodeIlbm(std::span<const std::uint8_t> file);
