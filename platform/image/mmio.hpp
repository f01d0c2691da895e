// The multimedia I/O image procedures: the installed image formats, and reading an image file
// with header and data translation (every image as a bitmap information header with a 256-entry
// palette, and bottom-up rows of 1, 4, 8 or 24 bits padded to 4 bytes). Built on GraphicsMagick:
// the installed formats are the multimedia rows of the image formats table whose coder it decodes
// by itself; a file's format is chosen by its extension.
#pragma once
#include <cstdint>

#include "platform/base/os2def.hpp"
#include "platform/image/bitmap_info.hpp"

using HMMIO = struct MmioFile*;

constexpr ULONG MMIO_SUCCESS = 0;
constexpr ULONG MMIO_ERROR = ULONG(-1);
constexpr ULONG MMIO_MEDIATYPE_IMAGE = 1;
constexpr ULONG MMIO_TRANSLATEHEADER = 1;
constexpr ULONG MMIO_TRANSLATEDATA = 2;
constexpr ULONG MMIO_READ = 0x04;
constexpr ULONG MMIO_DENYWRITE = 0x80;
constexpr USHORT MMIOM_QUERYIMAGECOUNT = 0x0E28;
constexpr USHORT MMIOM_SETIMAGE = 0x0E29;

struct MMFORMATINFO {
    ULONG ulStructLen;
    ULONG fccIOProc;
    ULONG ulIOProcType;
    ULONG ulMediaType;
    ULONG ulFlags;
    char szDefaultFormatExt[8];
    ULONG ulCodePage;
    ULONG ulLanguage;
    LONG lNameLength;
};

struct MMIOINFO {
    ULONG ulFlags;
    ULONG fccIOProc;
    ULONG ulTranslate;
    ULONG ulErrorRet;
    ULONG aulInfo[16];
};

struct XDIBHDR_PREFIX {
    ULONG ulMemSize;
    ULONG ulPelFormat;
    USHORT usTransType;
    ULONG ulTransVal;
};

struct MMXDIBHEADER {
    XDIBHDR_PREFIX XDIBHeaderPrefix;
    BITMAPINFOHEADER2 BMPInfoHeader2;
};

struct MMIMAGEHEADER {
    ULONG ulHeaderLength;
    ULONG ulContentType;
    ULONG ulMediaType;
    MMXDIBHEADER mmXDIBHeader;
    RGB2 bmiColors[256];
};
static_assert(sizeof(MMIMAGEHEADER) == 1116);

// Number of installed formats of the pattern's media type (only images are installed).
ULONG mmioQueryFormatCount(const MMFORMATINFO* pattern, LONG* count, ULONG reserved, ULONG flags);
// Up to wanted format records into formats; read receives how many were written.
ULONG mmioGetFormats(const MMFORMATINFO* pattern, LONG wanted, MMFORMATINFO* formats, LONG* read, ULONG reserved,
                     ULONG flags);

// Opens an image file for reading; null when it is not a readable regular file of an installed
// format. info may be null. The library decodes an image whole or not at all: a file whose data
// ends early is refused here or when its header is asked for.
HMMIO mmioOpen(const char* fileName, MMIOINFO* info, ULONG openFlags);
// MMIOM_QUERYIMAGECOUNT: param1 is the address of a LONG that receives the count.
// MMIOM_SETIMAGE: param1 is the index of the image that the next header and data calls read.
LONG mmioSendMessage(HMMIO file, USHORT message, std::intptr_t param1, std::intptr_t param2);
ULONG mmioQueryHeaderLength(HMMIO file, LONG* length, ULONG reserved, ULONG flags);
ULONG mmioGetHeader(HMMIO file, void* header, LONG length, LONG* read, ULONG reserved, ULONG flags);
// Reads the selected image's translated rows from where the last read ended; returns the bytes
// delivered, 0 at the end, -1 on failure.
LONG mmioRead(HMMIO file, char* buffer, LONG bytes);
ULONG mmioClose(HMMIO file, USHORT flags);
