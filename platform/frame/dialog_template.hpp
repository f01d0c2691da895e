// Dialog units: the measure of dialog templates, from the dialog font. The controls of a template
// are made through their factories (platform/controls/control_factory.hpp).
#pragma once
#include "platform/controls/control_factory.hpp"

// Pixels per dialog unit of the dialog font ("WarpSans" 9): x its average character width / 4,
// y its character height / 8.
struct DialogUnits {
    long charWidth = 0;   // average character width in pixels
    long charHeight = 0;  // character height in pixels
    long x(long units) const { return units * charWidth / 4; }
    long y(long units) const { return units * charHeight / 8; }
    IRectangle rect(long x0, long y0, long cx, long cy) const
    {
        return IRectangle(IPoint(x(x0), y(y0)), ISize(x(cx), y(cy)));
    }
};
DialogUnits dialogUnits();
