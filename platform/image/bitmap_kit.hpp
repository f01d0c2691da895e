// The class library's bitmap kit: loads a bitmap file into a pixel record, the format chosen by
// the file name's extension through the image formats table (its rows of the bitmap kit's type):
// GIF, Windows and OS/2 1.x bitmaps, PCX, TIFF, Targa, PPM and XBM through GraphicsMagick, OS/2
// 2.0 bitmaps and IFF/ILBM through our own readers; page segments have no reader. Every failure
// raises an exception of the IException family.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/istring.hpp"
#include "platform/image/pixel_record.hpp"

class BitmapKit {
public:
    static PixelRecord load(const IString& path);
    // The same for bytes already in memory; extension in lower case, without the dot.
    static PixelRecord decode(std::span<const std::uint8_t> bytes, std::string_view extension);
};
