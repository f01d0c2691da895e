// Version-2 PICT files holding one 8-bit packed pixel rectangle. Large pictures are reduced while
// decoding: each output pixel keeps one source pixel of its d x d block. A file that ends early
// gives the rows decoded up to there. Errors are written as "<< PICT ERROR ... >>" lines on the
// standard error stream, rows beyond the frame as "<< PICT Output Error ... >>" on the standard
// output stream; each gives no picture.
#pragma once
#include <cstdint>
#include <span>

#include "slideshow/image_accessor.hpp"

Picture readPictFile(ImageRequest& request);
Picture decodePict(std::span<const std::uint8_t> bytes, ImageRequest& request);
