/*
 * Carries selection news from a control to whoever handles it. A notification is first sent to the
 * control as an event; default processing then relays it to the owner, and a selection handler at
 * either place turns its code into a call of a virtual method.
 */
#include "platform/controls/iselecthandler.hpp"

#include "platform/controls/icombobox.hpp"
#include "platform/controls/ilistbox.hpp"
#include "platform/window/iwindow.hpp"

MRESULT notifyOwner(const IWindow& control, USHORT code)
{
    if (!control.handle()) return nullptr;
    return control.sendEvent(WM_CONTROL, MPFROM2SHORT(USHORT(control.id()), code), MPFROMHWND(control.handle()));
}

bool forwardOwnNotification(const IWindow& control, IEvent& event)
{
    // The handle in mp2 tells the control's own notification from one that another control sent
    // here. Without an owner the event still counts as handled and its result stays as it was.
    if (event.eventId() != WM_CONTROL || HWNDFROMMP(event.parameter2()) != control.handle()) return false;
    if (HWND owner = control.ownerHandle())
        event.setResult(WinSendMsg(owner, WM_CONTROL, event.parameter1(), event.parameter2()));
    return true;
}

bool ISelectHandler::dispatchHandlerEvent(IEvent& event)
{
    if (event.eventId() != WM_CONTROL) return false;
    // The codes of list boxes and combo boxes overlap: the control's kind tells them apart.
    IWindow* control = IWindow::windowWithHandle(HWNDFROMMP(event.parameter2()));
    USHORT code = event.parameter1().number2();
    bool isSelect, isEnter;
    // A handle without a window object gives null, which fails both casts, so the event is left to
    // others.
    if (dynamic_cast<IListBox*>(control)) {
        isSelect = code == LN_SELECT;
        isEnter = code == LN_ENTER;
    } else if (dynamic_cast<IComboBox*>(control)) {
        isSelect = code == CBN_LBSELECT;
        isEnter = code == CBN_ENTER;
    } else {
        return false;
    }
    if (isSelect) return deliver(event, *this, &ISelectHandler::selected);
    if (isEnter) return deliver(event, *this, &ISelectHandler::enter);
    return false;
}
