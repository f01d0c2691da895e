// The class library's font: a face name of the system ("WarpSans", "Helv", "System VIO", ...) and
// a size in points, mapped through fontconfig to an installed face at 96 dots per inch.
//
// Measuring and drawing share one layout (platform/graphics/text_layout.hpp), so a text measured
// here takes exactly that room when a graphic context draws it. Sizes are whole pixels, rounded up.
#pragma once
#include <string>

#include "platform/base/istring.hpp"
#include "platform/window/igeometry.hpp"

class IFont {
public:
    // The system font of dialogs and controls, "WarpSans" 9.
    IFont();
    IFont(const IString& name, int points);

    const IString& name() const { return name_; }
    int pointSize() const { return points_; }
    bool isBold() const { return bold_; }

    // Height of a line: the face's ascent plus descent (the tallest character's box).
    long maxCharHeight() const;
    long maxAscender() const;
    long maxDescender() const;
    // The average character width, the unit of dialog-unit conversions (x: avgCharWidth / 4).
    long avgCharWidth() const;
    long textWidth(const IString& text) const;
    // Width and height that the text takes on one line (or on several, at its line breaks).
    ISize textSize(const IString& text) const;

    // The fontconfig family list that the face name maps to, e.g. "DejaVu Sans, sans-serif".
    std::string familyList() const;
    friend bool operator==(const IFont& a, const IFont& b)
    {
        return a.name_ == b.name_ && a.points_ == b.points_ && a.bold_ == b.bold_;
    }

private:
    IString name_;
    int points_;
    bool bold_ = false;
};
