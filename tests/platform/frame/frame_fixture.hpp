// Helpers of the frame tests: fake input with XTest, waiting on X, a canvas to put in frames.
#pragma once
#include <gtest/gtest.h>

#include "platform/controls/icanvas.hpp"
#include "platform/frame/iframewindow.hpp"
#include "tests/support/window_test_util.hpp"

#include <X11/Xlib.h>  // after gtest: Xlib defines None
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace frametest {

using wintest::runUntil;

constexpr ULONG decorated = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_DLGBORDER;

// Holds other clients off while fake input is delivered (tests of other programs share the server).
class ServerGrab {
public:
    ServerGrab() { XGrabServer(platformDisplay()); }
    ~ServerGrab()
    {
        XUngrabServer(platformDisplay());
        XFlush(platformDisplay());
    }
};

inline int screenHeight() { return DisplayHeight(platformDisplay(), DefaultScreen(platformDisplay())); }

// Moves the pointer to a point in desktop coordinates (lower left origin) and clicks button 1.
inline void clickAt(IPoint point)
{
    Display* d = platformDisplay();
    XTestFakeMotionEvent(d, DefaultScreen(d), int(point.x()), screenHeight() - 1 - int(point.y()), CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

inline void pressKey(KeySym sym, bool shift = false)
{
    Display* d = platformDisplay();
    KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L), code = XKeysymToKeycode(d, sym);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
    XFlush(d);
}

// A point of a frame's own area, in desktop coordinates.
inline IPoint onDesktop(const IWindow& window, IPoint point)
{
    POINTL p{LONG(point.x()), LONG(point.y())};
    WinMapWindowPoints(window.handle(), HWND_DESKTOP, &p, 1);
    return IPoint(p.x, p.y);
}

// Puts the window above the windows of other tests (hold a ServerGrab so that it stays there).
inline void raise(const IWindow& window)
{
    XRaiseWindow(platformDisplay(), platformXWindow(window.handle()));
    XSync(platformDisplay(), False);
}

// Shows the frame, waits until X shows it and gives it the focus (there is no window manager).
inline bool showAndActivate(IFrameWindow& frame)
{
    frame.show();
    if (!wintest::waitViewable(frame.handle()))
        return false;
    raise(frame);
    frame.setFocus();
    return runUntil([&] { return frame.isActive(); });
}

// The colour of a pixel of a window (lower left origin), read back from the server.
inline unsigned long pixelAt(HWND hwnd, IPoint point)
{
    Display* d = platformDisplay();
    XWindowAttributes attributes;
    XGetWindowAttributes(d, platformXWindow(hwnd), &attributes);
    XImage* image = XGetImage(d, platformXWindow(hwnd), int(point.x()), attributes.height - 1 - int(point.y()), 1, 1,
                              AllPlanes, ZPixmap);
    if (!image)
        return ~0ul;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

}  // namespace frametest
