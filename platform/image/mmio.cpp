/*
 * Offers image files through open, query, read and close calls that report failure by return
 * value. mmioOpen picks the coder from the file name, reads the whole file and lists its image
 * sizes, but decodes no pixels. The first request for a header or for data decodes the current
 * image, and the result is kept until another image is chosen. The header and the data come from
 * that same record, and reading advances a position that choosing an image sets back to the start.
 */
#include "platform/image/mmio.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/iexception.hpp"
#include "platform/image/image_file.hpp"
#include "platform/image/image_formats.hpp"
#include "platform/image/magick_decoder.hpp"

// The state behind an open handle. After mmioOpen, frames is not empty and current is a valid
// index into it.
struct MmioFile {
    // Kept for as long as the handle is open, because each newly chosen image is decoded from
    // these bytes.
    std::vector<std::uint8_t> bytes;
    std::string coder;
    std::vector<MagickFrameSize> frames;
    int current = 0;
    std::optional<PixelRecord> decoded;  // the current image, once its header or data was asked for
    // Offset in bytes into the rows of the decoded image, not into the file.
    std::size_t readPosition = 0;
};

namespace {

// A failure is not remembered, so the next request tries again. Only IException becomes false;
// other exceptions pass through.
bool decodeCurrent(MmioFile& file)
{
    if (file.decoded) return true;
    try {
        file.decoded = magickDecode(file.bytes, file.coder, file.current);
        return true;
    } catch (const IException&) {
        return false;
    }
}

}  // namespace

ULONG mmioQueryFormatCount(const MMFORMATINFO* pattern, LONG* count, ULONG, ULONG)
{
    if (!pattern || !count) return MMIO_ERROR;
    *count = pattern->ulMediaType == MMIO_MEDIATYPE_IMAGE ? LONG(installedMultimediaFormats().size()) : 0;
    return MMIO_SUCCESS;
}

ULONG mmioGetFormats(const MMFORMATINFO* pattern, LONG wanted, MMFORMATINFO* formats, LONG* read, ULONG, ULONG)
{
    if (!pattern || !formats || !read || wanted < 0) return MMIO_ERROR;
    *read = 0;
    // Another media type is not an error: it succeeds with no formats, in line with the count of 0
    // from mmioQueryFormatCount.
    if (pattern->ulMediaType != MMIO_MEDIATYPE_IMAGE) return MMIO_SUCCESS;
    for (const ImageFormat* format : installedMultimediaFormats()) {
        // *read is both the number filled so far and the next index, so at most wanted entries are
        // written.
        if (*read >= wanted) break;
        MMFORMATINFO& out = formats[*read];
        // Clearing the entry first leaves zeros after an extension shorter than four characters,
        // such as "XWD".
        out = MMFORMATINFO{};
        out.ulStructLen = sizeof(MMFORMATINFO);
        out.ulMediaType = MMIO_MEDIATYPE_IMAGE;
        for (std::size_t i = 0; i < 4 && i < format->extension.size(); ++i)
            out.szDefaultFormatExt[i] = char(std::toupper(static_cast<unsigned char>(format->extension[i])));
        out.lNameLength = LONG(format->coder.size());
        ++*read;
    }
    return MMIO_SUCCESS;
}

HMMIO mmioOpen(const char* fileName, MMIOINFO*, ULONG)
{
    if (!fileName) return nullptr;
    // The name alone decides: a file whose extension has no installed multimedia format is refused
    // before it is read.
    std::string coder = multimediaCoder(imageExtension(fileName));
    if (coder.empty()) return nullptr;
    auto bytes = readImageFile(fileName);
    if (!bytes) return nullptr;
    try {
        auto file = std::make_unique<MmioFile>();
        // Must come before the two moves below, which take the contents out of bytes and coder.
        file->frames = magickFrameSizes(*bytes, coder);
        if (file->frames.empty()) return nullptr;
        file->bytes = std::move(*bytes);
        file->coder = std::move(coder);
        // The caller owns the handle from here on and gives it back through mmioClose.
        return file.release();
    } catch (const IException&) {
        return nullptr;
    }
}

// The meaning of param1 depends on the message: the address of a LONG that receives the count, or
// the number of an image.
LONG mmioSendMessage(HMMIO file, USHORT message, std::intptr_t param1, std::intptr_t)
{
    if (!file) return LONG(MMIO_ERROR);
    switch (message) {
    case MMIOM_QUERYIMAGECOUNT:
        if (!param1) return LONG(MMIO_ERROR);
        *reinterpret_cast<LONG*>(param1) = LONG(file->frames.size());
        return LONG(MMIO_SUCCESS);
    case MMIOM_SETIMAGE:
        // Images count from 0, so a file with three accepts 0 to 2 and refuses 3, leaving the
        // current image as it was.
        if (param1 < 0 || std::size_t(param1) >= file->frames.size()) return LONG(MMIO_ERROR);
        // Choosing the same image again keeps its decoded pixels, but reading still restarts from
        // the beginning.
        if (file->current != int(param1)) file->decoded.reset();
        file->current = int(param1);
        file->readPosition = 0;
        return LONG(MMIO_SUCCESS);
    default: return LONG(MMIO_ERROR);
    }
}

ULONG mmioQueryHeaderLength(HMMIO file, LONG* length, ULONG, ULONG)
{
    if (!file || !length) return MMIO_ERROR;
    *length = LONG(sizeof(MMIMAGEHEADER));
    return MMIO_SUCCESS;
}

ULONG mmioGetHeader(HMMIO file, void* header, LONG length, LONG* read, ULONG, ULONG)
{
    // A larger buffer is accepted; only the first sizeof(MMIMAGEHEADER) bytes of it are written.
    if (!file || !header || length < LONG(sizeof(MMIMAGEHEADER))) return MMIO_ERROR;
    if (!decodeCurrent(*file)) return MMIO_ERROR;
    const PixelRecord& pic = *file->decoded;
    MMIMAGEHEADER out{};
    out.ulHeaderLength = sizeof(MMIMAGEHEADER);
    out.ulMediaType = MMIO_MEDIATYPE_IMAGE;
    BITMAPINFOHEADER2& info = out.mmXDIBHeader.BMPInfoHeader2;
    info.cbFix = sizeof(BITMAPINFOHEADER2);
    info.cx = ULONG(pic.width);
    info.cy = ULONG(pic.height);
    info.cPlanes = 1;
    info.cBitCount = USHORT(pic.bitCount);
    // The size of all rows together, which is also what mmioRead delivers in total for this image.
    info.cbImage = ULONG(pic.rows.size());
    out.mmXDIBHeader.XDIBHeaderPrefix.ulMemSize = ULONG(pic.rows.size());
    for (int i = 0; i < kPaletteEntries; ++i)
        out.bmiColors[i] = {pic.palette[i].blue, pic.palette[i].green, pic.palette[i].red, 0};
    // The header is built in a local and copied bytewise, so the caller's buffer needs no
    // particular alignment.
    std::memcpy(header, &out, sizeof out);
    if (read) *read = LONG(sizeof out);
    return MMIO_SUCCESS;
}

LONG mmioRead(HMMIO file, char* buffer, LONG bytes)
{
    if (!file || !buffer || bytes < 0 || !decodeCurrent(*file)) return -1;
    const std::vector<std::uint8_t>& rows = file->decoded->rows;
    // With 1000 bytes of rows and the position at 900, a request for 300 gives 100, and the next
    // one gives 0, which marks the end; -1 is kept for failure. The inner min keeps the
    // subtraction from going below zero.
    std::size_t count = std::min(std::size_t(bytes), rows.size() - std::min(rows.size(), file->readPosition));
    std::memcpy(buffer, rows.data() + file->readPosition, count);
    file->readPosition += count;
    return LONG(count);
}

ULONG mmioClose(HMMIO file, USHORT)
{
    // Frees the file bytes and the decoded image with the handle, which must not be used
    // afterwards. Deleting null does nothing, so closing a null handle also succeeds.
    delete file;
    return MMIO_SUCCESS;
}
