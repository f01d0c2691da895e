#include "slideshow/image_loader.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/iexception.hpp"
#include "platform/base/log.hpp"
#include "platform/image/bitmap_kit.hpp"
#include "platform/image/bmp.hpp"
#include "platform/image/icon.hpp"
#include "platform/image/image_file.hpp"
#include "platform/image/jpeg.hpp"
#include "platform/image/mmio.hpp"
#include "platform/image/pict.hpp"

namespace {

// A reader's record fitted to the request; none when there is no record or fitting raises.
Picture fitted(ImageRequest& request, Picture record)
{
    if (!record) return nullptr;
    try {
        ImageAccessor holder(std::move(record));
        applyImageRequest(holder, request);
        return holder.commit();
    } catch (const IException&) {
        return nullptr;
    }
}

// The same for a reader that raises when it cannot decode.
template <typename Decode>
Picture decoded(ImageRequest& request, Decode decode)
{
    try {
        return fitted(request, std::make_unique<PixelRecord>(decode()));
    } catch (const IException&) {
        return nullptr;
    }
}

// A JPEG picture mapped to the fixed colour map needs no reduction of its own.
Picture fittedJpeg(ImageRequest& request, Picture record)
{
    if (record && jpegQuantises(decodeTarget(request))) request.reduceColors = 0;
    return fitted(request, std::move(record));
}

struct MmioCloser {
    void operator()(MmioFile* file) const { mmioClose(file, 0); }
};
using MmioHandle = std::unique_ptr<MmioFile, MmioCloser>;

// Selects image index and reads its header; false when the header is not the translated one.
bool selectImage(HMMIO file, LONG index, MMIMAGEHEADER& header)
{
    mmioSendMessage(file, MMIOM_SETIMAGE, index, 0);
    LONG length = 0;
    if (mmioQueryHeaderLength(file, &length, 0, 0) != MMIO_SUCCESS || length != LONG(sizeof header)) return false;
    LONG read = 0;
    return mmioGetHeader(file, &header, length, &read, 0, 0) == MMIO_SUCCESS;
}

// The multimedia list, asked of the system once per process.
const IString& multimediaExtensions()
{
    static const IString list = [] {
        IString extensions;
        mmioImageExtensions(extensions);
        return extensions;
    }();
    return list;
}

}  // namespace

void mmioImageExtensions(IString& list)
{
    // Cleared first, so the early returns below leave an empty list and not the caller's old text.
    list = IString();
    MMFORMATINFO pattern{};
    pattern.ulStructLen = sizeof pattern;
    pattern.ulMediaType = MMIO_MEDIATYPE_IMAGE;
    LONG count = 0;
    if (mmioQueryFormatCount(&pattern, &count, 0, 0) != MMIO_SUCCESS || count <= 0) return;
    std::vector<MMFORMATINFO> formats(static_cast<std::size_t>(count));
    LONG read = 0;
    if (mmioGetFormats(&pattern, count, formats.data(), &read, 0, 0) != MMIO_SUCCESS || read != count) return;
    std::string text;
    for (const MMFORMATINFO& format : formats) {
        // The length is bounded by the array size, so an extension that fills its array without a
        // closing zero is still read correctly.
        std::string extension(format.szDefaultFormatExt,
                              strnlen(format.szDefaultFormatExt, sizeof format.szDefaultFormatExt));
        if (extension.empty()) continue;
        for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
        // Whole entries are compared, so "tif" is added after "tiff".
        if ((text + " ").find(" ." + extension + " ") == std::string::npos) text += " ." + extension;
    }
    list = IString(text + " ");
}

int identifyImageFile(const IString& path)
{
    const std::string extension = imageExtension(path.view());
    const ImageFormat* format = findImageFormat(extension);
    // The bitmap kit and JPEG go before the multimedia formats, the other types after them.
    if (format && (format->type == imageTypeBitmapKit || format->type == imageTypeJpeg)) return format->type;
    if (!extension.empty() && multimediaExtensions().str().find(" ." + extension + " ") != std::string::npos)
        return imageTypeMultimedia;
    return format ? format->type : imageTypeNone;
}

bool checkImagePath(const IString& path) { return isReadableRegularFile(path.c_str()); }

Picture readMmioImage(ImageRequest& request)
{
    MMIOINFO info{};
    info.ulTranslate = MMIO_TRANSLATEHEADER | MMIO_TRANSLATEDATA;
    MmioHandle file(mmioOpen(request.path.c_str(), &info, MMIO_READ | MMIO_DENYWRITE));
    if (!file) return nullptr;

    LONG count = 0;
    if (mmioSendMessage(file.get(), MMIOM_QUERYIMAGECOUNT, reinterpret_cast<std::intptr_t>(&count), 0) != 0) count = 1;
    auto header = std::make_unique<MMIMAGEHEADER>();
    LONG best = 0;
    long smallest = 1000000;
    for (LONG i = 0; i < count; ++i) {
        if (!selectImage(file.get(), i, *header)) return nullptr;
        const BITMAPINFOHEADER2& bmp = header->mmXDIBHeader.BMPInfoHeader2;
        // Images larger than the target are passed over (a negative target is no limit).
        if (bmp.cx > ULONG(request.targetWidth) || bmp.cy > ULONG(request.targetHeight)) continue;
        long distance =
            std::labs(long(request.targetHeight) - long(bmp.cy)) + std::labs(long(request.targetWidth) - long(bmp.cx));
        if (distance == 0) {
            best = i;
            break;
        }
        if (distance < smallest) {
            best = i;
            smallest = distance;
        }
    }
    if (!selectImage(file.get(), best, *header)) return nullptr;
    const BITMAPINFOHEADER2& bmp = header->mmXDIBHeader.BMPInfoHeader2;
    try {
        ImageAccessor holder(int(std::min<ULONG>(bmp.cx, 0x7fffffff)), int(std::min<ULONG>(bmp.cy, 0x7fffffff)),
                             bmp.cBitCount);
        holder.setPalette(header->bmiColors, 256);
        const std::size_t bytes = holder.rowStride() * std::size_t(holder.height());
        if (bytes > std::size_t(0x7fffffff)) return nullptr;
        // A read that delivers fewer bytes leaves the rows it did not fill 0; a failed one gives none.
        if (mmioRead(file.get(), reinterpret_cast<char*>(holder.row(0)), LONG(bytes)) < 0) return nullptr;
        file.reset();
        applyImageRequest(holder, request);
        return holder.commit();
    } catch (const IException&) {
        return nullptr;
    }
}

Picture readRle4Bitmap(ImageRequest& request)
{
    auto bytes = readImageFile(request.path.c_str());
    if (!bytes) return nullptr;
    auto info = readBmpInfo(*bytes);
    if (!info || info->fileHeaderSize != 78 || info->compression != bmpRle4 || info->bitCount != 4) return nullptr;
    return decoded(request, [&] { return decodeBmp(*bytes); });
}

Picture readBitmapKitImage(ImageRequest& request)
{
    return decoded(request, [&] { return BitmapKit::load(request.path); });
}

Picture readIconFile(ImageRequest& request)
{
    auto bytes = readImageFile(request.path.c_str());
    if (!bytes) return nullptr;
    return decoded(request, [&] { return decodeIcon(*bytes); });
}

Picture readJpegFile(ImageRequest& request)
{
    return fittedJpeg(request, decodeJpegFile(request.path.c_str(), decodeTarget(request)));
}

Picture extractEmbeddedJpeg(ImageRequest& request)
{
    return fittedJpeg(request, decodeEmbeddedJpeg(request.path.c_str(), decodeTarget(request)));
}

Picture readPictFile(ImageRequest& request)
{
    return fitted(request, decodePictFile(request.path.c_str(), decodeTarget(request)));
}

Picture loadImage(ImageRequest& request)
{
    try {
        switch (identifyImageFile(request.path)) {
        case imageTypeMultimedia: return readMmioImage(request);
        case imageTypeBitmapKit:
            if (Picture picture = readRle4Bitmap(request)) return picture;
            return readBitmapKitImage(request);
        case imageTypeJpeg: return readJpegFile(request);
        case imageTypePict: return readPictFile(request);
        case imageTypeIcon: return readIconFile(request);
        case imageTypeEmbeddedJpeg: return extractEmbeddedJpeg(request);
        default: return nullptr;
        }
    } catch (const IException& e) {
        // Damaged input, the readers' way of saying "no picture": said once per file, as the
        // readers' own lines are, since the slide show may try the file on every tick.
        platformLogOnceFor(request.path.c_str(), "%s: %s", request.path.c_str(), e.what());
        return nullptr;
    } catch (const std::exception& e) {
        // Out of memory, say: not the file's fault, so it is said.
        platformLog("%s: cannot be loaded: %s", request.path.c_str(), e.what());
        return nullptr;
    }
}
