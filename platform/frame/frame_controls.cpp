/*
 * Answers a frame's questions about the windows inside it. Focus moves are left to IControl, with
 * the frame as the starting point or the boundary, while the default button is found by walking
 * the X window tree and asking the window object behind each handle.
 */
#include "platform/frame/frame_controls.hpp"

#include <X11/Xlib.h>

#include <functional>

#include "platform/controls/icontrol.hpp"
#include "platform/controls/ipushbutton.hpp"
#include "platform/frame/iframewindow.hpp"

ISize minimumSizeOf(const IWindow& window)
{
    if (auto* control = dynamic_cast<const IControl*>(&window)) return control->minimumSize();
    return window.size();
}

void focusFirstControl(HWND frame)
{
    // The frame takes the focus first and so keeps it when there is neither a tab stop nor a
    // client to pass it to.
    WinSetFocus(HWND_DESKTOP, frame);
    if (IControl::moveFocus(frame, IControl::nextTabStop) && IControl::isInside(WinQueryFocus(HWND_DESKTOP), frame))
        return;
    auto* object = dynamic_cast<IFrameWindow*>(IWindow::windowWithHandle(frame));
    if (IWindow* client = object ? object->client() : nullptr) WinSetFocus(HWND_DESKTOP, client->handle());
}

void moveFocus(HWND frame, bool forward)
{
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // When the focus lies outside the frame, the search starts from the frame itself.
    IControl::moveFocus(IControl::isInside(focus, frame) ? focus : frame,
                        forward ? IControl::nextTabStop : IControl::previousTabStop);
}

namespace {

// Calls fn for every window inside hwnd, depth first in stacking order, until it answers true.
bool forEachInside(::Window window, const std::function<bool(HWND)>& fn)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(platformDisplay(), window, &root, &parent, &children, &count)) return false;
    // The list is copied and freed before fn runs, so an early return cannot leak it.
    std::vector<::Window> inside(children, children + count);
    if (children) XFree(children);
    for (::Window child : inside)
        if (fn(HWND(child)) || forEachInside(child, fn)) return true;
    return false;
}

}  // namespace

bool pressDefaultButton(HWND frame)
{
    return forEachInside(::Window(platformXWindow(frame)), [](HWND hwnd) {
        auto* button = dynamic_cast<IPushButton*>(IWindow::windowWithHandle(hwnd));
        // Windows without a push button object, and disabled or hidden default buttons, answer
        // false, which lets the search go on to the next window.
        if (!button || !button->isDefault() || !button->isEnabled() || !button->isVisible()) return false;
        button->click();
        return true;
    });
}
