// How fast a display takes frames: the swap-interval extension that GLX offers, and the refresh
// rate of the monitor that shows a window (XRandR).
#pragma once
#include <vector>

#include <X11/Xlib.h>

#include "platform/window/monitors.hpp"

// The extensions that set a swap interval, in the order they are preferred.
enum class SwapControl { none, ext, mesa, sgi };

// From a GLX extension string (names separated by blanks): GLX_EXT_swap_control, else
// GLX_MESA_swap_control, else GLX_SGI_swap_control; only whole names count. none for null.
SwapControl chooseSwapControl(const char* extensions);

// The rate of the first area that holds the point; 0 when none does.
double refreshRateAt(const std::vector<MonitorArea>& areas, long x, long y);

// The refresh rate of the CRTC under the window's centre; 0 when unknown (no RandR 1.3, no such
// window, a mode without timings, as virtual servers report).
double monitorRefreshRate(Display* display, Window window);
