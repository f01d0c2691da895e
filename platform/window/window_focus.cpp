// The focus and the active frame, the pointer and system values.
#include <X11/extensions/Xfixes.h>

#include <algorithm>

#include "platform/window/window_core.hpp"
#include "platform/window/window_tree_internal.hpp"

namespace wincore {
namespace {

// The window that is activated for a focus in hwnd: the outermost frame around it, else its
// highest ancestor that this process made (a frame may sit inside a plain window of the host).
HWND frameOfLocked(HWND hwnd)
{
    HWND highest = 0, frame = 0;
    for (WindowRecord* window = findLocked(hwnd); isOwnWindow(window); window = findLocked(window->parent)) {
        highest = window->hwnd;
        if (window->classStyle & CS_FRAME) frame = window->hwnd;
    }
    return frame ? frame : highest;
}

MRESULT sendIfWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return hwnd && WinIsWindow(0, hwnd) ? WinSendMsg(hwnd, msg, mp1, mp2) : nullptr;
}

// The highest window of this process around hwnd: a top-level window, or one inside another
// client's window.
HWND topLevelOfLocked(HWND hwnd)
{
    HWND highest = 0;
    for (WindowRecord* window = findLocked(hwnd); isOwnWindow(window); window = findLocked(window->parent))
        highest = window->hwnd;
    return highest;
}

}  // namespace

// Whether the focus may go to hwnd: it and its ancestors are shown, none is going, and it is not
// parked in the object window.
bool canTakeFocusLocked(HWND hwnd)
{
    WindowRecord* window = findLocked(hwnd);
    if (!isOwnWindow(window)) return false;
    for (; window && !window->foreign; window = findLocked(window->parent)) {
        if (window->special) return window->hwnd == sys().root;
        if (window->destroying || !(window->style & WS_VISIBLE)) return false;
    }
    return window != nullptr;
}

bool holdsFocusLocked(HWND topLevel)
{
    return sys().focus && topLevelOfLocked(topLevel) == topLevel && isDescendantLocked(sys().focus, topLevel);
}

// The X focus and the focus record; returning: the focus goes back after a top-level window
// holding it went or hid, and the window that gets it keeps its record of where it came from.
void focusOn(HWND hwnd, bool returning)
{
    if (hwnd) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(sys().display, hwnd, &attributes) && attributes.map_state == IsViewable) {
            XSetInputFocus(sys().display, hwnd, RevertToParent, CurrentTime);
            XFlush(sys().display);
        }
    }
    setFocusWindow(hwnd, returning);
}

HWND focusAfterLocked(HWND leaving)
{
    WindowRecord* top = findLocked(leaving);
    if (!top) return 0;
    auto usable = [&](HWND hwnd) { return hwnd && !isDescendantLocked(hwnd, leaving) && canTakeFocusLocked(hwnd); };
    if (usable(top->focusBefore)) return top->focusBefore;
    // Up the owner chain (bounded: owners may form a loop).
    WindowRecord* owner = findLocked(top->owner);
    for (int depth = 0; owner && depth < 16; ++depth) {
        WindowRecord* ownerTop = findLocked(topLevelOfLocked(owner->hwnd));
        if (ownerTop && usable(ownerTop->lastFocus) && isDescendantLocked(ownerTop->lastFocus, ownerTop->hwnd))
            return ownerTop->lastFocus;
        if (usable(owner->hwnd)) return owner->hwnd;
        owner = ownerTop ? findLocked(ownerTop->owner) : nullptr;
    }
    return 0;
}

void setFocusWindow(HWND hwnd, bool returning)
{
    HWND oldFocus, oldFrame, newFrame;
    {
        std::lock_guard guard(sys().lock);
        oldFocus = sys().focus;
        if (oldFocus == hwnd) return;
        sys().focus = hwnd;
        oldFrame = sys().active;
        newFrame = frameOfLocked(hwnd);
        sys().active = newFrame;
        HWND newTop = topLevelOfLocked(hwnd);
        if (WindowRecord* top = findLocked(newTop)) {
            top->lastFocus = hwnd;
            if (oldFocus && !returning && topLevelOfLocked(oldFocus) != newTop) top->focusBefore = oldFocus;
        }
    }
    sendIfWindow(oldFocus, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMLONG(FALSE));
    if (oldFrame != newFrame) {
        sendIfWindow(oldFrame, WM_ACTIVATE, MPFROMLONG(FALSE), MPFROMHWND(oldFrame));
        sendIfWindow(newFrame, WM_ACTIVATE, MPFROMLONG(TRUE), MPFROMHWND(newFrame));
    }
    sendIfWindow(hwnd, WM_SETFOCUS, MPFROMHWND(oldFocus), MPFROMLONG(TRUE));
}

}  // namespace wincore

using namespace wincore;

BOOL WinSetFocus(HWND, HWND hwnd)
{
    hwnd = hwnd == HWND_DESKTOP ? 0 : resolve(hwnd);
    if (hwnd && !isOwnWindow(find(hwnd).get())) return FALSE;
    focusOn(hwnd, false);
    return TRUE;
}

HWND WinQueryFocus(HWND)
{
    std::lock_guard guard(sys().lock);
    return sys().focus;
}

HWND WinQueryActiveWindow(HWND)
{
    std::lock_guard guard(sys().lock);
    return sys().active;
}

BOOL WinShowPointer(HWND, BOOL show)
{
    int before, after;
    {
        std::lock_guard guard(sys().lock);
        before = sys().pointerHidden;
        sys().pointerHidden = std::max(0, before + (show ? -1 : 1));
        after = sys().pointerHidden;
    }
    if ((before == 0) == (after == 0)) return TRUE;
    int eventBase, errorBase;
    if (!XFixesQueryExtension(sys().display, &eventBase, &errorBase)) return FALSE;
    if (after)
        XFixesHideCursor(sys().display, sys().root);
    else
        XFixesShowCursor(sys().display, sys().root);
    XFlush(sys().display);
    return TRUE;
}

LONG WinQuerySysValue(HWND, LONG index)
{
    switch (index) {
    case SV_CXSCREEN: return DisplayWidth(sys().display, sys().screen);
    case SV_CYSCREEN: return DisplayHeight(sys().display, sys().screen);
    case SV_CYTITLEBAR: return 23;
    case SV_CXDBLCLK: return 4;
    case SV_DBLCLKTIME: return 500;
    default: return 0;
    }
}
