// The class library's graphic context: drawing on one window with cairo, in the system's
// coordinates (origin at the window's lower left, y upwards, in pixels).
//
// Threads: a context may be made and used on any thread (the logo strip and the GL read-back draw
// from their own threads). All contexts share the process's one X connection; every drawing call
// takes the display lock (XLockDisplay) for its whole sequence of requests and flushes before it
// returns, so calls of several threads never interleave inside one drawing. One context object
// must not be used by two threads at once.
//
// Traps:
// - The context follows the window's size: each call reads it, so coordinates stay relative to
//   the current lower left after a resize.
// - Drawing on a window that is hidden or gone does nothing (X drops it), it is no error.
// - Rectangles are IRectangle's: lower left inclusive, upper right exclusive. Lines include both
//   their end points.
#pragma once
#include <memory>

#include "platform/base/istring.hpp"
#include "platform/graphics/icolor.hpp"
#include "platform/graphics/ifont.hpp"
#include "platform/window/igeometry.hpp"
#include "platform/window/pmwin.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class IGBitmap;
class IWindow;

class IGraphicContext {
public:
    // What drawRectangle does: fill with the fill colour, outline with the pen colour, or both.
    enum DrawOperation { fill, frame, fillAndFrame };
    // A 3-D edge: raised (light upper left, dark lower right), sunken (the reverse).
    enum Edge { raised, sunken };
    // Text placement inside a box; combine one horizontal and one vertical flag.
    enum TextFlags : unsigned {
        alignLeft = 0x0,
        alignCenter = 0x1,
        alignRight = 0x2,
        alignTop = 0x0,
        alignVerticalCenter = 0x4,
        alignBottom = 0x8,
        wordBreak = 0x10  // break lines at words to fit the box's width
    };

    // On the window; the defaults are the system's: black fill, black pen, fill only, the
    // system font, drawing position (0, 0).
    explicit IGraphicContext(HWND window);
    explicit IGraphicContext(const IWindow& window);
    ~IGraphicContext();
    IGraphicContext(const IGraphicContext&) = delete;
    IGraphicContext& operator=(const IGraphicContext&) = delete;

    ISize size() const;
    // Bits per pixel of the surface's visual: 16 on a 65536-colour display.
    int colorDepth() const { return depth_; }

    IGraphicContext& setFillColor(const IColor& color)
    {
        fillColor_ = color;
        return *this;
    }
    IColor fillColor() const { return fillColor_; }
    IGraphicContext& setPenColor(const IColor& color)
    {
        penColor_ = color;
        return *this;
    }
    IColor penColor() const { return penColor_; }
    IGraphicContext& setDrawOperation(DrawOperation operation)
    {
        operation_ = operation;
        return *this;
    }
    DrawOperation drawOperation() const { return operation_; }
    IGraphicContext& setPenWidth(long width)
    {
        penWidth_ = width < 1 ? 1 : width;
        return *this;
    }
    IGraphicContext& setCurrentFont(const IFont& font)
    {
        font_ = font;
        return *this;
    }
    const IFont& currentFont() const { return font_; }
    IPoint currentDrawingPosition() const { return position_; }
    // Limits all drawing to the rectangle; an empty rectangle lifts the limit.
    IGraphicContext& setClipRect(const IRectangle& rect)
    {
        clip_ = rect;
        return *this;
    }

    // By the draw operation, the outline pen-wide inside the rectangle.
    IGraphicContext& drawRectangle(const IRectangle& rect);
    // Fills with the colour, whatever the fill colour and draw operation.
    IGraphicContext& fillRectangle(const IRectangle& rect, const IColor& color);
    IGraphicContext& drawLine(const IPoint& from, const IPoint& to);
    // A line from the drawing position, which then moves to `to`.
    IGraphicContext& drawLine(const IPoint& to);

    // Draws the text in the pen colour and current font, the lower left of its box (below the
    // descenders) at the point; the drawing position moves to the box's lower right. Returns the box.
    IRectangle drawText(const IString& text, const IPoint& at);
    IRectangle drawText(const IString& text) { return drawText(text, position_); }
    // Draws the text in the box by the flags, clipped to the box; returns the text's own box.
    IRectangle drawText(const IString& text, const IRectangle& box, unsigned flags);

    // The 3-D edge, `width` pixels deep inside the rectangle.
    IGraphicContext& draw3DEdge(const IRectangle& rect, Edge edge, long width = 1);
    // A raised button face: the dark outer line at the lower right, then the 3-D edge.
    IGraphicContext& drawButtonEdge(const IRectangle& rect, bool pressed);
    // The dotted focus rectangle, one pixel wide inside the rectangle.
    IGraphicContext& drawFocusRect(const IRectangle& rect);

    // The picture with its lower left at the point (or at its own position), its transparent
    // pixels left as they are.
    IGraphicContext& drawBitmap(const IGBitmap& bitmap, const IPoint& at);
    IGraphicContext& drawBitmap(const IGBitmap& bitmap);

private:
    class Drawing;
    friend class Drawing;
    HWND window_ = 0;
    int depth_ = 24;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    IColor fillColor_{IColor::black};
    IColor penColor_{IColor::black};
    DrawOperation operation_ = fill;
    long penWidth_ = 1;
    IFont font_;
    IPoint position_;
    IRectangle clip_;
};
