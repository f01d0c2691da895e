/*
 * Opens help panels for a frame from a help file. F1 or WM_HELP in the associated frame reaches
 * showHelpFor, which turns the frame's id and the focused window's id into a panel number through
 * the help tables, and show puts that panel into a read-only text window. What cannot be found
 * goes back to the associated frame as a message, which IHelpHandler turns into a virtual call.
 * The help frame deletes itself when closed, so only its handle is kept, and it is checked at each
 * use.
 */
#include "platform/frame/ihelpwindow.hpp"

#include <map>
#include <sstream>

#include "platform/controls/imultilineedit.hpp"
#include "platform/frame/iframewindow.hpp"
#include "platform/resource/iapplication.hpp"
#include "platform/window/monitors.hpp"

namespace {

// Holds one help window per frame; a second one made for the same frame takes over the entry.
std::map<HWND, IHelpWindow*>& associations()
{
    static std::map<HWND, IHelpWindow*> map;  // on the windows' thread only
    return map;
}

// There is no sizing border, so the user cannot resize the help frame; its size follows from the
// client size below.
constexpr ULONG helpFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_DLGBORDER | FCF_TASKLIST;
constexpr ISize helpClientSize(480, 360);

// Starts at the window itself, so a frame finds itself. Gives 0 when no ancestor is a frame.
HWND frameAround(HWND hwnd)
{
    for (; hwnd; hwnd = WinQueryWindow(hwnd, QW_PARENT))
        if (dynamic_cast<IFrameWindow*>(IWindow::windowWithHandle(hwnd))) return hwnd;
    return 0;
}

}  // namespace

// F1 in the associated frame (it reaches the frame from any control that does not use it).
class IHelpWindow::Keys : public IHandler {
public:
    explicit Keys(IHelpWindow& help) : help_(help) {}
    bool dispatchHandlerEvent(IEvent& event) override
    {
        // The press counts and the release does not, otherwise one keystroke would ask for help
        // twice.
        bool f1 = event.eventId() == WM_CHAR && (SHORT1FROMMP(event.parameter1()) & KC_VIRTUALKEY) &&
                  !(SHORT1FROMMP(event.parameter1()) & KC_KEYUP) && SHORT2FROMMP(event.parameter2()) == VK_F1;
        if (!f1 && event.eventId() != WM_HELP) return false;
        help_.showHelpFor(WinQueryFocus(HWND_DESKTOP));
        return true;
    }

private:
    IHelpWindow& help_;
};

// The names are separated by blanks and the first one found is used: with two names, the second is
// tried only when the first is missing. A missing file throws before the frame is associated, so
// no entry is left behind.
IHelpWindow::IHelpWindow(const Settings& settings, IFrameWindow* associatedWindow) : settings_(settings)
{
    std::istringstream names(settings.libraries().str());
    std::string name;
    while (names >> name && fileName_.empty()) fileName_ = HelpFile::find(name);
    if (fileName_.empty())
        throw IAccessError("the help file " + settings.libraries().str() +
                           " is not in the current directory nor on the HELP path");
    file_ = HelpFile::read(fileName_);
    if (associatedWindow) {
        associated_ = associatedWindow->handle();
        associations()[associated_] = this;
        keys_ = std::make_unique<Keys>(*this);
        keys_->handleEventsFor(associatedWindow);
    }
}

// The entry is erased only while it still points here, as a later help window may have replaced
// it. A help frame that is still open is deleted too.
IHelpWindow::~IHelpWindow()
{
    if (associated_ && associations().count(associated_) && associations()[associated_] == this)
        associations().erase(associated_);
    if (IFrameWindow* open = frame()) delete open;
}

// Asks only the innermost frame around the window: a frame nested in an associated one does not
// inherit its help.
IHelpWindow* IHelpWindow::helpWindow(const IWindow* window)
{
    HWND frame = window ? frameAround(window->handle()) : 0;
    auto it = associations().find(frame);
    return it == associations().end() ? nullptr : it->second;
}

IFrameWindow* IHelpWindow::frame() const
{
    return frame_ && WinIsWindow(0, frame_) ? dynamic_cast<IFrameWindow*>(IWindow::windowWithHandle(frame_)) : nullptr;
}

IMultiLineEdit* IHelpWindow::view() const
{
    IFrameWindow* open = frame();
    return open ? dynamic_cast<IMultiLineEdit*>(open->client()) : nullptr;
}

// An unknown panel is reported to the associated frame, if there is one, and what is on display
// stays. Otherwise an open help frame is reused with new text, and a closed one is made again.
IHelpWindow& IHelpWindow::show(unsigned long panelId)
{
    const HelpPanel* panel = file_.panel(panelId);
    if (!panel) {
        if (associated_) WinSendMsg(associated_, HM_ERROR, MPFROMLONG(HMERR_PANEL_NOT_FOUND), nullptr);
        return *this;
    }
    IFrameWindow* open = frame();
    if (!open) {
        open = new IFrameWindow(0, settings_.title(), helpFrameFlags);
        open->setAutoDeleteObject();
        frame_ = open->handle();
        // The empty rectangle does no harm, since the frame sizes its client once setClient has
        // been called.
        auto* text = new IMultiLineEdit(1, open, open, IRectangle(), IMultiLineEdit::classDefaultStyle | MLS_READONLY);
        text->enableReadOnly().setAutoDeleteObject();
        open->setClient(text);
        IRectangle rect = open->frameRectFor(IRectangle(IPoint(), helpClientSize));
        IRectangle monitor = platformWindowMonitor();
        // A frame larger than the monitor would centre beyond its lower-left corner, so the
        // position is held there: -5 becomes 0 on a monitor that starts at 0.
        IPoint at = centredIn(monitor, rect.size());
        open->moveSizeTo(
            IRectangle(IPoint(std::max(monitor.minX(), at.x()), std::max(monitor.minY(), at.y())), rect.size()));
    }
    IMultiLineEdit* text = view();
    text->removeAll();
    text->addLineAsLast(panel->title);
    for (const IString& paragraph : panel->paragraphs) {
        text->addLineAsLast("");
        text->addLineAsLast(paragraph);
    }
    // Adding lines may leave the view at the end, so it is put back to the panel's title.
    text->setTop(0);
    WinSetWindowPos(open->handle(), HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
    // Comes after showing, because restore() brings back an iconified window only when the frame
    // is visible.
    open->restore();
    text->setFocus();
    return *this;
}

// Goes from the frame's id to its table entry, then from the focused window's id to a panel. With
// no focus the item id is 0.
IHelpWindow& IHelpWindow::showHelpFor(HWND focus)
{
    if (!associated_) return *this;
    ULONG windowId = WinQueryWindowUShort(associated_, QWS_ID);
    ULONG itemId = focus ? WinQueryWindowUShort(focus, QWS_ID) : 0;
    const HelpTableEntry* entry = nullptr;
    try {
        // There is no early exit, so of several entries with the same window id the last one
        // counts. A missing table is treated like a missing entry.
        for (const HelpTableEntry& e : IApplication::current().userResourceLibrary().helpTable(settings_.helpTable()))
            if (e.windowId == windowId) entry = &e;
    } catch (const IAccessError&) {
        entry = nullptr;
    }
    if (!entry) {
        WinSendMsg(associated_, HM_ERROR, MPFROMLONG(HMERR_NO_HELP_TABLE), nullptr);
        return *this;
    }
    try {
        for (const HelpSubtableEntry& item :
             IApplication::current().userResourceLibrary().helpSubtable(entry->subtableId))
            if (item.itemId == itemId) return show(item.panelId);
    } catch (const IAccessError&) {
        // No subtable: the same as an item it does not list, which the owner is told below.
    }
    ULONG extended = entry->extendedPanel;
    MRESULT handled = WinSendMsg(associated_, HM_HELPSUBITEM_NOT_FOUND, MPFROMLONG(HLPM_WINDOW),
                                 MPFROM2SHORT(USHORT(windowId), USHORT(itemId)));
    // The extended panel is the fallback for the whole frame. A handler that answers nonzero has
    // dealt with the request and keeps it from opening.
    if (!handled) show(extended);
    return *this;
}

// The TRUE set here is the answer showHelpFor receives from WinSendMsg, so a subitemNotFound that
// returns true suppresses the extended panel.
bool IHelpHandler::dispatchHandlerEvent(IEvent& event)
{
    bool handled = false;
    if (event.eventId() == HM_ERROR)
        handled = deliver(event, *this, &IHelpHandler::helpError);
    else if (event.eventId() == HM_HELPSUBITEM_NOT_FOUND)
        handled = deliver(event, *this, &IHelpHandler::subitemNotFound);
    else
        return false;
    if (handled) event.setResult(TRUE);
    return handled;
}
