// Version-2 PICT files holding one 8-bit packed pixel rectangle. Large pictures are reduced while
// decoding: each output pixel keeps one source pixel of its d x d block. A file that ends early
// gives the rows decoded up to there. Errors ("<< PICT ERROR ... >>") and rows beyond the frame
// ("<< PICT Output Error ... >>") give no picture (null) and are said through the one log, once per
// file.
#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "platform/image/pixel_record.hpp"

// Writes "<< PICT ERROR : Failed attempt to open PICT file <path> >>" when it cannot be read.
std::unique_ptr<PixelRecord> decodePictFile(const char* path, const DecodeTarget& target);
// name is the file that messages name.
std::unique_ptr<PixelRecord> decodePict(std::span<const std::uint8_t> bytes, const DecodeTarget& target,
                                        const char* name);
