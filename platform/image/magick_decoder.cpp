/*
 * Reads image bytes held in memory through GraphicsMagick and converts one image to a pixel
 * record. The functions with external linkage set the library up on first use, directly or through
 * readBlob, so callers need no setup call. readBlob either lists all images without their pixels
 * or decodes a single one, and turns library errors into IAccessError. magickDecode then passes
 * the image to toPixelRecord, which chooses 8 or 24 bits and copies the rows bottom-up.
 */
#include "platform/image/magick_decoder.hpp"

#include <magick/api.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/base/iexception.hpp"
#include "platform/base/log.hpp"

namespace {

void quietHandler(const ExceptionType, const char*, const char*) {}

void initializeMagick()
{
    // Whichever function is called first does the setup; other threads arriving meanwhile wait
    // until it has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        // Without the library's own signal handlers: the program takes its signals itself, and a
        // handler of the library's would print on standard error and end the process its own way.
        ExceptionInfo exception;
        GetExceptionInfo(&exception);
        // A failed setup is only logged, and the limits below are still set.
        if (InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception) != MagickPass)
            platformLog("GraphicsMagick could not be set up: %s",
                        exception.reason ? exception.reason : "no reason given");
        DestroyExceptionInfo(&exception);
        // Failures come back in exception records; nothing is printed.
        SetWarningHandler(quietHandler);
        SetErrorHandler(quietHandler);
        SetMagickResourceLimit(ThreadsResource, 1);
        // With no disk and no mapped files, pixel storage has to fit in the memory limit of 1 <<
        // 30 bytes, so an oversized picture fails instead of spilling to disk.
        SetMagickResourceLimit(DiskResource, 0);
        SetMagickResourceLimit(MapResource, 0);
        SetMagickResourceLimit(MemoryResource, std::int64_t(1) << 30);
        SetMagickResourceLimit(WidthResource, 65535);
        SetMagickResourceLimit(HeightResource, 65535);
    });
    // Outside the once block, so each call applies the value that imagePixelLimit returns at that
    // moment.
    SetMagickResourceLimit(PixelsResource, std::int64_t(imagePixelLimit()));
}

// Frees the whole chain of images, so holding the first one is enough to own them all.
struct ImageListDeleter {
    void operator()(Image* image) const { DestroyImageList(image); }
};
struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
using ImageList = std::unique_ptr<Image, ImageListDeleter>;

ImageList readBlob(std::span<const std::uint8_t> bytes, const std::string& coder, bool ping, int frame)
{
    initializeMagick();
    if (bytes.empty()) throw IAccessError("The image file is empty.");
    std::unique_ptr<ImageInfo, ImageInfoDeleter> info(CloneImageInfo(nullptr));
    if (!info) throw IOutOfMemory("No memory for the image library.");
    std::snprintf(info->magick, sizeof info->magick, "%s", coder.c_str());
    // For the coder "GIF" the file name becomes "GIF:", a prefix without a name, in agreement with
    // the magick field above. With affirm set, the library keeps to that coder.
    std::snprintf(info->filename, sizeof info->filename, "%s:", coder.c_str());
    info->affirm = MagickTrue;
    if (!ping) {
        // Starts at the wanted image and takes one, so the others are not delivered. A ping leaves
        // both fields alone and therefore lists every image.
        info->subimage = static_cast<unsigned long>(frame);
        info->subrange = 1;
    }
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    Image* image = ping ? PingBlob(info.get(), bytes.data(), bytes.size(), &exception)
                        : BlobToImage(info.get(), bytes.data(), bytes.size(), &exception);
    // Takes ownership before anything below can throw, so an image delivered along with an error
    // is freed too.
    ImageList list(image);
    // Warnings fall below ErrorException and are accepted. An error counts as failure even when an
    // image came with it.
    bool failed = !image || exception.severity >= ErrorException;
    // The text belongs to the exception record, so it is copied before the record is destroyed.
    std::string reason = exception.reason ? exception.reason : "The image library could not read the file.";
    DestroyExceptionInfo(&exception);
    if (failed) throw IAccessError(reason);
    return list;
}

PixelRecord toPixelRecord(Image* image)
{
    // An image with a map of 1 to 256 colours keeps its indexes. One with 300 colours would not
    // fit in a byte per pixel and becomes 24 bits.
    bool mapped = image->storage_class == PseudoClass && image->colormap && image->colors > 0 && image->colors <= 256;
    PixelRecord pic = makePixelRecord(std::int64_t(image->columns), std::int64_t(image->rows), mapped ? 8 : 24);
    if (mapped) {
        for (unsigned long i = 0; i < image->colors; ++i) {
            const PixelPacket& c = image->colormap[i];
            pic.palette[i] = {ScaleQuantumToChar(c.red), ScaleQuantumToChar(c.green), ScaleQuantumToChar(c.blue)};
        }
    }
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    for (int line = 0; line < pic.height; ++line) {
        const PixelPacket* pixels = AcquireImagePixels(image, 0, line, image->columns, 1, &exception);
        // The indexes belong to the row acquired just before, so this call must follow
        // AcquireImagePixels for the same line.
        const IndexPacket* indexes = pixels && mapped ? AccessImmutableIndexes(image) : nullptr;
        if (!pixels || (mapped && !indexes)) {
            // The record has no destructor, so it is released by hand before the throw.
            DestroyExceptionInfo(&exception);
            throw IAccessError("The image library could not deliver the pixels.");
        }
        std::uint8_t* out = pic.row(pic.height - 1 - line);
        for (int x = 0; x < pic.width; ++x) {
            if (mapped) {
                // An index beyond the colour map becomes 0, so every pixel refers to a colour that
                // was copied.
                out[x] = static_cast<std::uint8_t>(indexes[x] < image->colors ? indexes[x] : 0);
            } else {
                std::uint8_t* pixel = out + std::size_t(x) * 3;
                // Pixels are stored blue first, whereas the palette entries above are filled red
                // first.
                pixel[0] = ScaleQuantumToChar(pixels[x].blue);
                pixel[1] = ScaleQuantumToChar(pixels[x].green);
                pixel[2] = ScaleQuantumToChar(pixels[x].red);
            }
        }
    }
    DestroyExceptionInfo(&exception);
    return pic;
}

}  // namespace

bool magickDecodesByItself(const std::string& coder)
{
    initializeMagick();
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    const MagickInfo* info = GetMagickInfo(coder.c_str(), &exception);
    DestroyExceptionInfo(&exception);
    // Blob support is required as well as a decoder, because readBlob hands over bytes in memory
    // and not a file.
    return info && info->decoder && info->blob_support;
}

std::vector<MagickFrameSize> magickFrameSizes(std::span<const std::uint8_t> bytes, const std::string& coder)
{
    ImageList list = readBlob(bytes, coder, true, 0);
    std::vector<MagickFrameSize> sizes;
    // Follows the chain from the first image. Sizes beyond the largest int are capped so that they
    // do not turn negative.
    for (Image* image = list.get(); image; image = image->next)
        sizes.push_back({int(std::min<unsigned long>(image->columns, 0x7fffffff)),
                         int(std::min<unsigned long>(image->rows, 0x7fffffff))});
    return sizes;
}

PixelRecord magickDecode(std::span<const std::uint8_t> bytes, const std::string& coder, int frame)
{
    ImageList list = readBlob(bytes, coder, false, frame);
    return toPixelRecord(list.get());
}
