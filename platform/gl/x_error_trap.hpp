// Small Xlib helpers of the GL binding.

// Catches the X errors of a few requests instead of letting Xlib's handler end the process.
// GLX reports refusals (an indirect context the server will not make, a window of the wrong
// visual) as asynchronous errors.
#pragma once
#include <X11/Xlib.h>

class XErrorTrap {
public:
    // Errors of the requests that this thread sends from here on, on this display, are caught;
    // others go to the handler that was installed before. The display is locked (XLockDisplay)
    // while the trap lives, so other threads' requests wait; traps are taken one at a time.
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to process the requests sent so far; true when one of them failed.
    bool failed();

private:
    Display* display_;
};

// The window's attributes; false (and no error reported) when there is no such window.
bool queryWindowAttributes(Display* display, Window window, XWindowAttributes* attributes);

// Has XCloseDisplay call fn for the display (before the connection goes).
void callWhenDisplayCloses(Display* display, int (*fn)(Display*, XExtCodes*));
