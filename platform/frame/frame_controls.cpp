#include "platform/frame/frame_controls.hpp"

#include "platform/controls/icontrol.hpp"
#include "platform/frame/iframewindow.hpp"

ISize minimumSizeOf(const IWindow& window)
{
    if (auto* control = dynamic_cast<const IControl*>(&window))
        return control->minimumSize();
    return window.size();
}

namespace {

bool isInside(HWND hwnd, HWND ancestor)
{
    for (; hwnd; hwnd = WinQueryWindow(hwnd, QW_PARENT))
        if (hwnd == ancestor)
            return true;
    return false;
}

}  // namespace

void focusFirstControl(HWND frame)
{
    WinSetFocus(HWND_DESKTOP, frame);
    if (IControl::moveFocus(frame, IControl::nextTabStop) && isInside(WinQueryFocus(HWND_DESKTOP), frame))
        return;
    auto* object = dynamic_cast<IFrameWindow*>(IWindow::windowWithHandle(frame));
    if (IWindow* client = object ? object->client() : nullptr)
        WinSetFocus(HWND_DESKTOP, client->handle());
}

void moveFocus(HWND frame, bool forward)
{
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    IControl::moveFocus(isInside(focus, frame) ? focus : frame,
                        forward ? IControl::nextTabStop : IControl::previousTabStop);
}

bool pressDefaultButton(HWND frame) { return false; }
