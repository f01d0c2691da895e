/*
 * Measures the default font to supply the pixel sizes behind dialog units.
 */
#include "platform/frame/dialog_template.hpp"

#include "platform/graphics/ifont.hpp"

DialogUnits dialogUnits()
{
    IFont font;  // "WarpSans" 9, the dialogs' font
    return DialogUnits{font.avgCharWidth(), font.maxCharHeight()};
}
