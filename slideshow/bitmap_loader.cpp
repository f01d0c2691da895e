/*
 * Runs one of the platform's decoders over a picture file and passes its record through one shared
 * helper, which shrinks it and reduces its colours as the request asks. A file that cannot be read
 * and a decoder that raises IException both end as a null picture.
 */
#include "slideshow/bitmap_loader.hpp"

#include "platform/base/iexception.hpp"
#include "platform/image/bitmap_kit.hpp"
#include "platform/image/bmp.hpp"
#include "platform/image/icon.hpp"
#include "platform/image/image_file.hpp"

namespace {

// A record from one of the platform's decoders, fitted to the request; none when decoding raises.
template <typename Decode>
Picture fitted(ImageRequest& request, Decode decode)
{
    try {
        // The size and depth here only fill the holder until takeRecord replaces the whole record.
        ImageAccessor holder(2, 2, 1);
        holder.takeRecord(decode());
        applyImageRequest(holder, request);
        return holder.commit();
    } catch (const IException&) {
        return nullptr;
    }
}

}  // namespace

Picture readRle4Bitmap(ImageRequest& request)
{
    auto bytes = readImageFile(request.path.c_str());
    if (!bytes) return nullptr;
    auto info = readBmpInfo(*bytes);
    if (!info || info->fileHeaderSize != 78 || info->compression != bmpRle4 || info->bitCount != 4) return nullptr;
    return fitted(request, [&] { return decodeBmp(*bytes); });
}

Picture readBitmapKitImage(ImageRequest& request)
{
    return fitted(request, [&] { return BitmapKit::load(request.path); });
}

Picture readIconFile(ImageRequest& request)
{
    auto bytes = readImageFile(request.path.c_str());
    if (!bytes) return nullptr;
    return fitted(request, [&] { return decodeIcon(*bytes); });
}
