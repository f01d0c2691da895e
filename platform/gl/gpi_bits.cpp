/*
 * Answers the colour count of an X window and copies 24-bit bitmap bits into one. Both calls first
 * fetch the window's attributes, whose visual decides the result: its colour masks give the count
 * and the layout of the drawn pixels. GpiDrawBits checks its arguments, clips the target to the
 * window, builds a client-side image of just the visible part by sampling the source, and sends it
 * with XPutImage. Nothing is kept between calls.
 */
#include "platform/gl/gpi_bits.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/gl/gl_display.hpp"
#include "platform/gl/x_error_trap.hpp"

namespace {

std::optional<XWindowAttributes> drawableAttributes(Display* display, HPS hps)
{
    XWindowAttributes attributes{};
    if (!queryWindowAttributes(display, hps, &attributes)) return std::nullopt;
    return attributes;
}

bool isTrueColor(const Visual* visual) { return visual->c_class == TrueColor || visual->c_class == DirectColor; }

// Places an 8-bit component into a colour mask of any width.
unsigned long component(unsigned value, unsigned long mask)
{
    // The shift count of a zero mask would be the full word width, so it is answered first.
    if (!mask) return 0;
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask);
    // Narrow masks keep the value's high bits; wide ones get zeros below it. For mask 0xF800 the
    // width is 5 and the shift 11, so 255 becomes 31 and lands as 0xF800.
    unsigned long scaled = width <= 8 ? value >> (8 - width) : (unsigned long)value << (width - 8);
    return (scaled << shift) & mask;
}

struct Rect {
    long x, y, width, height;  // lower-left origin
};

}  // namespace

LONG GpiQueryPaletteInfo(HPAL hpal, HPS hps, ULONG, ULONG, ULONG count, ULONG*)
{
    Display* display = pglDisplay();
    if (hpal || count || !display) return 0;
    auto attributes = drawableAttributes(display, hps);
    if (!attributes) return 0;
    const Visual* visual = attributes->visual;
    // Counting mask bits instead of the depth leaves alpha out: 5-6-5 masks give 1 << 16.
    if (isTrueColor(visual)) return LONG(1) << std::popcount(visual->red_mask | visual->green_mask | visual->blue_mask);
    return visual->map_entries;
}

LONG GpiDrawBits(HPS hps, const void* bits, const BITMAPINFOHEADER2* info, LONG count, const POINTL* points, LONG rop,
                 ULONG)
{
    Display* display = pglDisplay();
    if (!display || !bits || !info || !points || count < 2 || rop != ROP_SRCCOPY) return GPI_ERROR;
    // The compression field is read only when the header's stated size reaches it; a 16-byte
    // header counts as uncompressed.
    if (info->cbFix < 16 || info->cPlanes != 1 || info->cBitCount != 24 ||
        (info->cbFix >= 20 && info->ulCompression != BCA_UNCOMP))
        return GPI_ERROR;
    auto attributes = drawableAttributes(display, hps);
    if (!attributes || !isTrueColor(attributes->visual)) return GPI_ERROR;

    const long bitmapWidth = info->cx, bitmapHeight = info->cy;
    // Rounds up to 4 bytes: 5 pixels take 15 bytes, so the stride is 16.
    const long stride = (bitmapWidth * 3 + 3) & ~3L;
    const Rect target{points[0].x, points[0].y, long(points[1].x) - points[0].x, long(points[1].y) - points[0].y};
    Rect source{0, 0, target.width, target.height};
    if (count >= 3) source.x = points[2].x, source.y = points[2].y;
    if (count >= 4) source.width = long(points[3].x) - points[2].x, source.height = long(points[3].y) - points[2].y;
    // An empty or reversed target succeeds with nothing drawn; past this point the divisions by
    // its size cannot be by zero.
    if (target.width <= 0 || target.height <= 0) return GPI_OK;
    // Keeps each sampled row and column inside the bitmap, so the loops below need no checks.
    if (source.width <= 0 || source.height <= 0 || source.x < 0 || source.y < 0 ||
        source.x + source.width > bitmapWidth || source.y + source.height > bitmapHeight)
        return GPI_ERROR;

    // The part of the target inside the drawable, in X's top-left coordinates.
    const long drawableHeight = attributes->height;
    const long left = std::max(target.x, 0L), right = std::min(target.x + target.width, long(attributes->width));
    const long bottom = std::max(target.y, 0L), top = std::min(target.y + target.height, drawableHeight);
    if (left >= right || bottom >= top) return GPI_OK;
    const unsigned width = unsigned(right - left), height = unsigned(top - bottom);
    // In a drawable 100 high, a top of 30 gives X row 70.
    const long topRow = drawableHeight - top;

    Visual* visual = attributes->visual;
    // The image owns its data (XDestroyImage frees both); the GC lives for the one request.
    struct ImageDeleter {
        void operator()(XImage* image) const { XDestroyImage(image); }
    };
    std::unique_ptr<XImage, ImageDeleter> image(
        XCreateImage(display, visual, attributes->depth, ZPixmap, 0, nullptr, width, height, 32, 0));
    if (!image) return GPI_ERROR;
    image->data = static_cast<char*>(std::malloc(std::size_t(image->bytes_per_line) * height));
    if (!image->data) return GPI_ERROR;
    // Pixels are written in this machine's order; XPutImage swaps them for the server if needed.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // Chooses the image's pixel routines again, as XPutPixel depends on the byte order just
    // changed.
    XInitImage(image.get());

    // Bits of the depth that no colour uses (alpha of a 32-bit visual) are set: opaque.
    const unsigned long colourBits = visual->red_mask | visual->green_mask | visual->blue_mask;
    // A shift by 32 would be undefined where unsigned long has 32 bits, hence the separate case.
    const unsigned long depthBits = attributes->depth >= 32 ? 0xFFFFFFFFul : (1ul << attributes->depth) - 1;
    const unsigned long fill = depthBits & ~colourBits;

    std::vector<long> sourceColumn(width);
    // Measured from the unclipped target, so clipping does not change the scale. A source 2 wide
    // on a target 4 wide gives columns 0, 0, 1, 1.
    for (unsigned column = 0; column < width; ++column)
        sourceColumn[column] = source.x + (long(left + column) - target.x) * source.width / target.width;

    const auto* rows = static_cast<const BYTE*>(bits);
    for (unsigned row = 0; row < height; ++row) {
        // The image runs top-down and the bits bottom-up. top is exclusive, so with top 30 the
        // first row is 29 from the bottom.
        long fromBottom = top - 1 - long(row);
        long sourceRow = source.y + (fromBottom - target.y) * source.height / target.height;
        const BYTE* line = rows + sourceRow * stride;
        char* out = image->data + std::size_t(row) * image->bytes_per_line;
        for (unsigned column = 0; column < width; ++column) {
            const BYTE* bgr = line + sourceColumn[column] * 3;
            unsigned long pixel = fill | component(bgr[2], visual->red_mask) | component(bgr[1], visual->green_mask) |
                                  component(bgr[0], visual->blue_mask);
            // The direct stores rely on the byte order set above; other pixel sizes, such as
            // packed 24-bit, go through XPutPixel.
            switch (image->bits_per_pixel) {
            case 32: reinterpret_cast<std::uint32_t*>(out)[column] = std::uint32_t(pixel); break;
            case 16: reinterpret_cast<std::uint16_t*>(out)[column] = std::uint16_t(pixel); break;
            default: XPutPixel(image.get(), int(column), int(row), pixel); break;
            }
        }
    }

    struct GcDeleter {
        Display* display;
        void operator()(GC gc) const { XFreeGC(display, gc); }
    };
    std::unique_ptr<std::remove_pointer_t<GC>, GcDeleter> gc(XCreateGC(display, hps, 0, nullptr), GcDeleter{display});
    if (!gc) return GPI_ERROR;
    XPutImage(display, hps, gc.get(), image.get(), 0, 0, int(left), int(topRow), width, height);
    // Sends the request without waiting, so GPI_OK does not mean that the server has drawn it.
    XFlush(display);
    return GPI_OK;
}
