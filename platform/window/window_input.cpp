// X events: routed to the queue of the window's thread, translated into messages there; and
// messages for windows of other clients, delivered to them as X events.
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/window/window_core.hpp"
#include "platform/window/window_tree_internal.hpp"

namespace wincore {
namespace {

USHORT virtualKey(KeySym sym)
{
    if (sym >= XK_F1 && sym <= XK_F24) return USHORT(VK_F1 + (sym - XK_F1));
    switch (sym) {
    case XK_BackSpace: return VK_BACKSPACE;
    case XK_Tab: return VK_TAB;
    case XK_Return: return VK_NEWLINE;
    case XK_KP_Enter: return VK_ENTER;
    case XK_Escape: return VK_ESC;
    case XK_space: return VK_SPACE;
    case XK_Prior: return VK_PAGEUP;
    case XK_Next: return VK_PAGEDOWN;
    case XK_End: return VK_END;
    case XK_Home: return VK_HOME;
    case XK_Left: return VK_LEFT;
    case XK_Up: return VK_UP;
    case XK_Right: return VK_RIGHT;
    case XK_Down: return VK_DOWN;
    case XK_Insert: return VK_INSERT;
    case XK_Delete: return VK_DELETE;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CTRL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return VK_ALT;
    default: return 0;
    }
}

KeySym keySymOf(USHORT vk, USHORT ch)
{
    if (vk >= VK_F1 && vk < VK_F1 + 24) return XK_F1 + (vk - VK_F1);
    // A table, kept as a grid.
    // clang-format off
    static const std::pair<USHORT, KeySym> keys[] = {
        {VK_BACKSPACE, XK_BackSpace}, {VK_TAB, XK_Tab}, {VK_NEWLINE, XK_Return}, {VK_ENTER, XK_KP_Enter},
        {VK_ESC, XK_Escape}, {VK_SPACE, XK_space}, {VK_PAGEUP, XK_Prior}, {VK_PAGEDOWN, XK_Next},
        {VK_END, XK_End}, {VK_HOME, XK_Home}, {VK_LEFT, XK_Left}, {VK_UP, XK_Up}, {VK_RIGHT, XK_Right},
        {VK_DOWN, XK_Down}, {VK_INSERT, XK_Insert}, {VK_DELETE, XK_Delete}, {VK_SHIFT, XK_Shift_L},
        {VK_CTRL, XK_Control_L}, {VK_ALT, XK_Alt_L}};
    // clang-format on
    for (auto [key, sym] : keys)
        if (key == vk) return sym;
    return ch;  // Latin-1 characters are their own key symbols
}

USHORT keyFlagsOf(unsigned int state)
{
    return USHORT(((state & ShiftMask) ? KC_SHIFT : 0) | ((state & ControlMask) ? KC_CTRL : 0) |
                  ((state & Mod1Mask) ? KC_ALT : 0));
}

unsigned int stateOf(USHORT flags)
{
    return ((flags & KC_SHIFT) ? ShiftMask : 0) | ((flags & KC_CTRL) ? ControlMask : 0) |
           ((flags & KC_ALT) ? Mod1Mask : 0);
}

// X numbers the right button 3 and the middle one 2; the system the other way round.
int systemButton(unsigned int xButton) { return xButton == 1 ? 1 : xButton == 3 ? 2 : xButton == 2 ? 3 : 0; }
unsigned int xButton(int button) { return button == 1 ? 1 : button == 2 ? 3 : 2; }

// The last press, to make clicks and double clicks.
struct Press {
    HWND hwnd = 0;
    int button = 0;
    Time time = 0;
    int x = 0, y = 0;
    bool doubleClick = false;
};
std::mutex pressLock;
Press lastPress;

bool near(int a, int b) { return std::abs(a - b) <= WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK); }

QMSG message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, Time time)
{
    return QMSG{hwnd, msg, mp1, mp2, ULONG(time), {}, 0};
}

std::vector<QMSG> translateButton(const XButtonEvent& event, HWND hwnd, LONG cy)
{
    int button = systemButton(event.button);
    if (!button) {
        // The wheel scrolls the window under the pointer, a line a notch.
        if (event.type == ButtonPress && (event.button == Button4 || event.button == Button5))
            return {message(hwnd, WM_VSCROLL, nullptr,
                            MPFROM2SHORT(0, event.button == Button4 ? SB_LINEUP : SB_LINEDOWN), event.time)};
        return {};  // extra buttons
    }
    int x = event.x, y = flipY(event.y, 1, cy);
    MPARAM mp1 = MPFROM2SHORT(USHORT(x), USHORT(y));
    MPARAM mp2 = MPFROM2SHORT(0, keyFlagsOf(event.state));
    std::lock_guard guard(pressLock);
    Press& last = lastPress;
    if (event.type == ButtonPress) {
        bool isDouble = last.hwnd == hwnd && last.button == button && !last.doubleClick &&
                        event.time - last.time <= Time(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME)) &&
                        near(x, last.x) && near(y, last.y);
        last = Press{hwnd, button, event.time, x, y, isDouble};
        return {message(hwnd, buttonMessage(button, isDouble ? ButtonStep::doubleClick : ButtonStep::down), mp1, mp2,
                        event.time)};
    }
    std::vector<QMSG> out{message(hwnd, buttonMessage(button, ButtonStep::up), mp1, mp2, event.time)};
    if (last.hwnd == hwnd && last.button == button && !last.doubleClick && near(x, last.x) && near(y, last.y))
        out.push_back(message(hwnd, buttonMessage(button, ButtonStep::click), mp1, mp2, event.time));
    return out;
}

QMSG translateKey(const XKeyEvent& event, HWND hwnd)
{
    char text[8];
    KeySym sym = 0;
    int length = XLookupString(const_cast<XKeyEvent*>(&event), text, sizeof text, &sym, nullptr);
    USHORT flags = USHORT(KC_SCANCODE | keyFlagsOf(event.state));
    USHORT ch = 0;
    if (length == 1) {
        ch = static_cast<unsigned char>(text[0]);
        flags |= KC_CHAR;
    }
    USHORT vk = virtualKey(sym);
    if (vk) flags |= KC_VIRTUALKEY;
    std::lock_guard guard(sys().lock);
    std::uint32_t& word = sys().downMask[(event.keycode >> 5) & 7];
    std::uint32_t bit = 1u << (event.keycode & 31);
    if (event.type == KeyRelease) {
        flags |= KC_KEYUP;
        word &= ~bit;
    } else {
        if (word & bit) flags |= KC_PREVDOWN;  // held down: the server repeats the press
        word |= bit;
    }
    // Keys go to the focus window, also when X reports them for a child under the pointer.
    HWND target = hwnd;
    for (WindowRecord* w = findLocked(hwnd); w && sys().focus; w = findLocked(w->parent))
        if (w->hwnd == sys().focus) {
            target = sys().focus;
            break;
        }
    return message(target, WM_CHAR, MPFROMSH2CH(flags, 1, BYTE(event.keycode)), MPFROM2SHORT(ch, vk), event.time);
}

// Input for a window inside a disabled one (a modal dialog's owner) is dropped.
bool takesInput(HWND hwnd)
{
    std::lock_guard guard(sys().lock);
    for (WindowRecord* w = findLocked(hwnd); w && !w->special; w = findLocked(w->parent))
        if (w->style & WS_DISABLED) return false;
    return true;
}

bool ownsFocusLocked(HWND ancestor)
{
    for (WindowRecord* w = findLocked(sys().focus); w; w = findLocked(w->parent))
        if (w->hwnd == ancestor) return true;
    return false;
}

void focusIn(const XFocusChangeEvent& event)
{
    if (event.mode == NotifyGrab || event.mode == NotifyUngrab) return;
    // Virtual details: the window only lies on the way to the focus, which gets its own event.
    if (event.detail != NotifyAncestor && event.detail != NotifyInferior && event.detail != NotifyNonlinear) return;
    HWND inner = 0;
    {
        std::lock_guard guard(sys().lock);
        // A window manager focuses a top-level window itself (when it maps one, when a dialog
        // closes): the focus goes on to the window inside that has it, or had it last.
        WindowRecord* top = findLocked(event.window);
        bool topLevel = top && top->parent == sys().root;
        if (ownsFocusLocked(event.window)) {
            // The focus is there already, or in one of its children: X is told again which.
            if (!topLevel || sys().focus == event.window) return;
            inner = sys().focus;
        } else if (topLevel && (top->style & WS_DISABLED)) {
            // The owner of a modal dialog takes no input: the focus stays in the dialog.
            if (!sys().focus || !canTakeFocusLocked(sys().focus)) return;
            inner = sys().focus;
        } else if (topLevel) {
            if (HWND last = top->lastFocus;
                last && last != top->hwnd && isDescendantLocked(last, top->hwnd) && canTakeFocusLocked(last))
                inner = last;
        }
    }
    // A stale event: the focus has moved on since (a dialog opened by the click that focused a
    // button must keep its focus when the button's FocusIn comes in after it).
    ::Window now = 0;
    int revert = 0;
    XGetInputFocus(sys().display, &now, &revert);
    if (now != event.window) return;
    if (inner)
        focusOn(inner, false);
    else
        setFocusWindow(event.window);
}

void focusOut(const XFocusChangeEvent& event)
{
    // Focus moving into a child, or a grab, is no loss of the focus.
    if (event.mode == NotifyGrab || event.mode == NotifyUngrab || event.detail == NotifyInferior ||
        event.detail == NotifyPointer || event.detail == NotifyVirtual || event.detail == NotifyNonlinearVirtual)
        return;
    {
        std::lock_guard guard(sys().lock);
        if (!ownsFocusLocked(event.window)) return;
        // Another client moved the focus while our lock window holds the keyboard: every key
        // still comes here, so nothing was lost.
        const PointerKeyboardGrab& grab = sys().lockGrab;
        if (event.mode == NotifyWhileGrabbed && grab.keyboardTaken() && findLocked(grab.window())) return;
    }
    ::Window now = 0;
    int revert = 0;
    XGetInputFocus(sys().display, &now, &revert);
    if (find(now)) return;  // one of our windows takes it; its FocusIn says which
    setFocusWindow(0);
}

// Whether the size of a ConfigureNotify for a top-level window of ours is news: the answer to our
// latest request, or the window manager's own choice; false for the answer to a request that a
// later one superseded.
bool takeSizeLocked(WindowRecord& window, const XConfigureEvent& event)
{
    auto& asked = window.askedSizes;
    auto match = std::find(asked.rbegin(), asked.rend(), std::pair<LONG, LONG>(event.width, event.height));
    if (match == asked.rend()) {
        asked.clear();
        return true;
    }
    bool latest = match == asked.rbegin();
    auto index = asked.rend() - match - 1;
    // Those before it are answered or superseded; the latest stays, for repeated answers.
    asked.erase(asked.begin(), asked.begin() + index + (latest ? 0 : 1));
    return latest;
}

void configured(const XConfigureEvent& event)
{
    LONG oldCx = 0, oldCy = 0, newCx = 0, newCy = 0;
    bool moved = false, notify = false, heightChanged = false;
    bool ours = withWindow(event.window, false, [&](WindowRecord& window) {
        if (window.special) return false;
        oldCx = window.cx;
        oldCy = window.cy;
        // X makes a window of zero size 1 x 1: reported back, that is still the size recorded.
        newCx = event.width == xSpan(oldCx) ? oldCx : event.width;
        newCy = event.height == xSpan(oldCy) ? oldCy : event.height;
        if (window.foreign) {
            window.cx = newCx;
            window.cy = newCy;
            heightChanged = newCy != oldCy;
            return false;
        }
        // Only top-level windows are moved by others (the window manager); the events of our own
        // requests that a later request superseded are stale.
        if (window.parent != sys().root || event.serial < window.configureSerial) return false;
        if (!takeSizeLocked(window, event)) return false;
        // The position in the root: a synthetic event gives it (ICCCM), a real one only while no
        // window manager has put the window into a frame of its own.
        if (event.send_event || !window.wmReparented) {
            LONG y = flipY(event.y, xSpan(newCy), findLocked(sys().root)->cy);
            moved = event.x != window.x || y != window.y;
            window.x = event.x;
            window.y = y;
        }
        window.cx = newCx;
        window.cy = newCy;
        heightChanged = newCy != oldCy;
        notify = window.classStyle & CS_MOVENOTIFY;
        return true;
    });
    if (heightChanged) placeChildren(event.window);
    if (!ours) return;
    if (newCx != oldCx || newCy != oldCy)
        WinSendMsg(event.window, WM_SIZE, MPFROM2SHORT(USHORT(oldCx), USHORT(oldCy)),
                   MPFROM2SHORT(USHORT(newCx), USHORT(newCy)));
    if (moved && notify) WinSendMsg(event.window, WM_MOVE, nullptr, nullptr);
}

// What of hwnd and everything inside it shows may have changed: the windows there that asked are told.
void visibleRegionChanged(HWND hwnd)
{
    std::vector<HWND> told;
    withWindow(hwnd, [&](WindowRecord& window) {
        std::vector<WindowRecord*> pending{&window};
        while (!pending.empty()) {
            WindowRecord* w = pending.back();
            pending.pop_back();
            if (w->visibleRegionNotify) told.push_back(w->hwnd);
            for (HWND child : w->children)
                if (WindowRecord* c = findLocked(child)) pending.push_back(c);
        }
    });
    for (HWND window : told) WinPostMsg(window, WM_VRNENABLED, MPFROMLONG(TRUE), nullptr);
}

// Whether the window manager's WM_STATE on a top-level window says iconic; a property of any
// other shape does not.
bool iconicState(HWND hwnd)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(sys().display, hwnd, sys().wmState, 0, 1, False, sys().wmState, &type, &format, &count,
                           &after, &data) != Success)
        return false;
    long state = WithdrawnState;
    if (data && type == sys().wmState && format == 32 && count >= 1) state = reinterpret_cast<const long*>(data)[0];
    if (data) XFree(data);
    return state == IconicState;
}

void stateChanged(const XPropertyEvent& event)
{
    const bool iconic = event.state == PropertyNewValue && iconicState(event.window);
    if (withWindow(event.window, false,
                   [&](WindowRecord& window) { return std::exchange(window.iconic, iconic) != iconic; }))
        visibleRegionChanged(event.window);
}

}  // namespace

void routeXEvent(XEvent& event)
{
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    auto queue = withWindow(event.xany.window, nullptr, [](WindowRecord& window) { return window.queue; });
    if (!queue) return;
    Entry entry;
    entry.isXEvent = true;
    entry.event = event;
    pushEntry(queue, entry);
}

std::vector<QMSG> translateXEvent(const XEvent& event)
{
    HWND hwnd = event.xany.window;
    LONG cy = 0;
    bool own = false;
    if (!withWindow(hwnd, [&](WindowRecord& window) {
            cy = window.cy;
            own = isOwnWindow(&window);
        }))
        return {};
    switch (event.type) {
    case KeyPress:
    case KeyRelease: {
        QMSG msg = translateKey(event.xkey, hwnd);
        if (!takesInput(msg.hwnd)) return {};
        if (msg.hwnd != hwnd) {  // the focus window may belong to another thread
            WinPostMsg(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
            return {};
        }
        return {msg};
    }
    case ButtonPress:
    case ButtonRelease:
        if (!takesInput(hwnd)) return {};
        return translateButton(event.xbutton, hwnd, cy);
    case MotionNotify:
        if (!takesInput(hwnd)) return {};
        return {message(hwnd, WM_MOUSEMOVE,
                        MPFROM2SHORT(USHORT(event.xmotion.x), USHORT(flipY(event.xmotion.y, 1, cy))),
                        MPFROM2SHORT(0, keyFlagsOf(event.xmotion.state)), event.xmotion.time)};
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        LONG bottom = flipY(e.y, e.height, cy);
        RECTL rect{e.x, bottom, e.x + e.width, bottom + e.height};
        withWindow(hwnd, [&](WindowRecord& window) { addPaint(window, rect); });
        return {};
    }
    case ConfigureNotify: configured(event.xconfigure); return {};
    case DestroyNotify: destroyTree(event.xdestroywindow.window, true); return {};
    case FocusIn:
        if (own) focusIn(event.xfocus);
        return {};
    case FocusOut:
        if (own) focusOut(event.xfocus);
        return {};
    case VisibilityNotify: {
        const bool obscured = event.xvisibility.state == VisibilityFullyObscured;
        if (withWindow(hwnd, false,
                       [&](WindowRecord& window) { return std::exchange(window.obscured, obscured) != obscured; }))
            visibleRegionChanged(hwnd);
        return {};
    }
    case MapNotify:
    case UnmapNotify: visibleRegionChanged(hwnd); return {};
    case PropertyNotify:
        if (event.xproperty.atom == sys().wmState) stateChanged(event.xproperty);
        return {};
    case ReparentNotify:
        withWindow(hwnd, [&](WindowRecord& window) {
            if (own && window.parent != event.xreparent.parent) window.wmReparented = true;
        });
        return {};
    case ClientMessage: {
        const XClientMessageEvent& e = event.xclient;
        if (e.message_type == sys().wmProtocols && Atom(e.data.l[0]) == sys().wmDeleteWindow)
            return {message(hwnd, WM_CLOSE, nullptr, nullptr, CurrentTime)};
        if (e.message_type == sys().nimglMessage && e.format == 32)
            return {message(hwnd, ULONG(e.data.l[0]), reinterpret_cast<MPARAM>(e.data.l[1]),
                            reinterpret_cast<MPARAM>(e.data.l[2]), CurrentTime)};
        return {};
    }
    default: return {};
    }
}

MRESULT foreignWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_NULL:
    case WM_CREATE:
    case WM_DESTROY:
    case WM_PAINT:
    case WM_SIZE:
    case WM_MOVE:
    case WM_SHOW:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_TIMER: return nullptr;  // what this process learns about the window; nothing to tell it
    default: break;
    }
    Display* display = sys().display;
    XEvent event{};
    auto [button, step] = decodeButtonMessage(msg);
    LONG x = SHORT(SHORT1FROMMP(mp1)), y = flipY(SHORT(SHORT2FROMMP(mp1)), 1, extentOf(hwnd));
    if (msg == WM_CHAR) {
        USHORT flags = SHORT1FROMMP(mp1);
        XKeyEvent& key = event.xkey;
        key.type = (flags & KC_KEYUP) ? KeyRelease : KeyPress;
        key.keycode = CHAR4FROMMP(mp1);
        if (!(flags & KC_SCANCODE) || key.keycode < 8)
            key.keycode = XKeysymToKeycode(display, keySymOf(SHORT2FROMMP(mp2), SHORT1FROMMP(mp2)));
        key.state = stateOf(flags);
        key.same_screen = True;
    } else if (msg == WM_MOUSEMOVE) {
        XMotionEvent& motion = event.xmotion;
        motion.type = MotionNotify;
        motion.x = x;
        motion.y = y;
        motion.state = stateOf(SHORT2FROMMP(mp2));
        motion.same_screen = True;
    } else if (button) {
        if (step == ButtonStep::click)
            return nullptr;  // clicks are made from presses and releases; the receiver makes its own
        XButtonEvent& press = event.xbutton;
        press.type = step == ButtonStep::up ? ButtonRelease : ButtonPress;
        press.button = xButton(button);
        press.x = x;
        press.y = y;
        press.state = stateOf(SHORT2FROMMP(mp2));
        press.same_screen = True;
    } else {
        XClientMessageEvent& client = event.xclient;
        client.type = ClientMessage;
        client.message_type = sys().nimglMessage;
        client.format = 32;
        client.data.l[0] = long(msg);
        client.data.l[1] = long(reinterpret_cast<std::intptr_t>(mp1));
        client.data.l[2] = long(reinterpret_cast<std::intptr_t>(mp2));
    }
    event.xany.window = hwnd;
    if (event.type != ClientMessage) {
        event.xkey.root = sys().root;
        event.xkey.time = CurrentTime;
    }
    // An empty event mask sends the event to the client that made the window.
    XSendEvent(display, hwnd, False, NoEventMask, &event);
    XFlush(display);
    return nullptr;
}

}  // namespace wincore
