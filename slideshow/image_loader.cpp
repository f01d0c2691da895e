#include "slideshow/image_loader.hpp"

#include <cctype>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/iexception.hpp"
#include "platform/base/log.hpp"
#include "platform/image/image_file.hpp"
#include "platform/image/mmio.hpp"
#include "slideshow/bitmap_loader.hpp"
#include "slideshow/jpeg_loader.hpp"
#include "slideshow/mmio_loader.hpp"
#include "slideshow/pict_reader.hpp"

namespace {

struct ExtensionLists {
    IString bitmapKit{
        " .gif .bmp .vga .bga .rle .dib .rl4 .rl8 .pcx .tif .tiff .tga .vst .afi .iff .lbm .ppm .xbm "
        ".pse .pseg .pseg38pp .pseg3820 "};
    IString jpeg{" .jpg .jpeg .jff .jtf "};
    IString pict{" .pct .pict "};
    IString icon{" .ico "};
    IString embeddedJpeg{" .snx "};
    IString multimedia;
    ExtensionLists() { mmioImageExtensions(multimedia); }
};

const ExtensionLists& extensionLists()
{
    static const ExtensionLists lists;
    return lists;
}

}  // namespace

void mmioImageExtensions(IString& list)
{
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
    const ExtensionLists& lists = extensionLists();
    std::string_view name = path.view();
    std::size_t dot = name.rfind('.');
    std::string key = " " + IString(dot == std::string_view::npos ? name : name.substr(dot)).lowerCase().str() + " ";
    auto holds = [&](const IString& list) { return list.str().find(key) != std::string::npos; };
    if (holds(lists.bitmapKit)) return imageTypeBitmapKit;
    if (holds(lists.jpeg)) return imageTypeJpeg;
    if (holds(lists.multimedia)) return imageTypeMultimedia;
    if (holds(lists.pict)) return imageTypePict;
    if (holds(lists.icon)) return imageTypeIcon;
    if (holds(lists.embeddedJpeg)) return imageTypeEmbeddedJpeg;
    return imageTypeNone;
}

bool checkImagePath(const IString& path) { return isReadableRegularFile(path.c_str()); }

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
