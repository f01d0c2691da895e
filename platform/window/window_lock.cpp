// The lock window of the lock-up: override-redirect, on top, with the keyboard and the pointer.
#include <X11/Xlib.h>

#include <mutex>
#include <utility>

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
    XUnlockDisplay(display);
    // The earlier lock window's grabs go first: releasing them after this grab would end it.
    PointerKeyboardGrab earlier;
    {
        std::lock_guard guard(sys().lock);
        earlier = std::move(sys().lockGrab);
    }
    earlier.release();
    // Owner events: the saver's windows inside the lock window get their own input.
    PointerKeyboardGrab grab(window, PointerKeyboardGrab::pointerAndKeyboard, "the lock-up", true);
    bool taken = grab.taken();
    {
        std::lock_guard guard(sys().lock);
        sys().lockGrab = std::move(grab);
    }
    return taken;
}
