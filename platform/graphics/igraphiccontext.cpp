/*
 * Paints on one X window through a cairo surface that lives as long as the context. A method that
 * paints opens a local Drawing, whose constructor locks the display and prepares cairo and whose
 * destructor undoes the settings, flushes and unlocks, so no clip or colour carries over to the
 * next call. When Drawing's cr() is null there is nothing to paint on and the method returns
 * quietly. Coordinates arrive counted from the bottom and are flipped by Drawing::top just before
 * they reach cairo.
 */
#include "platform/graphics/igraphiccontext.hpp"

#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>

#include "platform/graphics/igbitmap.hpp"
#include "platform/graphics/look.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/window/iwindow.hpp"

#include <X11/Xlib.h>

namespace {

// cairo takes each channel as a fraction of 1, so a mix of 204 becomes 0.8.
void setSource(cairo_t* cr, const IColor& color)
{
    cairo_set_source_rgb(cr, color.redMix() / 255.0, color.greenMix() / 255.0, color.blueMix() / 255.0);
}

}  // namespace

// One drawing call: holds the display lock, follows the window's size, converts the system's
// coordinates to cairo's (top-left origin) and flushes at the end.
class IGraphicContext::Drawing {
public:
    explicit Drawing(IGraphicContext& context) : context_(context), display_(platformDisplay())
    {
        // Locked before any test: an early return below still completes the object, so the
        // destructor runs and releases the lock, while cr_ stays null.
        XLockDisplay(display_);
        RECTL rect{};
        if (!context.cr_ || !WinQueryWindowRect(context.window_, &rect) || rect.xRight <= 0 || rect.yTop <= 0) return;
        height_ = rect.yTop;
        // cairo does not notice that an X window was resized; with the old size it would cut
        // drawing off at the former edges.
        cairo_xlib_surface_set_size(context.surface_, rect.xRight, rect.yTop);
        cr_ = context.cr_;
        cairo_save(cr_);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        // Set after cairo_save, so the destructor's cairo_restore lifts the clip again.
        if (!context.clip_.isEmpty()) {
            addRectangle(context.clip_);
            cairo_clip(cr_);
        }
    }
    ~Drawing()
    {
        if (cr_) {
            cairo_restore(cr_);
            // Order matters: cairo hands its pending work to Xlib, XFlush sends it to the server,
            // and only then may another thread have the display.
            cairo_surface_flush(context_.surface_);
        }
        XFlush(display_);
        XUnlockDisplay(display_);
    }
    // A copy would restore cairo and unlock the display a second time.
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // Null when there is nothing to draw on.
    cairo_t* cr() const { return cr_; }
    // cairo's y of the top of a span that starts at system y and is `size` high.
    double top(long y, long size = 1) const { return double(height_ - y - size); }
    // Flips the rectangle by its upper edge. In a window 100 high, one from y 10 to 30 starts at
    // cairo's y 100 - 10 - 20 = 70.
    void addRectangle(const IRectangle& r) const
    {
        cairo_rectangle(cr_, r.minX(), top(r.minY(), r.height()), r.width(), r.height());
    }
    void fill(const IRectangle& r, const IColor& color) const
    {
        if (r.isEmpty()) return;
        setSource(cr_, color);
        addRectangle(r);
        cairo_fill(cr_);
    }
    // The ring of `width` pixels inside r.
    void fillRing(const IRectangle& r, long width, const IColor& color) const
    {
        setSource(cr_, color);
        // Under the even-odd rule the inner rectangle, covered twice, stays unpainted. A rectangle
        // too small for a hole gets no inner one and is filled solid: with width 1, that is
        // anything up to 2 pixels wide or high.
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        addRectangle(r);
        if (r.width() > 2 * width && r.height() > 2 * width)
            addRectangle(IRectangle(r.minX() + width, r.minY() + width, r.maxX() - width, r.maxY() - width));
        cairo_fill(cr_);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    }

private:
    IGraphicContext& context_;
    Display* display_;
    cairo_t* cr_ = nullptr;
    long height_ = 0;
};

IGraphicContext::IGraphicContext(HWND window) : window_(platformXWindow(window))
{
    Display* display = platformDisplay();
    XLockDisplay(display);
    XWindowAttributes attributes{};
    // If the window has no attributes to read, surface_ and cr_ stay null, depth_ keeps its
    // default of 24, and later drawing calls do nothing.
    if (window_ && XGetWindowAttributes(display, window_, &attributes)) {
        depth_ = attributes.depth;
        surface_ = cairo_xlib_surface_create(display, window_, attributes.visual, std::max(attributes.width, 1),
                                             std::max(attributes.height, 1));
        cr_ = cairo_create(surface_);
    }
    XUnlockDisplay(display);
}

IGraphicContext::IGraphicContext(const IWindow& window) : IGraphicContext(window.handle()) {}

IGraphicContext::~IGraphicContext()
{
    Display* display = platformDisplay();
    // Freeing the cairo objects can send X requests, so it needs the lock as drawing does.
    XLockDisplay(display);
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    XUnlockDisplay(display);
}

ISize IGraphicContext::size() const
{
    RECTL rect{};
    WinQueryWindowRect(window_, &rect);
    return ISize(rect.xRight, rect.yTop);
}

IGraphicContext& IGraphicContext::drawRectangle(const IRectangle& rect)
{
    Drawing drawing(*this);
    if (!drawing.cr() || rect.isEmpty()) return *this;
    if (operation_ != frame) drawing.fill(rect, fillColor_);
    // After the fill, so that the outline lies on top of it.
    if (operation_ != fill) drawing.fillRing(rect, penWidth_, penColor_);
    return *this;
}

IGraphicContext& IGraphicContext::fillRectangle(const IRectangle& rect, const IColor& color)
{
    Drawing drawing(*this);
    if (drawing.cr()) drawing.fill(rect, color);
    return *this;
}

IGraphicContext& IGraphicContext::drawLine(const IPoint& from, const IPoint& to)
{
    position_ = to;
    Drawing drawing(*this);
    cairo_t* cr = drawing.cr();
    if (!cr) return *this;
    // Through the pixels' centres, square caps: both end pixels are drawn.
    setSource(cr, penColor_);
    cairo_set_line_width(cr, double(penWidth_));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    // In a window 100 high, system y 0 is cairo's row 99, whose centre is 99.5.
    cairo_move_to(cr, from.x() + 0.5, drawing.top(from.y()) + 0.5);
    cairo_line_to(cr, to.x() + 0.5, drawing.top(to.y()) + 0.5);
    cairo_stroke(cr);
    return *this;
}

IGraphicContext& IGraphicContext::drawLine(const IPoint& to) { return drawLine(position_, to); }

IRectangle IGraphicContext::drawText(const IString& text, const IPoint& at)
{
    TextLayout layout(font_, text.view());
    IRectangle box(at, layout.size());
    position_ = IPoint(box.maxX(), at.y());
    Drawing drawing(*this);
    if (drawing.cr()) layout.draw(drawing.cr(), double(at.x()), drawing.top(at.y(), box.height()), penColor_);
    return box;
}

IRectangle IGraphicContext::drawText(const IString& text, const IRectangle& box, unsigned flags)
{
    TextLayout layout(font_, text.view());
    // Wrapped text is aligned by the layout inside the box's width, so x stays at the left edge.
    // Unwrapped text has no width to align in, so x is worked out here; text wider than a centring
    // box starts left of it and loses both ends to the clip.
    unsigned horizontal = flags & 0x3;
    if (flags & wordBreak)
        layout.wrapAt(box.width())
            .setAlignment(horizontal == alignCenter  ? TextLayout::center
                          : horizontal == alignRight ? TextLayout::right
                                                     : TextLayout::left);
    ISize size = layout.size();
    long x = box.minX();
    if (!(flags & wordBreak) && horizontal == alignCenter)
        x += (box.width() - size.width()) / 2;
    else if (!(flags & wordBreak) && horizontal == alignRight)
        x = box.maxX() - size.width();
    // Top is the default, and centring wins if alignBottom is set too. For a box from y 10 to 50
    // and text 16 high, y is 34 at the top, 22 centred and 10 at the bottom.
    long y = box.maxY() - size.height();
    if (flags & alignVerticalCenter)
        y = box.minY() + (box.height() - size.height()) / 2;
    else if (flags & alignBottom)
        y = box.minY();
    IRectangle textBox(IPoint(x, y), (flags & wordBreak) ? ISize(box.width(), size.height()) : size);

    Drawing drawing(*this);
    if (cairo_t* cr = drawing.cr()) {
        drawing.addRectangle(box);
        // Narrows the context's own clip rather than replacing it, and ends with this Drawing.
        cairo_clip(cr);
        layout.draw(cr, double(x), drawing.top(y, size.height()), penColor_);
    }
    return textBox;
}

IGraphicContext& IGraphicContext::draw3DEdge(const IRectangle& rect, Edge edge, long width)
{
    Drawing drawing(*this);
    if (!drawing.cr()) return *this;
    const IColor upperLeft = edge == raised ? look::edgeLight : look::edgeShadow;
    const IColor lowerRight = edge == raised ? look::edgeShadow : look::edgeLight;
    // Each turn draws a ring one pixel further in and stops when no interior is left: a rectangle
    // 3 pixels wide gets at most two rings, whatever the width asked for.
    for (long i = 0; i < width && rect.width() > 2 * i && rect.height() > 2 * i; ++i) {
        IRectangle r(rect.minX() + i, rect.minY() + i, rect.maxX() - i, rect.maxY() - i);
        // The upper-left colour takes the two shared corners, at upper right and lower left; the
        // other two strips are shortened to leave them alone.
        drawing.fill(IRectangle(r.minX(), r.maxY() - 1, r.maxX(), r.maxY()), upperLeft);       // top
        drawing.fill(IRectangle(r.minX(), r.minY(), r.minX() + 1, r.maxY()), upperLeft);       // left
        drawing.fill(IRectangle(r.minX() + 1, r.minY(), r.maxX(), r.minY() + 1), lowerRight);  // bottom
        drawing.fill(IRectangle(r.maxX() - 1, r.minY(), r.maxX(), r.maxY() - 1), lowerRight);  // right
    }
    return *this;
}

// The dark line is a ring on all four sides; the 3-D edge follows one pixel further in, so the
// border takes 1 + look::edgeWidth = 3 pixels a side.
IGraphicContext& IGraphicContext::drawButtonEdge(const IRectangle& rect, bool pressed)
{
    {
        Drawing drawing(*this);
        if (!drawing.cr()) return *this;
        drawing.fillRing(rect, 1, look::edgeDark);
    }
    IRectangle inner(rect.minX() + 1, rect.minY() + 1, rect.maxX() - 1, rect.maxY() - 1);
    return draw3DEdge(inner, pressed ? sunken : raised, look::edgeWidth);
}

IGraphicContext& IGraphicContext::drawFocusRect(const IRectangle& rect)
{
    Drawing drawing(*this);
    cairo_t* cr = drawing.cr();
    if (!cr || rect.isEmpty()) return *this;
    // Every other pixel of the outline, counted around from the lower left.
    setSource(cr, look::text);
    auto dot = [&](long x, long y) { cairo_rectangle(cr, x, drawing.top(y), 1, 1); };
    // The count runs on from side to side, and each side starts past the corner already counted,
    // so the dots keep their rhythm around corners. For 4 by 3 pixels at (0, 0) the dots are
    // (0,0), (2,0), (3,1), (2,2) and (0,2).
    long step = 0;
    for (long x = rect.minX(); x < rect.maxX(); ++x, ++step)
        if (step % 2 == 0) dot(x, rect.minY());
    for (long y = rect.minY() + 1; y < rect.maxY(); ++y, ++step)
        if (step % 2 == 0) dot(rect.maxX() - 1, y);
    for (long x = rect.maxX() - 2; x >= rect.minX(); --x, ++step)
        if (step % 2 == 0) dot(x, rect.maxY() - 1);
    for (long y = rect.maxY() - 2; y > rect.minY(); --y, ++step)
        if (step % 2 == 0) dot(rect.minX(), y);
    cairo_fill(cr);
    return *this;
}

IGraphicContext& IGraphicContext::drawBitmap(const IGBitmap& bitmap, const IPoint& at)
{
    Drawing drawing(*this);
    cairo_t* cr = drawing.cr();
    if (!cr) return *this;
    ISize size = bitmap.size();
    double top = drawing.top(at.y(), size.height());
    // The source's origin must match the rectangle's corner, or the picture would be shifted
    // inside the area filled.
    cairo_set_source_surface(cr, bitmap.surfaceFor(depth_), double(at.x()), top);
    cairo_rectangle(cr, double(at.x()), top, double(size.width()), double(size.height()));
    cairo_fill(cr);
    return *this;
}

IGraphicContext& IGraphicContext::drawBitmap(const IGBitmap& bitmap) { return drawBitmap(bitmap, bitmap.position()); }
