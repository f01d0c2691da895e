/*
 * Reads one image of a file through the multimedia I/O procedures, with header and pixels
 * translated by them. A first pass over the image headers finds the best size; that image is then
 * selected again and its rows are read straight into an ImageAccessor, which fits them to the
 * request.
 */
#include "slideshow/mmio_loader.hpp"

#include <cstdlib>
#include <memory>

#include "platform/base/iexception.hpp"
#include "platform/image/mmio.hpp"

namespace {

struct MmioCloser {
    void operator()(MmioFile* file) const { mmioClose(file, 0); }
};
using MmioHandle = std::unique_ptr<MmioFile, MmioCloser>;

// Selects image index and reads its header; false when the header is not the translated one.
bool selectImage(HMMIO file, LONG index, MMIMAGEHEADER& header)
{
    mmioSendMessage(file, MMIOM_SETIMAGE, index, 0);
    LONG length = 0;
    // The length must match the struct exactly, so that mmioGetHeader fills all of it and nothing
    // beyond.
    if (mmioQueryHeaderLength(file, &length, 0, 0) != MMIO_SUCCESS || length != LONG(sizeof header)) return false;
    LONG read = 0;
    return mmioGetHeader(file, &header, length, &read, 0, 0) == MMIO_SUCCESS;
}

}  // namespace

Picture readMmioImage(ImageRequest& request)
{
    MMIOINFO info{};
    info.ulTranslate = MMIO_TRANSLATEHEADER | MMIO_TRANSLATEDATA;
    MmioHandle file(mmioOpen(request.path.c_str(), &info, MMIO_READ | MMIO_DENYWRITE));
    if (!file) return nullptr;

    LONG count = 0;
    // When the count query is not answered, the file is taken to hold one image.
    if (mmioSendMessage(file.get(), MMIOM_QUERYIMAGECOUNT, reinterpret_cast<std::intptr_t>(&count), 0) != 0) count = 1;
    auto header = std::make_unique<MMIMAGEHEADER>();
    LONG best = 0;
    long smallest = 1000000;
    for (LONG i = 0; i < count; ++i) {
        if (!selectImage(file.get(), i, *header)) return nullptr;
        const BITMAPINFOHEADER2& bmp = header->mmXDIBHeader.BMPInfoHeader2;
        // Images larger than the target are passed over (a negative target is no limit).
        if (bmp.cx > ULONG(request.targetWidth) || bmp.cy > ULONG(request.targetHeight)) continue;
        // For a target of 800 x 600, an image of 640 x 480 is 280 away and one of 320 x 200 is
        // 880. Ties keep the earlier image; if none fits, best stays 0 and the first image is
        // used.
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
    // The search may have left another image selected and its header in place, so the chosen one
    // is selected anew.
    if (!selectImage(file.get(), best, *header)) return nullptr;
    const BITMAPINFOHEADER2& bmp = header->mmXDIBHeader.BMPInfoHeader2;
    try {
        ImageAccessor holder(int(std::min<ULONG>(bmp.cx, 0x7fffffff)), int(std::min<ULONG>(bmp.cy, 0x7fffffff)),
                             bmp.cBitCount);
        holder.setPalette(header->bmiColors, 256);
        const std::size_t bytes = holder.rowStride() * std::size_t(holder.height());
        // mmioRead takes its length as a LONG, so a larger picture is refused before the cast.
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
