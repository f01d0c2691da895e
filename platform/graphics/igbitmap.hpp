// The class library's bitmap: a picture held as a 32-bit premultiplied cairo image, drawn by a
// graphic context at its position (lower left, in the target window's coordinates).
//
// Made from a bitmap resource (decoded with the platform's bitmap reader) or from a file (the
// bitmap kit). Copies share the decoded pixels. Every failure raises an IException: IAccessError
// for a missing resource or file, the reader's exception for damaged data.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/istring.hpp"
#include "platform/base/os2def.hpp"
#include "platform/graphics/icolor.hpp"
#include "platform/image/pixel_record.hpp"
#include "platform/window/igeometry.hpp"

typedef struct _cairo_surface cairo_surface_t;
class IGraphicContext;
class IDynamicLinkLibrary;
class IResourceLibrary;

class IGBitmap {
public:
    // How a picture of more colours than the display shows is drawn.
    enum ViewOption {
        nearestColor = 0,
        errorDiffusion = 1  // dithered (Floyd-Steinberg) to the display's colours on 16-bit displays
    };

    // Bitmap resource `id` of the user resource library.
    explicit IGBitmap(ULONG resourceId);
    IGBitmap(const IResourceLibrary& library, ULONG resourceId);
    IGBitmap(const IDynamicLinkLibrary& library, ULONG resourceId);
    // Of the library with that handle; a null handle is the program itself.
    IGBitmap(HMODULE module, ULONG resourceId);
    // A bitmap file, its format chosen by the name's extension.
    explicit IGBitmap(const IString& fileName);
    explicit IGBitmap(const char* fileName) : IGBitmap(IString(fileName)) {}
    explicit IGBitmap(const PixelRecord& picture);

    ISize size() const;
    // Pixels of exactly this colour are not drawn.
    IGBitmap& setTransparencyColor(const IColor& color);
    IGBitmap& resetTransparencyColor();

    IGBitmap& setViewOption(ViewOption option)
    {
        viewOption_ = option;
        return *this;
    }

    IGBitmap& moveTo(const IPoint& position)
    {
        position_ = position;
        return *this;
    }
    IPoint position() const { return position_; }

    // Draws at the bitmap's position.
    const IGBitmap& drawOn(IGraphicContext& context) const;

    // The colour of the picture's pixel (x, y from the lower left).
    IColor pixel(long x, long y) const;
    // The image surface to paint for a display of that colour depth (owned by the bitmap).
    cairo_surface_t* surfaceFor(int depth) const;

private:
    struct Pixels;
    void rebuild();
    std::shared_ptr<const std::vector<std::uint32_t>> rgb_;  // 0x00RRGGBB, top row first
    long width_ = 0, height_ = 0;
    std::optional<IColor> transparent_;
    ViewOption viewOption_ = nearestColor;
    IPoint position_;
    std::shared_ptr<Pixels> pixels_;  // the surfaces built from rgb_ and the transparency colour
};
