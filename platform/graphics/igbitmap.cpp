/*
 * Holds a picture as shared, constant 0x00RRGGBB pixels and turns them into cairo surfaces on
 * demand. The constructors all end in the one taking a PixelRecord, which expands the picture and
 * calls rebuild. drawOn passes the bitmap to the graphic context; surfaceFor makes the plain or
 * dithered surface at its first request and keeps it. A change of transparency colour replaces the
 * whole cache through rebuild, because the colour is baked into the surfaces.
 */
#include "platform/graphics/igbitmap.hpp"

#include <cairo.h>

#include <algorithm>
#include <mutex>

#include "platform/base/iexception.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/image/bitmap_kit.hpp"
#include "platform/image/bmp.hpp"
#include "platform/module/module.hpp"
#include "platform/resource/iapplication.hpp"
#include "platform/resource/resource.hpp"

namespace {

PixelRecord decodeResource(std::span<const std::uint8_t> data, ULONG id)
{
    // Empty data is how a missing resource shows here; it is reported before the decoder sees it.
    if (data.empty()) throw IAccessError("bitmap resource " + std::to_string(id) + " not found");
    return decodeBmp(data);
}

// Floyd-Steinberg error diffusion of 0x00RRGGBB pixels to the 5-6-5 colours of a 16-bit display.
std::vector<std::uint32_t> diffuseTo565(const std::vector<std::uint32_t>& rgb, long width, long height)
{
    std::vector<std::uint32_t> out(rgb.size());
    // Errors of the current and the next row, three channels per pixel, with a margin each side.
    std::vector<int> current(std::size_t(width + 2) * 3), next(current.size());
    const int levels[3] = {31, 63, 31};
    for (long y = 0; y < height; ++y) {
        std::fill(next.begin(), next.end(), 0);
        for (long x = 0; x < width; ++x) {
            std::uint32_t pixel = rgb[std::size_t(y * width + x)];
            std::uint32_t result = 0;
            for (int c = 0; c < 3; ++c) {
                int shift = 16 - 8 * c;
                // Errors are stored in sixteenths, matching the weights 7, 3, 5 and 1, and are
                // divided only when used.
                int wanted = int((pixel >> shift) & 0xFF) + current[std::size_t(x + 1) * 3 + c] / 16;
                wanted = std::clamp(wanted, 0, 255);
                // Rounds to the nearest level, then widens it back to 8 bits. For red 100: level
                // 12, shown 98, error 2, of which the right neighbour is owed 14 sixteenths.
                int level = (wanted * levels[c] + 127) / 255;
                int shown = level * 255 / levels[c];
                int error = wanted - shown;
                // Pixel x has slot x + 1, so x + 2 is its right neighbour; at the row's ends the
                // spill falls into the margin and is ignored.
                current[std::size_t(x + 2) * 3 + c] += error * 7;
                next[std::size_t(x) * 3 + c] += error * 3;
                next[std::size_t(x + 1) * 3 + c] += error * 5;
                next[std::size_t(x + 2) * 3 + c] += error;
                result |= std::uint32_t(shown) << shift;
            }
            out[std::size_t(y * width + x)] = result;
        }
        std::swap(current, next);
    }
    return out;
}

}  // namespace

// The cairo surfaces of one picture and one transparency colour, made when first drawn.
struct IGBitmap::Pixels {
    std::shared_ptr<const std::vector<std::uint32_t>> rgb;
    long width = 0, height = 0;
    std::optional<IColor> transparent;
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

    // Guards the creation of the two surfaces below.
    std::mutex lock;
    Surface plain;
    Surface dithered;

    // Transparency is tested on the original pixels, not on the shown ones: dithering alters
    // colours, and the transparent one might no longer match.
    Surface make(const std::vector<std::uint32_t>& shown) const
    {
        Surface owned(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height)));
        cairo_surface_t* surface = owned.get();
        // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (long y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
            for (long x = 0; x < width; ++x) {
                std::size_t at = std::size_t(y * width + x);
                bool clear = transparent && (*rgb)[at] == transparent->asRGBLong();
                row[x] = clear ? 0 : 0xFF000000u | shown[at];  // opaque pixels need no premultiplying
            }
        }
        cairo_surface_mark_dirty(surface);
        return owned;
    }
};

IGBitmap::IGBitmap(const PixelRecord& picture)
    : rgb_(std::make_shared<const std::vector<std::uint32_t>>(expandToRgb32(picture))),
      width_(picture.width),
      height_(picture.height)
{
    rebuild();
}

IGBitmap::IGBitmap(ULONG resourceId)
    : IGBitmap(decodeResource(IApplication::current().userResourceLibrary().bitmapData(resourceId), resourceId))
{
}

IGBitmap::IGBitmap(const IResourceLibrary& library, ULONG resourceId)
    : IGBitmap(decodeResource(library.bitmapData(resourceId), resourceId))
{
}

IGBitmap::IGBitmap(const IDynamicLinkLibrary& library, ULONG resourceId) : IGBitmap(library.handle(), resourceId) {}

IGBitmap::IGBitmap(HMODULE module, ULONG resourceId)
    : IGBitmap(decodeResource(resourceBitmap(module, resourceId), resourceId))
{
}

IGBitmap::IGBitmap(const IString& fileName) : IGBitmap(BitmapKit::load(fileName)) {}

ISize IGBitmap::size() const { return ISize(width_, height_); }

IGBitmap& IGBitmap::setTransparencyColor(const IColor& color)
{
    transparent_ = color;
    rebuild();
    return *this;
}

IGBitmap& IGBitmap::resetTransparencyColor()
{
    transparent_.reset();
    rebuild();
    return *this;
}

void IGBitmap::rebuild()
{
    // A new object rather than a cleared one: any other holder of the old Pixels keeps its
    // surfaces and its transparency colour.
    pixels_ = std::make_shared<Pixels>();
    pixels_->rgb = rgb_;
    pixels_->width = width_;
    pixels_->height = height_;
    pixels_->transparent = transparent_;
}

const IGBitmap& IGBitmap::drawOn(IGraphicContext& context) const
{
    context.drawBitmap(*this);
    return *this;
}

IColor IGBitmap::pixel(long x, long y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw IInvalidParameter("pixel outside the bitmap");
    // y counts from the bottom while rows are stored from the top: in a bitmap 10 high, y 0 reads
    // row 9.
    return IColor::fromRgb((*rgb_)[std::size_t((height_ - 1 - y) * width_ + x)]);
}

// The surface stays owned by the Pixels object, so the pointer is good only while that lives; a
// rebuild may end it. The lock covers the making of the surface, not the caller's use of it.
cairo_surface_t* IGBitmap::surfaceFor(int depth) const
{
    Pixels& pixels = *pixels_;
    std::lock_guard guard(pixels.lock);
    // Both surfaces can exist side by side, so a different view option or depth needs no rebuild.
    if (viewOption_ == errorDiffusion && depth == 16) {
        if (!pixels.dithered) pixels.dithered = pixels.make(diffuseTo565(*rgb_, width_, height_));
        return pixels.dithered.get();
    }
    if (!pixels.plain) pixels.plain = pixels.make(*rgb_);
    return pixels.plain.get();
}
