// The class library's bitmap kit: loads a bitmap file into a pixel record, the format chosen by
// the file name's extension. GIF, Windows and OS/2 1.x bitmaps, PCX, TIFF, Targa (".vst" and ".afi"
// are Targa files too), PPM and XBM are decoded by GraphicsMagick; OS/2 2.0 bitmaps (and Windows
// bitmaps of the same layout) by the platform's own bitmap reader, IFF/ILBM by its own reader.
// Page segments (".pse", ".pseg", ".pseg38pp", ".pseg3820") have no reader. Every failure raises
// an exception of the IException family.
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
    // The lower-cased extension of a path (after its last dot, if that dot is in the last name).
    static std::string extensionOf(std::string_view path);
};
