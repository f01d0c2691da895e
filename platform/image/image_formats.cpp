/*
 * Answers which type and which reader belong to a file name, from one constant table. A path goes
 * through imageExtension first, and the lower-case result is then looked up with findImageFormat
 * for any row, or with multimediaCoder for the formats that the installed library can really
 * decode. That second set is worked out once, by asking magickDecodesByItself about the multimedia
 * rows, and kept for the rest of the run. The pointers and spans handed out refer to the table
 * itself, so they stay valid and callers free nothing.
 */
#include "platform/image/image_formats.hpp"

#include <algorithm>
#include <cctype>

#include "platform/image/bmp.hpp"
#include "platform/image/ilbm.hpp"
#include "platform/image/magick_decoder.hpp"

namespace {

// The bitmap kit's rows come first, then the other fixed types, then the formats that only the
// multimedia procedures read; the multimedia formats are offered in this order.
constexpr ImageFormat formats[] = {
    // extension, type, own reader, when it takes the bytes, coder, multimedia
    {"gif", imageTypeBitmapKit, nullptr, nullptr, "GIF", true},
    // OS/2 2.0 bitmaps and Windows ones of the same layout: our reader; OS/2 1.x and the rest: the coder.
    {"bmp", imageTypeBitmapKit, decodeBmp, bmpReaderHandles, "BMP", true},
    {"vga", imageTypeBitmapKit, decodeBmp, bmpReaderHandles, "BMP"},
    {"bga", imageTypeBitmapKit, decodeBmp, bmpReaderHandles, "BMP"},
    {"rle", imageTypeBitmapKit, decodeBmp, bmpReaderHandles, "BMP"},
    {"dib", imageTypeBitmapKit, decodeBmp, bmpReaderHandles, "BMP"},
    {"rl4", imageTypeBitmapKit, decodeBmp, bmpReaderHandles, "BMP"},
    {"rl8", imageTypeBitmapKit, decodeBmp, bmpReaderHandles, "BMP"},
    {"pcx", imageTypeBitmapKit, nullptr, nullptr, "PCX", true},
    {"tif", imageTypeBitmapKit, nullptr, nullptr, "TIFF", true},
    {"tiff", imageTypeBitmapKit, nullptr, nullptr, "TIFF"},
    // ".vst" and ".afi" are Targa files too.
    {"tga", imageTypeBitmapKit, nullptr, nullptr, "TGA", true},
    {"vst", imageTypeBitmapKit, nullptr, nullptr, "TGA"},
    {"afi", imageTypeBitmapKit, nullptr, nullptr, "TGA"},
    {"iff", imageTypeBitmapKit, decodeIlbm},
    {"lbm", imageTypeBitmapKit, decodeIlbm},
    {"ppm", imageTypeBitmapKit, nullptr, nullptr, "PPM", true},
    {"xbm", imageTypeBitmapKit, nullptr, nullptr, "XBM", true},
    // Page segments: pictures by their name, with no reader.
    {"pse", imageTypeBitmapKit},
    {"pseg", imageTypeBitmapKit},
    {"pseg38pp", imageTypeBitmapKit},
    {"pseg3820", imageTypeBitmapKit},
    {"jpg", imageTypeJpeg, nullptr, nullptr, "JPEG", true},
    {"jpeg", imageTypeJpeg},
    {"jff", imageTypeJpeg},
    {"jtf", imageTypeJpeg},
    {"pct", imageTypePict},
    {"pict", imageTypePict},
    {"ico", imageTypeIcon},
    {"snx", imageTypeEmbeddedJpeg},
    // Raster formats that GraphicsMagick decodes by itself, without an outside program.
    {"png", imageTypeNone, nullptr, nullptr, "PNG", true},
    {"dcx", imageTypeNone, nullptr, nullptr, "DCX", true},
    {"pgm", imageTypeNone, nullptr, nullptr, "PGM", true},
    {"pbm", imageTypeNone, nullptr, nullptr, "PBM", true},
    {"pnm", imageTypeNone, nullptr, nullptr, "PNM", true},
    {"pam", imageTypeNone, nullptr, nullptr, "PAM", true},
    {"xpm", imageTypeNone, nullptr, nullptr, "XPM", true},
    {"sgi", imageTypeNone, nullptr, nullptr, "SGI", true},
    {"ras", imageTypeNone, nullptr, nullptr, "SUN", true},
    {"webp", imageTypeNone, nullptr, nullptr, "WEBP", true},
    {"mng", imageTypeNone, nullptr, nullptr, "MNG", true},
    {"jng", imageTypeNone, nullptr, nullptr, "JNG", true},
    {"miff", imageTypeNone, nullptr, nullptr, "MIFF", true},
    {"xwd", imageTypeNone, nullptr, nullptr, "XWD", true},
    {"wbmp", imageTypeNone, nullptr, nullptr, "WBMP", true},
    {"dpx", imageTypeNone, nullptr, nullptr, "DPX", true},
    {"cin", imageTypeNone, nullptr, nullptr, "CIN", true},
    {"fits", imageTypeNone, nullptr, nullptr, "FITS", true},
    {"pcd", imageTypeNone, nullptr, nullptr, "PCD", true},
    {"viff", imageTypeNone, nullptr, nullptr, "VIFF", true},
    {"dcm", imageTypeNone, nullptr, nullptr, "DCM", true},
    {"palm", imageTypeNone, nullptr, nullptr, "PALM", true},
    {"mtv", imageTypeNone, nullptr, nullptr, "MTV", true},
    {"otb", imageTypeNone, nullptr, nullptr, "OTB", true},
    {"cut", imageTypeNone, nullptr, nullptr, "CUT", true},
    {"rla", imageTypeNone, nullptr, nullptr, "RLA", true},
    {"sct", imageTypeNone, nullptr, nullptr, "SCT", true},
    {"tim", imageTypeNone, nullptr, nullptr, "TIM", true},
    {"xcf", imageTypeNone, nullptr, nullptr, "XCF", true},
    {"jbg", imageTypeNone, nullptr, nullptr, "JBIG", true},
    {"pix", imageTypeNone, nullptr, nullptr, "PIX", true},
    {"avs", imageTypeNone, nullptr, nullptr, "AVS", true},
};

}  // namespace

std::span<const ImageFormat> imageFormats() { return formats; }

std::string imageExtension(std::string_view path)
{
    // The directory part is cut off before the dot is looked for, so a dot in a directory name is
    // not taken for the start of an extension.
    std::string_view name = path.substr(path.rfind('/') + 1);  // npos + 1 is 0: the whole path
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    // With the dot in last place, as in "x.", substr starts exactly at the end of the name, which
    // is allowed and gives an empty string.
    std::string extension(name.substr(dot + 1));
    // The cast is needed because tolower is undefined for negative values, which a plain char may
    // hold for bytes above 127.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

const ImageFormat* findImageFormat(std::string_view extension)
{
    // No row has an empty extension, so a name without one has no row.
    if (extension.empty()) return nullptr;
    // The comparison is exact: "jpg" finds its row and "JPG" finds none, so the argument should
    // come from imageExtension or be lower case already.
    auto found = std::find_if(std::begin(formats), std::end(formats),
                              [&](const ImageFormat& format) { return format.extension == extension; });
    return found == std::end(formats) ? nullptr : &*found;
}

const std::vector<const ImageFormat*>& installedMultimediaFormats()
{
    // The list is built at the first call, and the language makes concurrent first calls wait for
    // it. That call also sets up GraphicsMagick, through magickDecodesByItself.
    static const std::vector<const ImageFormat*> installed = [] {
        std::vector<const ImageFormat*> found;
        // The multimedia flag is tested first, so the library is asked only about rows that carry
        // it. Rows are taken in table order, which gives the list its order.
        for (const ImageFormat& format : formats)
            if (format.multimedia && magickDecodesByItself(std::string(format.coder))) found.push_back(&format);
        return found;
    }();
    return installed;
}

std::string multimediaCoder(std::string_view extension)
{
    // Empty covers three cases: an unknown extension, a row without the multimedia flag, and a
    // coder that the library lacks. So "jpg" gives "JPEG" when that decoder is installed, while
    // "jpeg" gives nothing, because its row has no multimedia flag.
    for (const ImageFormat* format : installedMultimediaFormats())
        if (format->extension == extension) return std::string(format->coder);
    return {};
}
