// The lock window of the lock-up: override-redirect, on top, with the keyboard and the pointer.
#include <X11/Xlib.h>

#include "platform/base/log.hpp"
#include "platform/window/window_core.hpp"

using namespace wincore;

bool platformShowLockWindow(HWND hwnd)
{
    Display* display = sys().display;
    ::Window window = resolve(hwnd);
    XLockDisplay(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XUnlockDisplay(display);
    WinShowWindow(hwnd, TRUE);
    XLockDisplay(display);
    XRaiseWindow(display, window);
    XSync(display, False);
    int keyboard = XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    int pointer = XGrabPointer(display, window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XFlush(display);
    XUnlockDisplay(display);
    if (keyboard == GrabSuccess) {
        std::lock_guard guard(sys().lock);
        sys().keyboardGrab = window;
    }
    if (keyboard != GrabSuccess || pointer != GrabSuccess)
        platformLog("another program holds the %s; the lock-up runs without it",
                    keyboard != GrabSuccess ? "keyboard" : "pointer");
    return keyboard == GrabSuccess && pointer == GrabSuccess;
}
