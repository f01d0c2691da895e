/*
 * Loading reads the whole file, then hands its bytes to the in-memory path, where the extension's
 * table row picks the reader.
 */
#include "platform/image/bitmap_kit.hpp"

#include <string>

#include "platform/base/iexception.hpp"
#include "platform/image/image_file.hpp"
#include "platform/image/image_formats.hpp"
#include "platform/image/magick_decoder.hpp"

PixelRecord BitmapKit::decode(std::span<const std::uint8_t> bytes, std::string_view extension)
{
    const ImageFormat* format = findImageFormat(extension);
    if (!format || format->type != imageTypeBitmapKit)
        throw IInvalidRequest("The bitmap kit does not read this kind of file.");
    // Bytes that claims turns down fall through to the row's coder.
    if (format->decode && (!format->claims || format->claims(bytes))) return format->decode(bytes);
    if (!format->coder.empty()) return magickDecode(bytes, std::string(format->coder));
    // A row without a coder also ends here when claims refuses the bytes.
    throw IInvalidRequest("There is no reader for ." + std::string(extension) + " files.");
}

PixelRecord BitmapKit::load(const IString& path)
{
    auto bytes = readImageFile(path.c_str());
    // Checked before the extension, so an unreadable file of an unsupported kind raises
    // IAccessError, not IInvalidRequest.
    if (!bytes) throw IAccessError("The bitmap file cannot be read: " + path.str());
    return decode(*bytes, imageExtension(path.view()));
}
