/*
 * Turns mouse and keyboard events into clicks. A press only marks the button and repaints it; the
 * click comes on release, and for the mouse only if the pointer is still inside. Mouse and space
 * bar have separate pressed flags, and events not consumed here go on to IControl.
 */
#include "platform/controls/ibutton.hpp"

#include "platform/window/ievent.hpp"

MRESULT IButton::defaultProcedure(IEvent& event)
{
    if (!isEnabled()) return IControl::defaultProcedure(event);
    switch (event.eventId()) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:                  // a quick second press is a press too
        IControl::defaultProcedure(event);  // the focus
        mousePressed_ = pointerInside_ = true;
        refresh();
        return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
        if (mousePressed_) {
            // X keeps sending the pointer's moves here while the button is held.
            bool inside = IRectangle(IPoint(), size()).contains(IMouseEvent(event).mousePosition());
            // Repaints only when the pointer crosses the edge, not on every move.
            if (inside != pointerInside_) {
                pointerInside_ = inside;
                refresh();
            }
            return MRFROMLONG(TRUE);
        }
        break;
    case WM_BUTTON1UP:
        if (mousePressed_) {
            bool inside = IRectangle(IPoint(), size()).contains(IMouseEvent(event).mousePosition());
            // Cleared before click(), so that code run by the click finds the button released.
            mousePressed_ = false;
            refresh();
            if (inside) click();
            return MRFROMLONG(TRUE);
        }
        break;
    case WM_SETFOCUS:
        // When focus is lost the key's release may go elsewhere, so the pending press is dropped
        // without a click.
        if (!LONGFROMMP(event.parameter2())) keyPressed_ = false;
        break;
    case WM_CHAR: {
        IKeyboardEvent key(event);
        bool space = key.isVirtual() && key.virtualKey() == VK_SPACE;
        bool enter = key.isVirtual() && (key.virtualKey() == VK_NEWLINE || key.virtualKey() == VK_ENTER);
        if (space && !key.isUpTransition()) {
            // A held key repeats its press; only the first one changes the state.
            if (!keyPressed_) {
                keyPressed_ = true;
                refresh();
            }
            return MRFROMLONG(TRUE);
        }
        if (space && keyPressed_) {
            keyPressed_ = false;
            refresh();
            click();
            return MRFROMLONG(TRUE);
        }
        // Enter clicks on the press, and its release is consumed without effect.
        if (enter && clicksOnEnter()) {
            if (!key.isUpTransition()) click();
            return MRFROMLONG(TRUE);
        }
        // A space release with no press pending, for example after the focus moved here mid-press,
        // is swallowed without a click.
        if (space) return MRFROMLONG(TRUE);
        break;
    }
    default: break;
    }
    return IControl::defaultProcedure(event);
}
