// The class library's selection handler and the way the controls here notify their owners.
//
// A notification is WM_CONTROL with (control id, code) and the control's handle in mp2. It goes
// to the control itself first, so that handlers attached to the control (such as an
// ISelectHandler on a combo box) see it; when none of them takes it, the control's default
// processing sends it on to the control's owner, whose handlers see it there.
#pragma once
#include "platform/window/ihandler.hpp"

class IWindow;

// Sends the notification to the control (and so, unless a handler of the control takes it, to
// its owner). Returns the result of the handler that took it.
MRESULT notifyOwner(const IWindow& control, USHORT code);
// For a control's default processing: when the event is one of the control's own
// notifications, sends it on to the owner and returns true.
bool forwardOwnNotification(const IWindow& control, IEvent& event);

// Selections of list boxes (LN_SELECT, LN_ENTER) and combo boxes (CBN_LBSELECT, CBN_ENTER),
// attached to the control or to its owner. `enter` is the confirmed choice: a double click or
// Enter in a list box, a choice from a combo box's drop-down list or Enter on the box.
class ISelectHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    virtual bool selected(IControlEvent& event) { return false; }
    virtual bool enter(IControlEvent& event) { return false; }
};
