// Window classes, creation and destruction, subclassing and the default window procedure.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/base/log.hpp"
#include "platform/window/window_core.hpp"
#include "platform/window/window_tree_internal.hpp"

namespace wincore {
namespace {

constexpr long inputMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                           ButtonReleaseMask | PointerMotionMask | FocusChangeMask | VisibilityChangeMask |
                           PropertyChangeMask;
constexpr char defaultClass[] = "#PlatformWindow";

// What the desktop reads from every top-level window of ours, the pop-ups and the lock window
// included: the protocols we answer, the class that task bars group by, and the process and
// machine that own the window (EWMH: _NET_WM_PID only together with WM_CLIENT_MACHINE).
void markTopLevel(Display* display, ::Window window)
{
    XSetWMProtocols(display, window, &sys().wmDeleteWindow, 1);
    XClassHint classHint{const_cast<char*>("nimgl"), const_cast<char*>("Nimgl")};
    XSetClassHint(display, window, &classHint);
    char host[256] = {};
    char* hostList[] = {host};
    XTextProperty machine{};
    // The buffer starts zeroed and gethostname gets one byte less than its size, so even a cut-off
    // name stays terminated.
    if (gethostname(host, sizeof host - 1) != 0 || !*host || !XStringListToTextProperty(hostList, 1, &machine)) {
        platformLog("the host name is unknown: windows carry no process id");
        return;
    }
    XSetWMClientMachine(display, window, &machine);
    XFree(machine.value);
    // Xlib reads format 32 property data as an array of long, even where long has 64 bits, so an
    // int would not do here.
    long pid = long(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

}  // namespace

// Runs on the window's own thread; callers get there through onWindowThread. The record stays in
// the table during WM_DESTROY and the destruction of the children, so procedures can still look
// the window up. Then the record goes, then the X window, then the gone hook runs, and last the
// focus is handed back.
void destroyTree(HWND hwnd, bool nativeGone)
{
    std::vector<HWND> children;
    bool giveFocusBack = false;
    HWND focusTarget = 0;
    if (!withWindow(hwnd, false, [&](WindowRecord& window) {
            // The destroying mark makes a repeated call return at once, for example when a
            // WM_DESTROY handler destroys the same window again.
            if (window.special || window.destroying) return false;
            window.destroying = true;
            // A copy is needed because each child erases itself from the parent's list while the
            // loop below runs.
            children = window.children;
            // The successor is chosen before the focus is cleared below, since focusAfterLocked
            // expects the leaving window to hold it still.
            if (holdsFocusLocked(hwnd)) {
                giveFocusBack = true;
                focusTarget = focusAfterLocked(hwnd);
            }
            if (sys().focus && isDescendantLocked(sys().focus, hwnd)) sys().focus = 0;
            if (sys().active && isDescendantLocked(sys().active, hwnd)) sys().active = 0;
            return true;
        }))
        return;
    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
    // Children go first, each with its native window, while the parent's still exists.
    for (HWND child : children) onWindowThread(child, [&] { destroyTree(child, nativeGone); });

    // This reference keeps the record alive after it leaves the table; its queue, flags and hook
    // are still used below.
    std::shared_ptr<WindowRecord> gone;
    {
        std::lock_guard guard(sys().lock);
        auto it = sys().windows.find(hwnd);
        gone = it->second;
        sys().windows.erase(it);
        if (WindowRecord* parent = findLocked(gone->parent)) std::erase(parent->children, hwnd);
        // No remaining record may keep the dead handle as its owner or as a place to return the
        // focus to.
        for (auto& [handle, other] : sys().windows) {
            if (other->owner == hwnd) other->owner = 0;
            if (other->focusBefore == hwnd) other->focusBefore = 0;
            if (other->lastFocus == hwnd) other->lastFocus = 0;
        }
    }
    // The queue's mutex is taken only after the system lock is released. Dropping the timers here
    // stops them from firing for a window that has gone.
    if (gone->queue) {
        std::lock_guard guard(gone->queue->mutex);
        std::erase_if(gone->queue->timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    }
    // Another client's window loses only its record here; the X window belongs to that client.
    if (!nativeGone && !gone->foreign) {
        XDestroyWindow(sys().display, hwnd);
        XFlush(sys().display);
    }
    if (gone->goneFn) gone->goneFn(hwnd, gone->goneData);
    if (giveFocusBack && focusTarget) {
        bool still;
        {
            std::lock_guard guard(sys().lock);
            still = !sys().focus && canTakeFocusLocked(focusTarget);  // nobody took the focus meanwhile
        }
        if (still) focusOn(focusTarget, true);
    }
}

}  // namespace wincore

using namespace wincore;

// Registering a name again replaces the class for later windows only, as existing ones carry their
// own copy of procedure and style. A null procedure means WinDefWindowProc.
BOOL WinRegisterClass(HAB, PCSZ className, PFNWP windowProc, ULONG classStyle, ULONG)
{
    if (!className || !*className) return FALSE;
    std::lock_guard guard(sys().lock);
    sys().classes[className] = WindowClass{windowProc ? windowProc : WinDefWindowProc, classStyle};
    return TRUE;
}

HWND platformCreateWindow(HWND parentHandle, PCSZ className, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner,
                          ULONG id, const PlatformVisual& visual)
{
    auto parent = findOrAdopt(resolve(parentHandle));
    if (!parent) return 0;
    WindowClass windowClass{WinDefWindowProc, CS_MOVENOTIFY};
    {
        std::lock_guard guard(sys().lock);
        auto it = sys().classes.find(className ? className : defaultClass);
        if (it != sys().classes.end())
            windowClass = it->second;
        else if (className)
            return 0;
    }
    cx = std::max<LONG>(cx, 0);
    cy = std::max<LONG>(cy, 0);
    Display* display = sys().display;
    XSetWindowAttributes attributes{};
    attributes.event_mask = inputMask;
    // X keeps children at their offset from the top edge; placeChildren places them again
    // whenever a parent's height changes.
    attributes.win_gravity = NorthWestGravity;
    attributes.bit_gravity = ForgetGravity;
    unsigned long mask = CWEventMask | CWWinGravity | CWBitGravity;
    if (visual.visual) {
        attributes.colormap = visual.colormap;
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBorderPixel;
    }
    auto window = std::make_shared<WindowRecord>();
    window->queue = currentQueue();
    // Made and entered among the parent's children in one step under the display lock, so that
    // a change of the parent's height places it too.
    XLockDisplay(display);
    LONG extent = withWindow(parent->hwnd, LONG(0), [](WindowRecord& p) { return p.cy; });
    ::Window xwindow = XCreateWindow(display, parent->hwnd, x, flipY(y, xSpan(cy), extent), xSpan(cx), xSpan(cy), 0,
                                     visual.visual ? visual.depth : CopyFromParent, InputOutput,
                                     static_cast<Visual*>(visual.visual), mask, &attributes);
    if (xwindow) {
        window->hwnd = xwindow;
        window->parent = parent->hwnd;
        window->owner = resolve(owner);
        window->id = id;
        window->style = style & ~WS_VISIBLE;
        window->classStyle = windowClass.style;
        window->proc = windowClass.proc;
        window->x = x;
        window->y = y;
        window->cx = cx;
        window->cy = cy;
        std::lock_guard guard(sys().lock);
        askedSizeLocked(*window);
        sys().windows[xwindow] = window;
        if (WindowRecord* p = findLocked(parent->hwnd)) p->children.push_back(xwindow);
    }
    XUnlockDisplay(display);
    if (!xwindow) return 0;
    if (parent->hwnd == sys().root) markTopLevel(display, xwindow);
    XFlush(display);

    if (WinSendMsg(xwindow, WM_CREATE, nullptr, nullptr)) {  // TRUE refuses the creation
        WinDestroyWindow(xwindow);
        return 0;
    }
    if (cx > 0 || cy > 0) WinSendMsg(xwindow, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(USHORT(cx), USHORT(cy)));
    if (style & WS_VISIBLE) WinShowWindow(xwindow, TRUE);
    return xwindow;
}

// The insertBehind, ctlData and presParams arguments are ignored. The text is set after creation,
// so it is not there yet during WM_CREATE, nor when a visible window is first shown.
HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner,
                     HWND, ULONG id, PVOID, PVOID)
{
    {
        std::lock_guard guard(sys().lock);
        if (!sys().classes.count(defaultClass))
            sys().classes[defaultClass] = WindowClass{WinDefWindowProc, CS_MOVENOTIFY};
    }
    HWND hwnd = platformCreateWindow(parent, className, style, x, y, cx, cy, owner, id, PlatformVisual{});
    if (hwnd && text) WinSetWindowText(hwnd, text);
    return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    hwnd = resolve(hwnd);
    auto window = find(hwnd);
    if (!window || window->special) return FALSE;
    // May be called from any thread: the work runs on the window's thread and this call waits for
    // it.
    onWindowThread(hwnd, [&] { destroyTree(hwnd, false); });
    return TRUE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP windowProc)
{
    // Adopting first gives another client's window a record, so it can be subclassed too. It
    // happens before withWindow takes the system lock.
    findOrAdopt(resolve(hwnd));
    return withWindow(resolve(hwnd), nullptr, [&](WindowRecord& window) -> PFNWP {
        // A null procedure changes nothing and returns null, just as an unknown or special window
        // does.
        if (window.special || !windowProc) return nullptr;
        return std::exchange(window.proc, windowProc);
    });
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr); return nullptr;
    case WM_COMMAND:
    case WM_HELP:
        // Commands go up the owner chain until a window acts on them: a button in a canvas of a
        // frame commands the frame.
    case WM_CHAR:
        // Input that a window does not take goes to its owner.
        if (HWND owner = WinQueryWindow(hwnd, QW_OWNER)) return WinSendMsg(owner, msg, mp1, mp2);
        return nullptr;
    default:
        if (msg != WM_MOUSEMOVE && !isButtonMessage(msg)) return nullptr;
        if (HWND owner = WinQueryWindow(hwnd, QW_OWNER)) {
            // The position goes along in the owner's coordinates.
            POINTL point{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
            WinMapWindowPoints(hwnd, owner, &point, 1);
            return WinSendMsg(owner, msg, MPFROM2SHORT(USHORT(point.x), USHORT(point.y)), mp2);
        }
        return nullptr;
    }
}
