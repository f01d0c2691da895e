/*
 * Paints a frame's border, title row and separators from the rectangles that its layout computes,
 * and prepares icons for it. An icon is read into pixels with alpha, scaled to a square with its
 * colours premultiplied, then either laid over a background colour for drawing or packed as ARGB
 * numbers. A missing or damaged icon raises an exception inside the helpers, which the two icon
 * functions turn into an empty result. The scaled icon is cached in the frame between paints.
 */
#include "platform/frame/frame_paint.hpp"

#include <algorithm>
#include <vector>

#include "platform/frame/iframewindow.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"
#include "platform/image/bmp.hpp"
#include "platform/resource/iapplication.hpp"

namespace {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// The icon's pixels with their alpha, top row first; 32-bit bitmaps keep their alpha, others are opaque.
std::vector<Rgba> iconPixels(std::span<const std::uint8_t> file, long& width, long& height)
{
    auto info = readBmpInfo(file);
    // Only plain 32-bit bitmaps of at most 256 by 256 are read here, to keep their alpha; the rest
    // go through decodeBmp and come out opaque. The bounds also keep the size products below
    // small.
    if (info && info->bitCount == 32 && info->compression == bmpUncompressed && info->width > 0 && info->width <= 256 &&
        info->height != 0 && std::abs(info->height) <= 256) {
        width = long(info->width);
        height = long(std::abs(info->height));
        std::size_t needed = info->bitsOffset + std::size_t(width * height * 4);
        // Checked before any row is read, since the loops below index the file without further
        // tests.
        if (needed > file.size()) throw IAccessError("the icon is short");
        std::vector<Rgba> out(std::size_t(width * height));
        for (long y = 0; y < height; ++y) {
            // In a bottom-up file of height 16, output row 0 comes from file row 15.
            long row = info->height > 0 ? height - 1 - y : y;  // bottom-up unless the height is negative
            const std::uint8_t* p = file.data() + info->bitsOffset + std::size_t(row * width * 4);
            for (long x = 0; x < width; ++x, p += 4)
                out[std::size_t(y * width + x)] = Rgba{p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, p[3] / 255.0};
        }
        return out;
    }
    PixelRecord picture = decodeBmp(file);
    width = picture.width;
    height = picture.height;
    std::vector<Rgba> out(std::size_t(width * height));
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            // The decoded record counts its rows from the bottom, the output from the top.
            PaletteEntry c = pixelColor(picture, int(x), int(height - 1 - y));
            out[std::size_t(y * width + x)] = Rgba{c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1.0};
        }
    return out;
}

// Icon resource `id` box-filtered to size x size, top row first: each pixel's colour
// premultiplied by its coverage, and the coverage. Throws when the icon is missing or damaged.
std::vector<Rgba> scaledIcon(unsigned long id, long size)
{
    auto file = IApplication::current().userResourceLibrary().iconData(id);
    long width = 0, height = 0;
    std::vector<Rgba> pixels = iconPixels(file, width, height);
    std::vector<Rgba> out(std::size_t(size * size));
    for (long oy = 0; oy < size; ++oy)
        for (long ox = 0; ox < size; ++ox) {
            // Each target pixel averages the source pixels it covers: from 32 to 20, pixel 1 takes
            // columns 1 and 2. When enlarging, the max keeps at least one source pixel, so n below
            // is never zero.
            long x0 = ox * width / size, x1 = std::max(x0 + 1, (ox + 1) * width / size);
            long y0 = oy * height / size, y1 = std::max(y0 + 1, (oy + 1) * height / size);
            Rgba sum;
            for (long y = y0; y < y1; ++y)
                for (long x = x0; x < x1; ++x) {
                    const Rgba& p = pixels[std::size_t(y * width + x)];
                    // Weighting by alpha keeps the hidden colour of transparent pixels from
                    // tinting the edges.
                    sum.r += p.r * p.a, sum.g += p.g * p.a, sum.b += p.b * p.a, sum.a += p.a;
                }
            double n = double((x1 - x0) * (y1 - y0));
            out[std::size_t(oy * size + ox)] = Rgba{sum.r / n, sum.g / n, sum.b / n, sum.a / n};
        }
    return out;
}

// Turns 0 to 1 into 0 to 255, rounding to the nearest: 0.5 gives 128. The clamp catches small
// overshoots from the arithmetic.
std::uint8_t byteOf(double v) { return std::uint8_t(std::clamp(v * 255.0 + 0.5, 0.0, 255.0)); }

}  // namespace

std::optional<IGBitmap> frameIcon(unsigned long id, long size, const IColor& background)
{
    try {
        std::vector<Rgba> pixels = scaledIcon(id, size);
        // Each pixel laid over the background by its coverage.
        PixelRecord out = makePixelRecord(size, size, 24);
        for (long oy = 0; oy < size; ++oy)
            for (long ox = 0; ox < size; ++ox) {
                const Rgba& p = pixels[std::size_t(oy * size + ox)];
                auto mix = [&](double premultiplied, std::uint8_t under) {
                    // The colour already carries its coverage, so only the background is scaled:
                    // black at coverage 0.5 over 255 gives 128.
                    return byteOf(premultiplied + (1.0 - p.a) * under / 255.0);
                };
                // Rows are stored bottom-up with three bytes a pixel in the order blue, green,
                // red.
                std::uint8_t* pixel = out.row(int(size - 1 - oy)) + ox * 3;
                pixel[0] = mix(p.b, background.blueMix());
                pixel[1] = mix(p.g, background.greenMix());
                pixel[2] = mix(p.r, background.redMix());
            }
        return IGBitmap(out);
    } catch (const IException&) {
        return std::nullopt;
    }
}

std::vector<std::uint32_t> frameIconArgb(unsigned long id, long size)
{
    try {
        std::vector<std::uint32_t> out;
        for (const Rgba& p : scaledIcon(id, size)) {
            auto channel = [&](double premultiplied) {
                // The colour is divided by its coverage again, as the result holds plain colour
                // beside alpha; a fully transparent pixel has nothing to divide and becomes 0.
                return std::uint32_t(p.a > 0 ? byteOf(premultiplied / p.a) : 0);
            };
            out.push_back(std::uint32_t(byteOf(p.a)) << 24 | channel(p.r) << 16 | channel(p.g) << 8 | channel(p.b));
        }
        return out;
    } catch (const IException&) {
        return {};
    }
}

// The frame's private state that the painting reads.
struct FramePainter {
    static void paint(IFrameWindow& frame);
};

namespace {

IRectangle inset(const IRectangle& r, long by)
{
    // A rectangle too small for the inset collapses to an empty one instead of inverting.
    return IRectangle(r.minX() + by, r.minY() + by, std::max(r.minX() + by, r.maxX() - by),
                      std::max(r.minY() + by, r.maxY() - by));
}

void paintButton(IGraphicContext& gc, const IRectangle& cell, bool pressed, bool close)
{
    IRectangle face = inset(cell, 2);
    gc.fillRectangle(face, look::dialogBackground);
    gc.drawButtonEdge(face, pressed);
    // A pressed button's sign moves one pixel right and down; y grows upward here, so down is -1.
    IPoint c = face.center() + (pressed ? IPoint(1, -1) : IPoint());
    gc.setPenColor(look::text);
    if (close) {
        gc.setPenWidth(2);
        gc.drawLine(c + IPoint(-4, -4), c + IPoint(4, 4));
        gc.drawLine(c + IPoint(-4, 4), c + IPoint(4, -4));
        gc.setPenWidth(1);
    } else {
        gc.fillRectangle(IRectangle(c + IPoint(-4, -5), c + IPoint(5, -2)), look::text);  // a bar at the foot
    }
}

}  // namespace

void FramePainter::paint(IFrameWindow& frame)
{
    IGraphicContext gc(frame);
    ISize size = frame.size();
    FrameLayout parts = frame.layout();
    IRectangle whole(IPoint(), size);
    gc.fillRectangle(whole, frame.background_);
    // Matches frameBorderWidth, which gives 4 for dialog and sizing borders and 1 for the plain
    // line. The wide border gets a raised outer edge and a sunken inner one.
    if (parts.border >= 4) {
        gc.draw3DEdge(whole, IGraphicContext::raised, 1);
        gc.draw3DEdge(inset(whole, parts.border - 1), IGraphicContext::sunken, 1);
    } else if (parts.border > 0) {
        gc.setDrawOperation(IGraphicContext::frame).setPenColor(look::edgeDark).drawRectangle(whole);
    }
    if (!parts.titleRow.isEmpty()) {
        bool active = frame.isActive();
        IColor bar = active ? look::titleActive : look::titleInactive;
        gc.fillRectangle(parts.titleRow, bar);
        gc.setCurrentFont(IFont()).setPenColor(active ? look::titleText : look::dialogBackground);
        gc.drawText(frame.title(), inset(parts.titleText, 1),
                    IGraphicContext::alignCenter | IGraphicContext::alignVerticalCenter);
        if (!parts.sysMenu.isEmpty()) {
            IRectangle cell = inset(parts.sysMenu, 2);
            gc.fillRectangle(cell, look::dialogBackground);
            gc.drawButtonEdge(cell, false);
            // Leaves two pixels on each side for the button edge: a row height of 20 gives a cell
            // of 16 and an icon of 12.
            long side = std::max(1L, cell.width() - 4);
            // The icon is scaled again only when the side changes or none is held. One that could
            // not be loaded is therefore tried anew at each paint, with the small bar drawn in its
            // place.
            if (!frame.icon_ || frame.iconSide_ != side) {
                frame.icon_.reset();
                if (frame.iconId_) frame.icon_ = frameIcon(frame.iconId_, side, look::dialogBackground);
                frame.iconSide_ = side;
            }
            if (frame.icon_)
                gc.drawBitmap(*frame.icon_, cell.bottomLeft() + IPoint(2, 2));
            else
                gc.fillRectangle(IRectangle(cell.center() + IPoint(-5, -1), cell.center() + IPoint(6, 2)), look::text);
        }
        // A button looks pressed only while pressedInside_ is set and pressed_ names that same
        // button.
        bool held = frame.pressedInside_;
        if (!parts.minButton.isEmpty())
            paintButton(gc, parts.minButton, held && frame.pressed_ == IFrameWindow::Part::minButton, false);
        if (!parts.closeButton.isEmpty())
            paintButton(gc, parts.closeButton, held && frame.pressed_ == IFrameWindow::Part::closeButton, true);
    }
    for (const IRectangle& line : parts.separators)
        if (!line.isEmpty()) gc.fillRectangle(line, look::edgeDark);
}

void paintFrame(IFrameWindow& frame) { FramePainter::paint(frame); }
