/*
 * Turns a text and a font into a Pango layout that is both measured and painted, so the two agree.
 * Wrapping and alignment have to be set before the size is asked for, since they change it. Each
 * layout owns a context of its own; the one state shared between threads is the table of font
 * metrics, guarded by a mutex.
 */
#include "platform/graphics/text_layout.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace {

constexpr double dotsPerInch = 96.0;

// Rounds up so that no part of a glyph's box is lost: with 1024 units to a pixel, 1025 units give
// 2.
long pixels(int pangoUnits) { return long(std::ceil(double(pangoUnits) / PANGO_SCALE)); }

// A context with the fixed resolution and font options; the font map is Pango's per thread.
PangoContext* newContext()
{
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_cairo_context_set_resolution(context, dotsPerInch);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    // Pango copies the options, so they can be destroyed at once. The caller owns the returned
    // context and must unref it.
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    return context;
}

PangoFontDescription* descriptionOf(const IFont& font)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.familyList().c_str());
    // Pango counts in fractions of a point; 9 points at 96 dpi come out as 12 pixels.
    pango_font_description_set_size(description, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(description, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return description;
}

}  // namespace

TextLayout::TextLayout(const IFont& font, std::string_view text)
{
    PangoContext* context = newContext();
    layout_ = pango_layout_new(context);
    g_object_unref(context);  // the layout keeps it
    PangoFontDescription* description = descriptionOf(font);
    pango_layout_set_font_description(layout_, description);
    pango_font_description_free(description);
    // The length is passed because a string_view need not end in a null; Pango keeps its own copy
    // of the text.
    pango_layout_set_text(layout_, text.data(), int(text.size()));
}

TextLayout::~TextLayout() { g_object_unref(layout_); }

TextLayout& TextLayout::wrapAt(long width)
{
    // Pango reads -1 as no wrap width.
    pango_layout_set_width(layout_, width > 0 ? int(width * PANGO_SCALE) : -1);
    // A single word wider than the limit is broken between characters instead of running over.
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    return *this;
}

TextLayout& TextLayout::setAlignment(Alignment alignment)
{
    pango_layout_set_alignment(layout_, alignment == center  ? PANGO_ALIGN_CENTER
                                        : alignment == right ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_LEFT);
    return *this;
}

ISize TextLayout::size() const
{
    PangoRectangle logical{};
    pango_layout_get_extents(layout_, nullptr, &logical);
    return ISize(pixels(logical.x + logical.width) - (logical.x / PANGO_SCALE), pixels(logical.height));
}

long TextLayout::baseline() const { return pixels(pango_layout_get_baseline(layout_)); }

void TextLayout::draw(cairo_t* cr, double x, double yTop, const IColor& color) const
{
    cairo_save(cr);
    cairo_set_source_rgb(cr, color.redMix() / 255.0, color.greenMix() / 255.0, color.blueMix() / 255.0);
    cairo_move_to(cr, x, yTop);
    // The layout was made without a target; this adapts it to the transformation and surface of
    // cr.
    pango_cairo_update_layout(cr, layout_);
    pango_cairo_show_layout(cr, layout_);
    cairo_restore(cr);
}

TextLayout::Metrics TextLayout::metrics(const IFont& font)
{
    using Key = std::tuple<std::string, int, bool>;
    static std::mutex lock;
    static std::map<Key, Metrics> known;
    Key key{font.familyList(), font.pointSize(), font.isBold()};
    {
        // Held only for the lookup, not while measuring. Two threads may therefore measure the
        // same new font; emplace keeps the first entry, and both results are equal.
        std::lock_guard guard(lock);
        if (auto it = known.find(key); it != known.end()) return it->second;
    }
    // The line of a layout, so that a line measured here is as high as a line drawn.
    TextLayout sample(font, "Ag");
    Metrics result;
    result.ascent = sample.baseline();
    // Taken as the remainder, so ascent plus descent is exactly the line's height despite
    // rounding: 20 high with a baseline at 16 leaves 4.
    result.descent = sample.size().height() - result.ascent;
    PangoContext* context = newContext();
    PangoFontDescription* description = descriptionOf(font);
    PangoFontMetrics* fontMetrics = pango_context_get_metrics(context, description, nullptr);
    result.averageCharWidth = pixels(pango_font_metrics_get_approximate_char_width(fontMetrics));
    pango_font_metrics_unref(fontMetrics);
    pango_font_description_free(description);
    g_object_unref(context);
    std::lock_guard guard(lock);
    known.emplace(key, result);
    return result;
}
