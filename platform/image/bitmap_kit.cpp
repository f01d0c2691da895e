/*
 * Turns a bitmap file into a pixel record by handing its bytes to the reader that its extension
 * selects. load reads the whole file, takes the lower-cased extension from the path and calls
 * decode, which can also be given bytes directly. Only the bmp group looks at the contents before
 * choosing a reader; for the other groups the extension alone decides.
 */
#include "platform/image/bitmap_kit.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/base/iexception.hpp"
#include "platform/image/bmp.hpp"
#include "platform/image/ilbm.hpp"
#include "platform/image/image_file.hpp"
#include "platform/image/magick_decoder.hpp"

namespace {

bool oneOf(std::string_view value, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), value) != names.end();
}

}  // namespace

std::string BitmapKit::extensionOf(std::string_view path)
{
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "a.b/c" gives an empty extension, while
    // "a/b.BMP" gives "bmp".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
    std::string extension(path.substr(dot + 1));
    // tolower is undefined for negative values, hence the conversion to unsigned char.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

PixelRecord BitmapKit::decode(std::span<const std::uint8_t> bytes, std::string_view extension)
{
    if (oneOf(extension, {"bmp", "vga", "bga", "rle", "dib", "rl4", "rl8"})) {
        // Bitmaps the platform's reader declines, such as those with 12-byte headers, go to the
        // image library with the format fixed as BMP.
        if (bmpReaderHandles(bytes)) return decodeBmp(bytes);
        return magickDecode(bytes, "BMP");
    }
    if (oneOf(extension, {"iff", "lbm"})) return decodeIlbm(bytes);
    if (extension == "gif") return magickDecode(bytes, "GIF");
    if (extension == "pcx") return magickDecode(bytes, "PCX");
    if (oneOf(extension, {"tif", "tiff"})) return magickDecode(bytes, "TIFF");
    if (oneOf(extension, {"tga", "vst", "afi"})) return magickDecode(bytes, "TGA");
    if (extension == "ppm") return magickDecode(bytes, "PPM");
    if (extension == "xbm") return magickDecode(bytes, "XBM");
    if (oneOf(extension, {"pse", "pseg", "pseg38pp", "pseg3820"}))
        throw IInvalidRequest("There is no reader for page segments.");
    throw IInvalidRequest("The bitmap kit does not read this kind of file.");
}

PixelRecord BitmapKit::load(const IString& path)
{
    auto bytes = readImageFile(path.c_str());
    if (!bytes) throw IAccessError("The bitmap file cannot be read: " + path.str());
    return decode(*bytes, extensionOf(path.view()));
}
