// How fast a display takes frames: the swap-interval extension that GLX offers, and the refresh
// rate of the monitor that shows a window (XRandR).
#pragma once
#include <vector>

#include <X11/Xlib.h>

// The extensions that set a swap interval, in the order they are preferred.
enum class SwapControl { none, ext, mesa, sgi };

// From a GLX extension string (names separated by blanks): GLX_EXT_swap_control, else
// GLX_MESA_swap_control, else GLX_SGI_swap_control; only whole names count. none for null.
SwapControl chooseSwapControl(const char* extensions);

// Frames per second of a display mode: dot clock / (horizontal total x vertical total), the
// vertical total doubled for double scan and halved for interlace. 0 when a figure is 0.
double modeRefreshRate(unsigned long dotClock, unsigned horizontalTotal, unsigned verticalTotal,
                       unsigned long modeFlags);

// A monitor's part of the screen, in X's coordinates, and its refresh rate (0: unknown).
struct MonitorArea {
    long x, y, width, height;
    double rate;
};

// The rate of the first area that holds the point; 0 when none does.
double refreshRateAt(const std::vector<MonitorArea>& areas, long x, long y);

// The refresh rate of the CRTC under the window's centre; 0 when unknown (no RandR 1.3, no such
// window, a mode without timings, as virtual servers report).
double monitorRefreshRate(Display* display, Window window);
