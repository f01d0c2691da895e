// Helpers of the frame tests: fake input with XTest, waiting on X, a canvas to put in frames.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/controls/icanvas.hpp"
#include "platform/controls/ipushbutton.hpp"
#include "platform/frame/iframewindow.hpp"
#include "tests/support/window_test_util.hpp"

#include <X11/Xlib.h>  // after gtest: Xlib defines None
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace frametest {

using wintest::runUntil;
using wintest::ServerGrab;

constexpr ULONG decorated = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_DLGBORDER;

inline int screenHeight() { return DisplayHeight(platformDisplay(), DefaultScreen(platformDisplay())); }

// Moves the pointer to a point in desktop coordinates (lower left origin) and clicks button 1.
inline void clickAt(IPoint point) { wintest::clickAt(HWND_DESKTOP, point); }

inline void pressKey(KeySym sym, bool shift = false) { wintest::typeKey(sym, shift); }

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
    if (!wintest::waitViewable(frame.handle())) return false;
    raise(frame);
    frame.setFocus();
    return runUntil([&] { return frame.isActive(); });
}

// The top-level windows of this process that X has, also inside a window manager's frames
// (other clients' windows are not counted).
inline std::vector<HWND> ownTopLevelWindows()
{
    Display* d = platformDisplay();
    HWND desktop = WinQueryDesktopWindow(0, 0);
    std::vector<HWND> own;
    std::vector<std::pair<::Window, int>> pending{{DefaultRootWindow(d), 0}};
    while (!pending.empty()) {
        auto [window, depth] = pending.back();
        pending.pop_back();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, window, &root, &parent, &children, &count)) continue;
        for (unsigned int i = 0; i < count; ++i) {
            HWND child = HWND(children[i]);
            if (!WinIsWindow(0, child)) {
                if (depth < 3) pending.emplace_back(children[i], depth + 1);  // a window manager's frame, perhaps
            } else if (WinQueryWindow(child, QW_PARENT) == desktop) {
                own.push_back(child);
            }
        }
        if (children) XFree(children);
    }
    return own;
}

inline int ownTopLevels() { return int(ownTopLevelWindows().size()); }

// The window that has the X input focus.
inline HWND xFocus()
{
    ::Window window = 0;
    int revert = 0;
    XGetInputFocus(platformDisplay(), &window, &revert);
    return HWND(window);
}

// Whether the X input focus is in the window or one of its children.
inline bool xFocusInside(HWND hwnd)
{
    for (HWND window = xFocus(); window && window != WinQueryDesktopWindow(0, 0);
         window = WinQueryWindow(window, QW_PARENT))
        if (window == platformXWindow(hwnd)) return true;
    return false;
}

// Whether the window core and X agree that hwnd has the focus.
inline bool hasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP) == hwnd && xFocus() == platformXWindow(hwnd); }

// A shown, active frame with two push buttons (ids 101 and 102) in its client, the second one
// focused: where the focus should come back to. Hold a ServerGrab while it is used.
struct FocusedOwner {
    FocusedOwner() : frame(new IFrameWindow(16, "Owner", decorated, nullptr, nullptr, IRectangle(100, 100, 400, 300)))
    {
        auto* client = new ICanvas(2, frame.get(), frame.get());
        client->setAutoDeleteObject();
        frame->setClient(client);
        for (ULONG id : {101ul, 102ul}) {
            auto* button =
                new IPushButton(id, client, client, IRectangle(IPoint(10 + long(id - 101) * 90, 10), ISize(80, 24)),
                                IPushButton::classDefaultStyle | WS_TABSTOP);
            button->setText("Button").setAutoDeleteObject();
            buttons.push_back(button);
        }
        if (showAndActivate(*frame)) {
            buttons[1]->setFocus();
            ready = runUntil([&] { return hasFocus(buttons[1]->handle()); });
        }
    }
    HWND focusWindow() const { return buttons[1]->handle(); }

    std::unique_ptr<IFrameWindow> frame;
    std::vector<IPushButton*> buttons;
    bool ready = false;
};

// The colour of a pixel of a window (lower left origin), read back from the server.
inline unsigned long pixelAt(HWND hwnd, IPoint point)
{
    Display* d = platformDisplay();
    XWindowAttributes attributes;
    XGetWindowAttributes(d, platformXWindow(hwnd), &attributes);
    XImage* image = XGetImage(d, platformXWindow(hwnd), int(point.x()), attributes.height - 1 - int(point.y()), 1, 1,
                              AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

}  // namespace frametest
