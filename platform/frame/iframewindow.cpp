/*
 * Creates frame windows, places what lies in them and turns their messages into moves, commands
 * and closing. Positions are not stored: layoutFrame works them out from the size, the flags and
 * the extension list, and placement, hit tests and title repaints ask it afresh. frameProcedure
 * keeps layout and title current and then passes each message on, while defaultProcedure holds the
 * frame's own answers to mouse, keys, commands and close. A modal run shares one ModalState, on
 * showModally's stack and reached through modal_, with dismiss, the close processing and the
 * destructor. Whichever of them ends the run sets done.
 */
#include "platform/frame/iframewindow.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/frame/dialog_template.hpp"
#include "platform/frame/frame_controls.hpp"
#include "platform/frame/frame_paint.hpp"
#include "platform/frame/frame_x11.hpp"
#include "platform/frame/system_menu.hpp"
#include "platform/graphics/look.hpp"
#include "platform/resource/iapplication.hpp"

namespace {

constexpr char frameClass[] = "#FrameWindow";
// How far the pointer goes with the title bar held before the window manager takes the move.
constexpr long dragThreshold = 4;

// The static's initialiser runs on the first call only, so later frames reuse the class. A
// registration that fails is not tried again.
const char* registeredFrameClass()
{
    static const bool registered =
        WinRegisterClass(0, frameClass, WinDefWindowProc, CS_FRAME | CS_MOVENOTIFY | CS_SIZEREDRAW, 0);
    (void)registered;
    return frameClass;
}

FrameExtensionPlace placeOf(IFrameWindow::Location location)
{
    return location == IFrameWindow::leftOfTitleBar ? FrameExtensionPlace::leftOfTitleBar
                                                    : FrameExtensionPlace::aboveClient;
}

FrameSeparator separatorOf(IFrameWindow::SeparatorType separator)
{
    return separator == IFrameWindow::thinLine    ? FrameSeparator::thinLine
           : separator == IFrameWindow::thickLine ? FrameSeparator::thickLine
                                                  : FrameSeparator::none;
}

// Frame styles of a template's frame give the same frame controls as creation flags.
ULONG flagsOfStyle(ULONG style)
{
    // Each style bit is tested by itself and bits outside the table are dropped: FS_DLGBORDER |
    // FS_TASKLIST gives FCF_DLGBORDER | FCF_TASKLIST. A title bar or buttons must therefore come
    // from the template's frameFlags.
    ULONG flags = 0;
    const std::pair<ULONG, ULONG> pairs[] = {{FS_DLGBORDER, FCF_DLGBORDER},   {FS_BORDER, FCF_BORDER},
                                             {FS_SIZEBORDER, FCF_SIZEBORDER}, {FS_SYSMODAL, FCF_SYSMODAL},
                                             {FS_TASKLIST, FCF_TASKLIST},     {FS_ICON, FCF_ICON}};
    for (auto [styleBit, flag] : pairs)
        if (style & styleBit) flags |= flag;
    return flags;
}

// Climbs from a window to its ancestor directly below the desktop: a button in a client in a frame
// gives the frame. A null handle comes back as null, and a window without a parent as itself.
HWND topLevelOf(HWND hwnd)
{
    HWND desktop = WinQueryDesktopWindow(0, 0);
    for (HWND parent; hwnd && (parent = WinQueryWindow(hwnd, QW_PARENT)) && parent != desktop;) hwnd = parent;
    return hwnd;
}

framex::WindowType windowTypeOf(bool dialog, ULONG flags)
{
    return dialog || (flags & FCF_SYSMODAL) ? framex::WindowType::dialog : framex::WindowType::normal;
}

// The sizes that task bars and switchers ask for most.
std::vector<framex::IconImage> iconImages(unsigned long id)
{
    // A size for which no pixels come back is left out, so the list can be shorter or empty.
    std::vector<framex::IconImage> images;
    for (long side : {16L, 32L})
        if (std::vector<std::uint32_t> argb = frameIconArgb(id, side); !argb.empty())
            images.push_back(framex::IconImage{side, std::move(argb)});
    return images;
}

}  // namespace

// flags_ is set before createFrame runs, because the window type, the hints and the first layout
// are read from it.
IFrameWindow::IFrameWindow(unsigned long id, const IString& title, ULONG frameFlags, IWindow* parent, IWindow* owner,
                           const IRectangle& rect, ULONG style)
    : flags_(frameFlags), background_(look::dialogBackground)
{
    createFrame(id, title, parent, owner, rect, style);
}

// dialog_ is set ahead of createFrame so that the top-level hints already say dialog. WS_VISIBLE
// is held back until the controls exist, so the frame does not appear empty and then fill up.
IFrameWindow::IFrameWindow(const DialogTemplate& dialog, IWindow* owner)
    : flags_(dialog.frame.frameFlags | flagsOfStyle(dialog.frame.style)),
      dialog_(true),
      background_(look::dialogBackground)
{
    DialogUnits units = dialogUnits();
    const DialogItem& frame = dialog.frame;
    createFrame(frame.id, frame.text, nullptr, owner, units.rect(frame.x, frame.y, frame.cx, frame.cy),
                frame.style & ~WS_VISIBLE);
    // Template positions count from the client area, but the controls become children of the
    // frame, so the client's corner is added. With the client at (4, 4), a control whose units
    // come to (10, 20) goes to (14, 24).
    IPoint origin = layout().client.bottomLeft();
    for (const DialogItem& item : dialog.controls) {
        IRectangle rect = units.rect(item.x, item.y, item.cx, item.cy);
        createDialogControl(DialogControl{item, this, this, IRectangle(rect.bottomLeft() + origin, rect.size())});
    }
    if (frame.style & WS_VISIBLE) show();
}

DialogTemplate IFrameWindow::dialogTemplate(unsigned long id)
{
    return IApplication::current().userResourceLibrary().dialogTemplate(id);
}

// Shared by both constructors. The window is created hidden, given its window manager hints, laid
// out, and shown last, so that it maps with its type, owner and size limits in place.
void IFrameWindow::createFrame(unsigned long id, const IString& title, IWindow* parent, IWindow* owner,
                               const IRectangle& rect, ULONG style)
{
    HWND parentHandle = parent ? parent->handle() : HWND_DESKTOP;
    HWND ownerHandle = owner ? owner->handle() : 0;
    // The object owns its window: deleting a frame destroys it.
    HWND hwnd = create(id, title, style & ~WS_VISIBLE, registeredFrameClass(), parentHandle, ownerHandle, rect);
    if (!hwnd) throw IOutOfWindowResource("the frame window cannot be created");
    // Under the class library's procedure, so that layout and title repaints never depend on
    // what the handlers answer.
    nextProcedure_ = WinSubclassWindow(hwnd, frameProcedure);
    // Asked of the created window and not of the parent argument, so a null parent and an explicit
    // desktop window count alike.
    topLevel_ = WinQueryWindow(hwnd, QW_PARENT) == WinQueryDesktopWindow(0, 0);
    if (flags_ & FCF_ICON) iconId_ = id;
    if (topLevel_) {
        framex::TopLevelHints hints;
        // Asked with a zero size and no extensions, so that the flags decide: a frame with neither
        // title row nor border bypasses the window manager, and managed_ stays false for it.
        hints.overrideRedirect = layoutFrame(ISize(), flags_, {}).titleRow.isEmpty() && frameBorderWidth(flags_) == 0;
        managed_ = !hints.overrideRedirect;
        hints.inTaskList = flags_ & FCF_TASKLIST;
        hints.type = windowTypeOf(isDialog(), flags_);
        hints.modal = flags_ & FCF_SYSMODAL;
        // The owner may be a control deep inside another frame, while the hint needs a top-level
        // window, hence the climb.
        if (ownerHandle && managed_) hints.transientFor = topLevelOf(ownerHandle);
        framex::prepareTopLevel(hwnd, hints);
        if (managed_ && iconId_) framex::setIcon(hwnd, iconImages(iconId_));
        // Without a sizing border the size is fixed for the user. When the program resizes the
        // frame later, frameProcedure renews this limit.
        if (!(flags_ & FCF_SIZEBORDER)) framex::setFixedSize(hwnd, rect.size());
    }
    relayout();
    if (style & WS_VISIBLE) show();
}

// Ends the loop of a frame deleted while it is shown modally. The result is left at its initial 0,
// because closing and dismissing clear modal_ once they have set theirs.
IFrameWindow::~IFrameWindow()
{
    if (modal_) modal_->done = true;
}

IString IFrameWindow::title() const
{
    // A title longer than 511 bytes comes back cut, since the buffer also holds the terminating
    // zero.
    char buffer[512];
    WinQueryWindowText(handle(), sizeof buffer, buffer);
    return IString(buffer);
}

// The title is painted by the frame itself, so new text needs a repaint of the title row, and of
// nothing else.
IFrameWindow& IFrameWindow::setTitle(const IString& title)
{
    WinSetWindowText(handle(), title);
    RECTL row = layout().titleRow.asRECTL();
    WinInvalidateRect(handle(), &row, FALSE);
    return *this;
}

// Keeps only the handle. Null takes the client out of the layout, and a client that is replaced is
// neither hidden nor destroyed here.
IFrameWindow& IFrameWindow::setClient(IWindow* client)
{
    client_ = client ? client->handle() : 0;
    relayout();
    return *this;
}

IWindow* IFrameWindow::client() const
{
    return client_ && WinIsWindow(0, client_) ? IWindow::windowWithHandle(client_) : nullptr;
}

// Looks two levels deep: the frame's own children, then those of the extensions in the order they
// were added, then the client's. With duplicate ids the first one found wins.
IWindow* IFrameWindow::windowWithId(unsigned long id) const
{
    if (HWND child = WinWindowFromID(handle(), id)) return IWindow::windowWithHandle(child);
    std::vector<HWND> pending;
    for (const Extension& e : extensions_) pending.push_back(e.window);
    if (client_) pending.push_back(client_);
    for (HWND parent : pending)
        if (HWND child = WinWindowFromID(parent, id)) return IWindow::windowWithHandle(child);
    return nullptr;
}

IFrameWindow& IFrameWindow::addExtension(IWindow* window, Location location, SeparatorType separator)
{
    return addExtension(window, location, 0, separator);
}

// Adding a window again replaces its entry and moves it to the end of the list. A size of 0 or
// less takes the minimum size in the direction that matters: for a window of at least 120 x 24,
// that is 120 left of the title and 24 above the client.
IFrameWindow& IFrameWindow::addExtension(IWindow* window, Location location, long size, SeparatorType separator)
{
    if (!window) return *this;
    removeExtension(window);
    if (size <= 0) {
        ISize minimum = minimumSizeOf(*window);
        size = location == leftOfTitleBar ? minimum.width() : minimum.height();
    }
    extensions_.push_back(Extension{window->handle(), placeOf(location), std::max(0L, size), separatorOf(separator)});
    relayout();
    return *this;
}

// A negative size becomes 0. For a window that is no extension the list stays as it is.
IFrameWindow& IFrameWindow::setExtensionSize(IWindow* window, long size)
{
    for (Extension& e : extensions_)
        if (window && e.window == window->handle()) e.size = std::max(0L, size);
    relayout();
    return *this;
}

// Takes the window out of the layout only; it is neither hidden nor destroyed, and null removes
// nothing.
IFrameWindow& IFrameWindow::removeExtension(IWindow* window)
{
    if (window) std::erase_if(extensions_, [&](const Extension& e) { return e.window == window->handle(); });
    relayout();
    return *this;
}

// Keeps the order of extensions_, so that entry i of a layout belongs to extension i. relayout
// pairs them by that index.
std::vector<FrameExtensionSpec> IFrameWindow::extensionSpecs() const
{
    std::vector<FrameExtensionSpec> specs;
    for (const Extension& e : extensions_) specs.push_back(FrameExtensionSpec{e.place, e.size, e.separator});
    return specs;
}

IRectangle IFrameWindow::frameRectFor(const IRectangle& clientRect) const
{
    return frameRectAround(clientRect, flags_, extensionSpecs());
}

// The layout is worked out from the frame's own corner and then shifted: a client at (4, 4) inside
// a frame at (100, 50) gives (104, 54).
IRectangle IFrameWindow::clientRectFor(const IRectangle& frameRect) const
{
    IRectangle inner = layoutFrame(frameRect.size(), flags_, extensionSpecs()).client;
    return IRectangle(inner.bottomLeft() + frameRect.bottomLeft(), inner.size());
}

FrameLayout IFrameWindow::layout() const { return layoutFrame(size(), flags_, extensionSpecs()); }

// Dead windows are dropped before the layout is computed, otherwise the rectangles would not match
// the list by index and dead windows would still take up room.
void IFrameWindow::relayout()
{
    // Extensions and clients that went away (auto-delete windows destroyed) leave the layout.
    std::erase_if(extensions_, [](const Extension& e) { return !WinIsWindow(0, e.window); });
    if (client_ && !WinIsWindow(0, client_)) client_ = 0;
    FrameLayout parts = layout();
    for (std::size_t i = 0; i < extensions_.size(); ++i) {
        const IRectangle& r = parts.extensions[i];
        // Position and size only: the stacking order stays, and a hidden window is not shown.
        WinSetWindowPos(extensions_[i].window, 0, r.minX(), r.minY(), r.width(), r.height(), SWP_MOVE | SWP_SIZE);
    }
    if (client_) {
        const IRectangle& r = parts.client;
        WinSetWindowPos(client_, 0, r.minX(), r.minY(), r.width(), r.height(), SWP_MOVE | SWP_SIZE);
    }
    WinInvalidateRect(handle(), nullptr, FALSE);
}

// Works for top-level frames only. A hidden frame just records the state, as there is nothing on
// the screen to iconify.
IFrameWindow& IFrameWindow::minimize()
{
    if (minimized_ || !topLevel_) return *this;
    minimized_ = true;
    if (isVisible()) framex::iconify(handle());
    return *this;
}

IFrameWindow& IFrameWindow::restore()
{
    if (!minimized_) return *this;
    minimized_ = false;
    if (isVisible()) framex::deiconify(handle());
    return *this;
}

IFrameWindow& IFrameWindow::setRestoreRect(const IRectangle& rect)
{
    moveSizeTo(rect);
    return *this;
}

IFrameWindow& IFrameWindow::setBackgroundColor(const IColor& color)
{
    background_ = color;
    WinInvalidateRect(handle(), nullptr, FALSE);
    return *this;
}

IFrameWindow& IFrameWindow::setDialog(bool dialog)
{
    dialog_ = dialog;
    updateWindowType();
    return *this;
}

// Frames the window manager does not manage have no type to change. The type follows isDialog(),
// so it must be set again when dialog_ or modal_ changes.
void IFrameWindow::updateWindowType()
{
    if (managed_ && handle()) framex::setWindowType(handle(), windowTypeOf(isDialog(), flags_));
}

bool IFrameWindow::isActive() const { return handle() && WinQueryActiveWindow(HWND_DESKTOP) == handle(); }

// Blocks in a nested message loop until dismiss, closing or destruction ends it. Returns the value
// given to dismiss, DID_CANCEL after a close, or 0 when the window went without either.
unsigned long IFrameWindow::showModally()
{
    // Copied because the loop test and the steps after it may run when the object no longer
    // exists.
    HWND self = handle();
    if (!self) return 0;
    HWND owner = ownerHandle();
    // Only an owner that was enabled is disabled, and later enabled again. A dialog opened over an
    // owner that another dialog already disabled thus leaves it disabled.
    bool disabledOwner = owner && WinIsWindowEnabled(owner);
    if (disabledOwner) WinEnableWindow(owner, FALSE);
    ModalState state;
    modal_ = &state;
    updateWindowType();  // before it maps: a frame shown modally is a dialog
    // The frame may have been minimised while hidden; clearing that first lets it come up as a
    // normal window.
    restore();
    WinSetWindowPos(self, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
    focusFirstControl(self);
    // The second test ends the loop when the window is destroyed without anyone setting done.
    WinProcessUntil([&] { return state.done || !WinIsWindow(0, self); });
    // The object may be gone with its window (auto-delete); only the state is ours still.
    if (IWindow::isLive(this) && modal_ == &state) modal_ = nullptr;
    if (disabledOwner && WinIsWindow(0, owner)) {
        WinEnableWindow(owner, TRUE);
        // The focus went back to where the dialog took it from, unless nothing could take it.
        if (!WinQueryFocus(HWND_DESKTOP)) WinSetFocus(HWND_DESKTOP, owner);
    }
    return state.result;
}

// Clearing modal_ makes the first result stand: dismiss(DID_OK) followed by dismiss(DID_CANCEL)
// before the loop ends still returns DID_OK. A frame without a modal loop is only hidden.
IFrameWindow& IFrameWindow::dismiss(unsigned long result)
{
    if (modal_) {
        modal_->result = result;
        modal_->done = true;
        modal_ = nullptr;
    }
    WinDismissDlg(handle(), result);                  // hides it; the focus goes back
    WinPostMsg(handle(), WM_NULL, nullptr, nullptr);  // wakes the loop to see it
    return *this;
}

IFrameWindow& IFrameWindow::close()
{
    sendEvent(WM_CLOSE);
    return *this;
}

// The buttons are asked before the title row, so a button lying within the row wins over it. An
// empty rectangle stands for a control the frame does not have and is skipped.
IFrameWindow::Part IFrameWindow::partAt(IPoint point) const
{
    FrameLayout parts = layout();
    if (!parts.sysMenu.isEmpty() && parts.sysMenu.contains(point)) return Part::sysMenu;
    if (!parts.minButton.isEmpty() && parts.minButton.contains(point)) return Part::minButton;
    if (!parts.closeButton.isEmpty() && parts.closeButton.contains(point)) return Part::closeButton;
    if (!parts.titleRow.isEmpty() && parts.titleRow.contains(point)) return Part::titleBar;
    return Part::nothing;
}

// Follows one press from button down to release through pressed_. Returns true when the frame used
// the event, which defaultProcedure passes on as the message's result.
bool IFrameWindow::mouse(ULONG msg, IPoint point)
{
    switch (msg) {
    case WM_BUTTON1DOWN: {
        Part part = partAt(point);
        if (part == Part::nothing) return false;
        if (!isActive()) focusFirstControl(handle());
        // The menu opens on the press itself and pressed_ stays at nothing, so the release that
        // follows is not taken for a click.
        if (part == Part::sysMenu) {
            openSystemMenu();
            return true;
        }
        pressed_ = part;
        pressedInside_ = true;
        if (part == Part::titleBar) {
            // A click is no move: the window manager gets the move once the pointer drags.
            dragOffset_ = point;
            windowManagerMove_ = framex::windowManagerMoves();
        }
        WinInvalidateRect(handle(), nullptr, FALSE);
        return true;
    }
    case WM_MOUSEMOVE:
        if (pressed_ == Part::titleBar) {
            // The release may have gone elsewhere; without this test the frame would go on
            // following a pointer with no button held.
            if (!framex::button1Down()) {
                pressed_ = Part::nothing;
                return true;
            }
            if (windowManagerMove_) {
                IPoint drag = point - dragOffset_;
                // The larger of the two distances counts: 3 across and 2 up is still a click, 4
                // across starts the move. pressed_ is cleared before the hand-over, so later
                // motion is no longer taken as this drag.
                if (std::max(std::abs(drag.x()), std::abs(drag.y())) >= dragThreshold) {
                    pressed_ = Part::nothing;
                    framex::startWindowManagerMove(handle(), dragOffset_);  // nothing when the button is up
                }
                return true;
            }
            // The point is relative to where the frame was when X saw the motion.
            IPoint to = position() + point - dragOffset_;
            // Keeps the grabbed point under the pointer: a frame at (100, 100) grabbed at (30,
            // 200), with the pointer now at (35, 198), goes to (105, 98).
            if (to != position()) moveTo(to);
            return true;
        }
        if (pressed_ != Part::nothing) {
            bool inside = partAt(point) == pressed_;
            // Repaints only when the pointer crosses the button's edge, not at each motion.
            // Sliding off and back on is allowed, since the button stays pressed meanwhile.
            if (inside != pressedInside_) {
                pressedInside_ = inside;
                WinInvalidateRect(handle(), nullptr, FALSE);
            }
            return true;
        }
        return false;
    case WM_BUTTON1UP: {
        // The press ends here wherever the pointer is. A button acts only when the release falls
        // on the same part, so sliding off it cancels.
        Part part = std::exchange(pressed_, Part::nothing);
        if (part == Part::nothing) return false;
        WinInvalidateRect(handle(), nullptr, FALSE);
        if (partAt(point) == part && part == Part::minButton)
            postEvent(WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        // Posted and not sent, so that the frame is not destroyed while its own mouse processing
        // is still running.
        if (partAt(point) == part && part == Part::closeButton)
            postEvent(WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return true;
    }
    // A double click on a frame part is used up without any action, so it does not maximise or
    // close the frame.
    case WM_BUTTON1DBLCLK: return partAt(point) != Part::nothing;
    default: return false;
    }
}

void IFrameWindow::openSystemMenu()
{
    FrameLayout parts = layout();
    // The layout is in frame coordinates, but the menu takes a desktop rectangle, so the corner is
    // mapped and the size kept.
    POINTL corner{LONG(parts.sysMenu.minX()), LONG(parts.sysMenu.minY())};
    WinMapWindowPoints(handle(), HWND_DESKTOP, &corner, 1);
    std::vector<SystemMenuItem> items;
    if (flags_ & FCF_MINBUTTON) items.push_back(SystemMenuItem{"Minimize", SC_MINIMIZE});
    items.push_back(SystemMenuItem{"Close", SC_CLOSE});
    SystemMenu::open(handle(), IRectangle(IPoint(corner.x, corner.y), parts.sysMenu.size()), items);
}

// Acts on presses of virtual keys; releases and plain characters give false. Tab moves the focus
// forward and Shift+Tab back, while Enter's answer depends on whether a default button took it.
bool IFrameWindow::key(const IEvent& event)
{
    IKeyboardEvent key(event);
    if (key.isUpTransition() || !key.isVirtual()) return false;
    switch (key.virtualKey()) {
    case VK_TAB: moveFocus(handle(), !key.isShiftDown()); return true;
    case VK_NEWLINE:
    case VK_ENTER: return pressDefaultButton(handle());
    case VK_ESC:
        if (!isDialog()) return false;
        // Posted, so the frame goes only after this key has been dealt with.
        postEvent(WM_CLOSE);
        return true;
    default: return false;
    }
}

MRESULT IFrameWindow::defaultProcedure(IEvent& event)
{
    switch (event.eventId()) {
    case WM_PAINT: paintFrame(*this); return nullptr;
    case WM_CLOSE:
        // The class library's close processing: a modal loop ends, the frame goes.
        if (modal_) {
            // Result and done are set and modal_ is cleared before the window is destroyed, since
            // the object may go with it. No member may be touched after the destruction.
            modal_->result = DID_CANCEL;
            modal_->done = true;
            modal_ = nullptr;
        }
        WinDestroyWindow(event.handle());
        return nullptr;
    case WM_SYSCOMMAND:
        switch (event.parameter1().number1()) {
        case SC_CLOSE: sendEvent(WM_CLOSE); break;
        case SC_MINIMIZE: minimize(); break;
        case SC_RESTORE: restore(); break;
        default: break;
        }
        return nullptr;
    case WM_COMMAND:
        // Only DID_OK and DID_CANCEL end a modal frame, with the command id as the result. Other
        // commands that come this far have no effect.
        if (isModal() && (event.parameter1().number1() == DID_OK || event.parameter1().number1() == DID_CANCEL))
            dismiss(event.parameter1().number1());
        return nullptr;
    case WM_CHAR:
        // Keys stop at the frame: an owner (the dialog's parent window) must not act on them.
        return MRFROMLONG(key(event));
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK: return MRFROMLONG(mouse(event.eventId(), IMouseEvent(event).mousePosition()));
    default:
        if (IMouseClickEvent::isClickMessage(event.eventId())) return nullptr;
        return IWindow::defaultProcedure(event);
    }
}

// Does the frame's upkeep and then calls the replaced procedure whatever happened here. A handle
// without a frame object goes straight to WinDefWindowProc.
MRESULT IFrameWindow::frameProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto* frame = dynamic_cast<IFrameWindow*>(IWindow::windowWithHandle(hwnd));
    // Read before the switch, while the frame object is known to exist.
    PFNWP next = frame && frame->nextProcedure_ ? frame->nextProcedure_ : WinDefWindowProc;
    if (frame) {
        switch (msg) {
        case WM_ADJUSTWINDOWPOS:
            // Our own request: the window manager learns the new fixed size before it gets it.
            if (const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
                swp && (swp->fl & SWP_SIZE) && frame->topLevel_ && !(frame->flags_ & FCF_SIZEBORDER))
                framex::setFixedSize(hwnd, ISize(swp->cx, swp->cy));
            break;
        case WM_SIZE: frame->relayout(); break;
        case WM_ACTIVATE:
            // Both activation and deactivation repaint the title row, because its colours differ.
            // A message that names another window is ignored.
            if (HWNDFROMMP(mp2) == hwnd) {
                if (LONGFROMMP(mp1)) {
                    frame->minimized_ = false;  // the window manager gave it back
                    // Only a focus resting on the frame itself is moved on; a control that already
                    // has it keeps it.
                    if (WinQueryFocus(HWND_DESKTOP) == hwnd) focusFirstControl(hwnd);
                }
                RECTL row = frame->layout().titleRow.asRECTL();
                WinInvalidateRect(hwnd, &row, FALSE);
            }
            break;
        default: break;
        }
    }
    return next(hwnd, msg, mp1, mp2);
}
