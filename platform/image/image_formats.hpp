// The one table of image file formats. A row names an extension, the type that identifies a file
// by it, and what reads it: one of our own readers or a GraphicsMagick coder. Identification, the
// bitmap kit and the multimedia image procedures all read this table; adding a format is a reader
// and a row.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/pixel_record.hpp"

// The image file types of identification, each with its reader in the slide show's loader.
enum ImageFileType : int {
    imageTypeNone = 0,
    imageTypeMultimedia = 1,  // an installed multimedia image format
    imageTypeBitmapKit = 2,   // a format of the class library's bitmap kit
    imageTypeJpeg = 3,
    imageTypePict = 4,
    imageTypeIcon = 5,
    imageTypeEmbeddedJpeg = 6,  // a file with a JFIF stream inside (".snx")
};

using ImageDecoder = PixelRecord (*)(std::span<const std::uint8_t> bytes);
using ImageClaim = bool (*)(std::span<const std::uint8_t> bytes);

struct ImageFormat {
    std::string_view extension;  // lower case, without the dot
    // The type of a file by this extension when no multimedia format comes first, or
    // imageTypeNone for a format that only the multimedia procedures read.
    ImageFileType type = imageTypeNone;
    // The bitmap kit's own reader of the bytes, or null. The other types name their readers.
    ImageDecoder decode = nullptr;
    // When given and false for the bytes, the coder reads them instead of decode.
    ImageClaim claims = nullptr;
    // GraphicsMagick's coder, or empty. Neither reader nor coder: the kit raises IInvalidRequest.
    std::string_view coder = {};
    // One of the multimedia image procedures' formats, read through the coder when the installed
    // library decodes it by itself.
    bool multimedia = false;
};

// Every row, each extension once.
std::span<const ImageFormat> imageFormats();

// What follows the last dot of the path's last name, in lower case: "/pics/A.JPG" gives "jpg";
// "/pics.old/readme", "readme" and "x." give "". A leading dot counts: ".bmp" gives "bmp".
std::string imageExtension(std::string_view path);

// The row of a lower-case extension without the dot, or null.
const ImageFormat* findImageFormat(std::string_view extension);

// The multimedia formats that the installed GraphicsMagick decodes, in the table's order.
const std::vector<const ImageFormat*>& installedMultimediaFormats();

// The coder of the installed multimedia format of this extension, or empty.
std::string multimediaCoder(std::string_view extension);
