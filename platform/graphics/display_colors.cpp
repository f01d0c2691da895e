/*
 * Derives the colour count from the default screen's depth, read under the display lock, with deep
 * displays capped at 2^24.
 */
#include "platform/graphics/display_colors.hpp"

#include <X11/Xlib.h>

#include <algorithm>

#include "platform/window/pmwin.hpp"

long platformDisplayColorCount()
{
    Display* display = platformDisplay();
    XLockDisplay(display);
    const int depth = DefaultDepth(display, DefaultScreen(display));
    XUnlockDisplay(display);
    return depth >= 24 ? 16777216L : 1L << std::max(depth, 1);
}
