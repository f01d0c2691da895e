#include "platform/graphics/ifont.hpp"

#include <algorithm>
#include <cctype>

#include "platform/graphics/look.hpp"
#include "platform/graphics/text_layout.hpp"

namespace {

// The system's face names and the installed families that stand in for them; fontconfig picks
// the first of a list that is installed, the generic name last.
struct FaceMapping {
    const char* system;
    const char* families;
};
constexpr FaceMapping faces[] = {
    {"warpsans", "DejaVu Sans, sans-serif"},
    {"helv", "DejaVu Sans, sans-serif"},
    {"helvetica", "DejaVu Sans, Helvetica, sans-serif"},
    {"system proportional", "DejaVu Sans, sans-serif"},
    {"system vio", "DejaVu Sans Mono, monospace"},
    {"system monospaced", "DejaVu Sans Mono, monospace"},
    {"courier", "DejaVu Sans Mono, Courier, monospace"},
    {"tms rmn", "DejaVu Serif, serif"},
    {"times new roman", "DejaVu Serif, Times New Roman, serif"},
};

}  // namespace

IFont::IFont() : IFont(look::systemFontName, look::systemFontPoints) {}

IFont::IFont(const IString& name, int points) : name_(name), points_(points < 1 ? 1 : points) {}

std::string IFont::familyList() const
{
    std::string lower = name_.lowerCase().str();
    for (const FaceMapping& face : faces)
        if (lower == face.system) return face.families;
    // Not a system name: the face itself if installed, else the system font's stand-in.
    std::string cleaned;
    std::copy_if(name_.str().begin(), name_.str().end(), std::back_inserter(cleaned),
                 [](char c) { return c != ',' && c != ';'; });  // a name is one family, not a list
    return cleaned.empty() ? std::string(faces[0].families) : cleaned + ", " + faces[0].families;
}

long IFont::maxCharHeight() const
{
    TextLayout::Metrics metrics = TextLayout::metrics(*this);
    return metrics.ascent + metrics.descent;
}

long IFont::maxAscender() const { return TextLayout::metrics(*this).ascent; }
long IFont::maxDescender() const { return TextLayout::metrics(*this).descent; }
long IFont::avgCharWidth() const { return TextLayout::metrics(*this).averageCharWidth; }

ISize IFont::textSize(const IString& text) const
{
    ISize size = TextLayout(*this, text.view()).size();
    return ISize(size.width(), std::max(size.height(), maxCharHeight()));
}

long IFont::textWidth(const IString& text) const { return textSize(text).width(); }
