/*
 * Holds what controls have in common: style, text, colours, font, enabled state and minimum size,
 * with a repaint when a change shows. It also keeps one process-wide list of controls in creation
 * order, guarded by a mutex, and keyboard focus moves are worked out from that list. Messages
 * enter through defaultProcedure, which paints, drops input to a disabled control and turns Tab
 * and the arrow keys into calls of moveFocus. What it does not finish goes on to IWindow.
 */
#include "platform/controls/icontrol.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/controls/iselecthandler.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"
#include "platform/window/ievent.hpp"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

// Every control that has a window, in creation order: the focus order.
struct FocusOrder {
    std::mutex lock;
    std::vector<IControl*> controls;
};

FocusOrder& focusOrder()
{
    static FocusOrder* order = new FocusOrder;  // outlives static controls
    return *order;
}

// Climbs the parents until the next one is the desktop or none; a window that is already top-level
// is returned unchanged.
HWND topLevelOf(HWND hwnd)
{
    HWND desktop = WinQueryDesktopWindow(0, 0);
    for (HWND parent = WinQueryWindow(hwnd, QW_PARENT); parent && parent != desktop;
         parent = WinQueryWindow(hwnd, QW_PARENT))
        hwnd = parent;
    return hwnd;
}

// Shift+Tab comes as ISO_Left_Tab, which has no virtual key: the key's own symbol is Tab.
bool isTabKey(const IKeyboardEvent& event)
{
    if (event.isVirtual() && event.virtualKey() == VK_TAB) return true;
    // X keycodes begin at 8, so a lower scan code cannot be looked up.
    if (!(event.flags() & KC_SCANCODE) || event.scanCode() < 8) return false;
    Display* display = platformDisplay();
    return XkbKeycodeToKeysym(display, event.scanCode(), 0, 0) == XK_Tab;
}

}  // namespace

IControl::IControl() : font_(), foreground_(look::text), background_(look::dialogBackground) {}

// Erasing finds nothing, and does no harm, when createControl failed and had already taken the
// control out.
IControl::~IControl()
{
    std::lock_guard guard(focusOrder().lock);
    std::erase(focusOrder().controls, this);
}

// Style, text and list entry are in place before create(), so a message handled during creation
// finds them. Until the window exists the entry has no handle, and the searches below skip it.
// Without a parent the window becomes a child of the desktop.
HWND IControl::createControl(ULONG id, const IString& text, ULONG style, const IWindow* parent, const IWindow* owner,
                             const IRectangle& rect)
{
    style_ = style;
    text_ = text;
    enabled_ = !(style & WS_DISABLED);
    {
        // The lock is held only for the insertion: the mutex is not recursive, and creating a
        // window may lead to code that takes it again.
        std::lock_guard guard(focusOrder().lock);
        focusOrder().controls.push_back(this);
    }
    HWND hwnd =
        create(id, text, style, nullptr, parent ? parent->handle() : HWND_DESKTOP, owner ? owner->handle() : 0, rect);
    if (!hwnd) {
        std::lock_guard guard(focusOrder().lock);
        std::erase(focusOrder().controls, this);
        throw IOutOfWindowResource("the control's window could not be created");
    }
    return hwnd;
}

IControl& IControl::enableTabStop(bool tabStop)
{
    style_ = tabStop ? style_ | WS_TABSTOP : style_ & ~WS_TABSTOP;
    return *this;
}

IControl& IControl::enableGroup(bool group)
{
    style_ = group ? style_ | WS_GROUP : style_ & ~WS_GROUP;
    return *this;
}

// Only the flag changes here, not the window: defaultProcedure reads it to drop keys and mouse
// buttons, and moveFocus reads it to pass the control over.
IControl& IControl::enable(bool enabled)
{
    if (enabled_ != enabled) {
        enabled_ = enabled;
        refresh();
    }
    return *this;
}

// A size set by setMinimumSize wins over the calculated one until resetMinimumSize removes it.
ISize IControl::minimumSize() const { return minimumSize_ ? *minimumSize_ : calcMinimumSize(); }

IControl& IControl::setMinimumSize(const ISize& size)
{
    minimumSize_ = size;
    return *this;
}

IControl& IControl::resetMinimumSize()
{
    minimumSize_.reset();
    return *this;
}

// A class without a calculation of its own reports its present size as its minimum.
ISize IControl::calcMinimumSize() const { return size(); }

IControl& IControl::setFont(const IFont& font)
{
    font_ = font;
    return refresh();
}

IControl& IControl::setForegroundColor(const IColor& color)
{
    foreground_ = color;
    return refresh();
}

IControl& IControl::setBackgroundColor(const IColor& color)
{
    background_ = color;
    return refresh();
}

IControl& IControl::setText(const IString& text)
{
    text_ = text;
    if (handle()) WinSetWindowText(handle(), text);
    return refresh();
}

// Only marks the window for painting; the drawing comes with a later WM_PAINT. Without a window it
// does nothing, so the setters also work before createControl.
IControl& IControl::refresh()
{
    if (handle()) WinInvalidateRect(handle(), nullptr, FALSE);
    return *this;
}

void IControl::paint(IGraphicContext& context) { context.fillRectangle(IRectangle(IPoint(), size()), background_); }

MRESULT IControl::defaultProcedure(IEvent& event)
{
    switch (event.eventId()) {
    case WM_PAINT: {
        IGraphicContext context(handle());
        // An overriding paint() starts with the control's own font and colours already set.
        context.setCurrentFont(font_).setPenColor(foreground_).setFillColor(background_);
        paint(context);
        return nullptr;
    }
    case WM_SETFOCUS:
    // Both change how a control may look, so it is repainted before the message goes on to
    // IWindow.
    case WM_ENABLE: refresh(); break;
    case WM_CHAR:
        // A disabled control swallows the key, so it neither moves the focus nor reaches IWindow.
        if (!enabled_) return nullptr;
        if (handleFocusKey(IKeyboardEvent(event))) return MRFROMLONG(TRUE);
        break;
    default:
        if (!isButtonMessage(event.eventId())) break;
        if (!enabled_) return nullptr;
        // Taking the focus does not use up the press, which still goes on to IWindow below.
        if ((event.eventId() == WM_BUTTON1DOWN || event.eventId() == WM_BUTTON1DBLCLK) && takesPointerFocus() &&
            !hasFocus())
            setFocus();
        break;
    }
    return IWindow::defaultProcedure(event);
}

// For controls that send notices to their owner: the control's own notification is tried for
// forwarding first, and everything else gets the normal handling.
MRESULT IControl::notifyingDefaultProcedure(IEvent& event)
{
    if (forwardOwnNotification(*this, event)) return event.result();
    return IControl::defaultProcedure(event);
}

// Gathers the controls of the window that holds `from`, narrows them to tab stops or to one group,
// and steps with wrap-around. Returns false when the focus has nowhere else to go, so the caller
// can treat the key as unused.
bool IControl::moveFocus(HWND from, FocusStep step)
{
    from = platformXWindow(from);
    HWND top = topLevelOf(from);
    // The controls of the top-level window that can take the focus, in order.
    std::vector<IControl*> candidates;
    IControl* current = nullptr;
    {
        std::lock_guard guard(focusOrder().lock);
        for (IControl* control : focusOrder().controls) {
            HWND hwnd = control->handle();
            if (!hwnd || !isInside(hwnd, top)) continue;
            // The innermost control around the focus window is where the move starts.
            if (isInside(from, hwnd) && (!current || isInside(hwnd, current->handle()))) current = control;
            // The starting control stays in even when it is disabled or hidden, because the step
            // is counted from its position.
            if (control == current || (control->enabled_ && WinIsWindowVisible(hwnd))) candidates.push_back(control);
        }
    }
    if (step == nextTabStop || step == previousTabStop) {
        // Here too the starting control is kept, even if it is no tab stop itself.
        std::erase_if(candidates, [&](IControl* c) { return !c->isTabStop() && c != current; });
    } else {
        if (!current) return false;
        // The members of current's group: from the last group start at or before it to the next.
        auto at = std::find(candidates.begin(), candidates.end(), current);
        // With A, B, C, D in order and group starts at A and D, starting from B walks back to A
        // and forward to D, which is left out. The members are A, B and C, so the next step from C
        // wraps to A.
        auto first = at;
        while (first != candidates.begin() && !(*first)->isGroup()) --first;
        auto last = at + 1;
        while (last != candidates.end() && !(*last)->isGroup()) ++last;
        candidates = std::vector<IControl*>(first, last);
    }
    if (candidates.empty()) return false;
    bool forward = step == nextTabStop || step == nextInGroup;
    auto at = std::find(candidates.begin(), candidates.end(), current);
    std::size_t count = candidates.size();
    std::size_t index;
    // With no starting control, a forward move takes the first candidate and a backward move the
    // last. Otherwise a step back is made by adding count - 1, which avoids going below zero in
    // unsigned arithmetic: from 0 of 4, (0 + 3) % 4 gives 3.
    if (at == candidates.end())
        index = forward ? 0 : count - 1;
    else
        index = (std::size_t(at - candidates.begin()) + (forward ? 1 : count - 1)) % count;
    IControl* target = candidates[index];
    if (target == current) return false;
    // The list's lock was released above, so focus handlers that run now may take it.
    target->setFocus();
    return true;
}

// A window counts as inside itself.
bool IControl::isInside(HWND hwnd, HWND ancestor)
{
    for (; hwnd; hwnd = WinQueryWindow(hwnd, QW_PARENT))
        if (hwnd == ancestor) return true;
    return false;
}

// Returns a snapshot in creation order, with nested controls at any depth. The window itself is
// left out explicitly, since isInside would accept it.
std::vector<IControl*> IControl::controlsIn(HWND window)
{
    window = platformXWindow(window);
    std::vector<IControl*> inside;
    std::lock_guard guard(focusOrder().lock);
    for (IControl* control : focusOrder().controls)
        if (control->handle() && control->handle() != window && isInside(control->handle(), window))
            inside.push_back(control);
    return inside;
}

bool IControl::handleFocusKey(const IKeyboardEvent& event)
{
    if (event.isUpTransition() || event.isAltDown() || event.isCtrlDown()) return false;
    HWND from = WinQueryFocus(HWND_DESKTOP);
    // When no window has the focus, the move starts from the window that received the key.
    if (!from) from = event.handle();
    // Tab is tested before the virtual key check, which would turn Shift+Tab away.
    if (isTabKey(event)) return moveFocus(from, event.isShiftDown() ? previousTabStop : nextTabStop);
    if (!event.isVirtual()) return false;
    switch (event.virtualKey()) {
    case VK_RIGHT:
    case VK_DOWN: return moveFocus(from, nextInGroup);
    case VK_LEFT:
    case VK_UP: return moveFocus(from, previousInGroup);
    default: return false;
    }
}
