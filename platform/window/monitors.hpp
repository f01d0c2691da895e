// The monitors of the screen, from XRandR: its monitors (RandR 1.5), else its active CRTCs, else
// the whole screen. A centred window is centred on one monitor (the one that holds the pointer,
// else the primary, else the first), and a full-screen saver shows its module on one (the
// primary, else the first). The choices are pure and take monitors in the system's coordinates.
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include <X11/Xlib.h>

#include "platform/window/igeometry.hpp"

// A monitor's part of the screen in X's coordinates (origin top left), its refresh rate (0:
// unknown) and whether it is the primary one.
struct MonitorArea {
    long x, y, width, height;
    double rate;
    bool primary = false;
};

// A monitor in the system's coordinates (origin lower left).
struct Monitor {
    IRectangle area;
    bool primary = false;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// Frames per second of a display mode: dot clock / (horizontal total x vertical total), the
// vertical total doubled for double scan and halved for interlace. 0 when a figure is 0.
double modeRefreshRate(unsigned long dotClock, unsigned horizontalTotal, unsigned verticalTotal,
                       unsigned long modeFlags);

// The areas on a screen of `screen` in the system's coordinates; empty areas are left out, and
// without any area left the whole screen is the one monitor.
std::vector<Monitor> systemMonitors(const std::vector<MonitorArea>& areas, ISize screen);

// The index of the monitor that holds the point, else of the primary one, else 0. The list is
// not empty.
std::size_t chooseMonitor(const std::vector<Monitor>& monitors, const std::optional<IPoint>& pointer);

// The lower left of a rectangle of `size` centred in `area`, the halves truncated toward zero.
IPoint centredIn(const IRectangle& area, ISize size);

// The rectangle as it is when it shares a pixel with a monitor; else moved into monitors[into]
// (as far as it fits, its lower left kept inside).
IRectangle ontoMonitors(const std::vector<Monitor>& monitors, const IRectangle& rect, std::size_t into);

// The active CRTCs of the root window's screen with their rates; empty without RandR 1.3. The
// caller holds the display lock (XLockDisplay) across the call.
std::vector<MonitorArea> crtcAreas(Display* display, ::Window root);

// The monitors of the window system's screen, never empty.
std::vector<Monitor> platformMonitors();
// The pointer's position in desktop coordinates; none when it is on another screen.
std::optional<IPoint> platformPointerPosition();
// The monitor that a window opens centred on: the one that holds the pointer, else the primary
// one, else the first.
IRectangle platformWindowMonitor();
// The lower left of a window of `size` centred on platformWindowMonitor().
IPoint platformCentredPosition(ISize size);
// The monitor that a full-screen saver shows its module on: the primary one, else the first.
IRectangle platformSaverMonitor();
