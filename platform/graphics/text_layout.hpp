// The one way text is measured and drawn: a Pango layout of one text in one font, drawn with
// cairo. IFont measures through it and IGraphicContext draws through it; controls, the frame's
// title bar and the message box reach it through those two.
//
// Layouts use a 96 dpi resolution and fixed font options (grey antialiasing, slight hinting,
// hinted metrics), so sizes are whole pixels and the same on every surface and thread.
#pragma once
#include <string_view>

#include "platform/graphics/icolor.hpp"
#include "platform/graphics/ifont.hpp"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

class TextLayout {
public:
    enum Alignment { left, center, right };

    TextLayout(const IFont& font, std::string_view text);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Breaks lines at word boundaries to fit width pixels (0: only at the text's own line breaks).
    TextLayout& wrapAt(long width);
    // Alignment of the lines inside the wrap width.
    TextLayout& setAlignment(Alignment alignment);

    // The logical box of the laid-out text: advance width, and line height times lines.
    ISize size() const;
    // The first line's baseline, from the top of the box.
    long baseline() const;
    // Draws with the box's upper-left corner at (x, yTop) in the surface's top-down coordinates.
    void draw(cairo_t* cr, double x, double yTop, const IColor& color) const;

    // Metrics of a font: ascent and descent of its line (the height of a line of text) and the
    // average character width.
    struct Metrics {
        long ascent = 0;
        long descent = 0;
        long averageCharWidth = 0;
    };
    static Metrics metrics(const IFont& font);

private:
    PangoLayout* layout_ = nullptr;
};
