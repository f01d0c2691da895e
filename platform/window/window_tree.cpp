// Windows: classes, creation and destruction, parent and owner, position and size, visibility,
// painting, focus, the pointer and system values.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/log.hpp"
#include "platform/window/window_core.hpp"

namespace wincore {
namespace {

constexpr long inputMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                           ButtonReleaseMask | PointerMotionMask | FocusChangeMask | VisibilityChangeMask;
constexpr char defaultClass[] = "#PlatformWindow";

bool isOwnWindow(const WindowRecord* window) { return window && !window->foreign && !window->special; }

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
    if (gethostname(host, sizeof host - 1) != 0 || !*host || !XStringListToTextProperty(hostList, 1, &machine)) {
        platformLog("the host name is unknown: windows carry no process id");
        return;
    }
    XSetWMClientMachine(display, window, &machine);
    XFree(machine.value);
    long pid = long(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

// The title of a top-level window: WM_NAME in the ICCCM's encodings (Latin-1, else compound
// text), or in UTF-8 where those would lose characters; _NET_WM_NAME in UTF-8 as it stands.
void storeTopLevelName(Display* display, ::Window window, const char* text)
{
    char* list[] = {const_cast<char*>(text)};
    XTextProperty name{};
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    int lost = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name);
    if (lost == Success) {
        XSetWMName(display, window, &name);
    } else {
        XTextProperty asIs{reinterpret_cast<unsigned char*>(list[0]), utf8, 8, std::strlen(text)};
        XSetWMName(display, window, &asIs);
    }
    if (lost >= Success)  // a positive count of lost characters comes with a property too
        XFree(name.value);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
}

// The X state that a record asks for. Called without locks.
void applyMapping(HWND hwnd)
{
    bool want = false, change = false;
    {
        std::lock_guard guard(sys().lock);
        WindowRecord* window = findLocked(hwnd);
        if (!isOwnWindow(window))
            return;
        // X has no empty windows: one of zero size stays unmapped.
        want = (window->style & WS_VISIBLE) && window->cx > 0 && window->cy > 0;
        change = want != window->mapped;
        window->mapped = want;
    }
    if (change) {
        if (want)
            XMapWindow(sys().display, hwnd);
        else
            XUnmapWindow(sys().display, hwnd);
    }
}

bool isDescendantLocked(HWND hwnd, HWND ancestor)
{
    for (WindowRecord* window = findLocked(hwnd); window; window = findLocked(window->parent))
        if (window->hwnd == ancestor)
            return true;
    return false;
}

// The window that is activated for a focus in hwnd: the outermost frame around it, else its
// highest ancestor that this process made (a frame may sit inside a plain window of the host).
HWND frameOfLocked(HWND hwnd)
{
    HWND highest = 0, frame = 0;
    for (WindowRecord* window = findLocked(hwnd); isOwnWindow(window); window = findLocked(window->parent)) {
        highest = window->hwnd;
        if (window->classStyle & CS_FRAME)
            frame = window->hwnd;
    }
    return frame ? frame : highest;
}

MRESULT sendIfWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return hwnd && WinIsWindow(0, hwnd) ? WinSendMsg(hwnd, msg, mp1, mp2) : nullptr;
}

// The highest window of this process around hwnd: a top-level window, or one inside another
// client's window.
HWND topLevelOfLocked(HWND hwnd)
{
    HWND highest = 0;
    for (WindowRecord* window = findLocked(hwnd); isOwnWindow(window); window = findLocked(window->parent))
        highest = window->hwnd;
    return highest;
}

// Whether the focus may go to hwnd: it and its ancestors are shown, none is going, and it is not
// parked in the object window.
bool canTakeFocusLocked(HWND hwnd)
{
    WindowRecord* window = findLocked(hwnd);
    if (!isOwnWindow(window))
        return false;
    for (; window && !window->foreign; window = findLocked(window->parent)) {
        if (window->special)
            return window->hwnd == sys().root;
        if (window->destroying || !(window->style & WS_VISIBLE))
            return false;
    }
    return window != nullptr;
}

bool holdsFocusLocked(HWND topLevel)
{
    return sys().focus && topLevelOfLocked(topLevel) == topLevel && isDescendantLocked(sys().focus, topLevel);
}

// The X focus and the focus record; returning: the focus goes back after a top-level window
// holding it went or hid, and the window that gets it keeps its record of where it came from.
void focusOn(HWND hwnd, bool returning)
{
    if (hwnd) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(sys().display, hwnd, &attributes) && attributes.map_state == IsViewable) {
            XSetInputFocus(sys().display, hwnd, RevertToParent, CurrentTime);
            XFlush(sys().display);
        }
    }
    setFocusWindow(hwnd, returning);
}

}  // namespace

HWND focusAfterLocked(HWND leaving)
{
    WindowRecord* top = findLocked(leaving);
    if (!top)
        return 0;
    auto usable = [&](HWND hwnd) { return hwnd && !isDescendantLocked(hwnd, leaving) && canTakeFocusLocked(hwnd); };
    if (usable(top->focusBefore))
        return top->focusBefore;
    // Up the owner chain (bounded: owners may form a loop).
    WindowRecord* owner = findLocked(top->owner);
    for (int depth = 0; owner && depth < 16; ++depth) {
        WindowRecord* ownerTop = findLocked(topLevelOfLocked(owner->hwnd));
        if (ownerTop && usable(ownerTop->lastFocus) && isDescendantLocked(ownerTop->lastFocus, ownerTop->hwnd))
            return ownerTop->lastFocus;
        if (usable(owner->hwnd))
            return owner->hwnd;
        owner = ownerTop ? findLocked(ownerTop->owner) : nullptr;
    }
    return 0;
}

HWND resolve(HWND hwnd)
{
    if (hwnd == HWND_DESKTOP)
        return sys().root;
    if (hwnd == HWND_OBJECT)
        return sys().objectWindow;
    return hwnd;
}

WindowRecord* findLocked(HWND hwnd)
{
    auto it = sys().windows.find(hwnd);
    return it == sys().windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<WindowRecord> find(HWND hwnd)
{
    std::lock_guard guard(sys().lock);
    auto it = sys().windows.find(hwnd);
    return it == sys().windows.end() ? nullptr : it->second;
}

std::shared_ptr<WindowRecord> findOrAdopt(HWND hwnd)
{
    if (hwnd == 0)
        return nullptr;
    if (auto window = find(hwnd))
        return window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(sys().display, hwnd, &attributes))
        return nullptr;
    // Watch it, so that its destruction and size changes reach us.
    XSelectInput(sys().display, hwnd, StructureNotifyMask);
    XFlush(sys().display);
    auto window = std::make_shared<WindowRecord>();
    window->hwnd = hwnd;
    window->foreign = true;
    window->style = attributes.map_state == IsUnmapped ? 0 : WS_VISIBLE;
    window->cx = attributes.width;
    window->cy = attributes.height;
    window->proc = foreignWindowProc;
    window->queue = currentQueue();
    std::lock_guard guard(sys().lock);
    auto [it, added] = sys().windows.emplace(hwnd, window);
    return it->second;
}

LONG extentOf(HWND hwnd)
{
    auto window = findOrAdopt(hwnd);
    std::lock_guard guard(sys().lock);
    return window ? window->cy : 0;
}

void destroyTree(HWND hwnd, bool nativeGone)
{
    std::vector<HWND> children;
    bool giveFocusBack = false;
    HWND focusTarget = 0;
    {
        std::lock_guard guard(sys().lock);
        WindowRecord* window = findLocked(hwnd);
        if (!window || window->special || window->destroying)
            return;
        window->destroying = true;
        children = window->children;
        if (holdsFocusLocked(hwnd)) {
            giveFocusBack = true;
            focusTarget = focusAfterLocked(hwnd);
        }
        if (sys().focus && isDescendantLocked(sys().focus, hwnd))
            sys().focus = 0;
        if (sys().active && isDescendantLocked(sys().active, hwnd))
            sys().active = 0;
    }
    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
    // Children go first, each with its native window, while the parent's still exists.
    for (HWND child : children)
        onWindowThread(child, [&] { destroyTree(child, nativeGone); });

    std::shared_ptr<WindowRecord> gone;
    {
        std::lock_guard guard(sys().lock);
        auto it = sys().windows.find(hwnd);
        gone = it->second;
        sys().windows.erase(it);
        if (WindowRecord* parent = findLocked(gone->parent))
            std::erase(parent->children, hwnd);
        for (auto& [handle, other] : sys().windows) {
            if (other->owner == hwnd)
                other->owner = 0;
            if (other->focusBefore == hwnd)
                other->focusBefore = 0;
            if (other->lastFocus == hwnd)
                other->lastFocus = 0;
        }
    }
    if (gone->queue) {
        std::lock_guard guard(gone->queue->mutex);
        std::erase_if(gone->queue->timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    }
    if (!nativeGone && !gone->foreign) {
        XDestroyWindow(sys().display, hwnd);
        XFlush(sys().display);
    }
    if (gone->goneFn)
        gone->goneFn(hwnd, gone->goneData);
    if (giveFocusBack && focusTarget) {
        bool still;
        {
            std::lock_guard guard(sys().lock);
            still = !sys().focus && canTakeFocusLocked(focusTarget);  // nobody took the focus meanwhile
        }
        if (still)
            focusOn(focusTarget, true);
    }
}

void setFocusWindow(HWND hwnd, bool returning)
{
    HWND oldFocus, oldFrame, newFrame;
    {
        std::lock_guard guard(sys().lock);
        oldFocus = sys().focus;
        if (oldFocus == hwnd)
            return;
        sys().focus = hwnd;
        oldFrame = sys().active;
        newFrame = frameOfLocked(hwnd);
        sys().active = newFrame;
        HWND newTop = topLevelOfLocked(hwnd);
        if (WindowRecord* top = findLocked(newTop)) {
            top->lastFocus = hwnd;
            if (oldFocus && !returning && topLevelOfLocked(oldFocus) != newTop)
                top->focusBefore = oldFocus;
        }
    }
    sendIfWindow(oldFocus, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMLONG(FALSE));
    if (oldFrame != newFrame) {
        sendIfWindow(oldFrame, WM_ACTIVATE, MPFROMLONG(FALSE), MPFROMHWND(oldFrame));
        sendIfWindow(newFrame, WM_ACTIVATE, MPFROMLONG(TRUE), MPFROMHWND(newFrame));
    }
    sendIfWindow(hwnd, WM_SETFOCUS, MPFROMHWND(oldFocus), MPFROMLONG(TRUE));
}

}  // namespace wincore

using namespace wincore;

Display* platformDisplay() { return sys().display; }
unsigned long platformXWindow(HWND hwnd) { return resolve(hwnd); }

bool platformIsForeignWindow(HWND hwnd)
{
    auto window = findOrAdopt(resolve(hwnd));
    return window && window->foreign;
}

void platformSetWindowGoneHook(HWND hwnd, PlatformWindowGoneFn fn, void* data)
{
    findOrAdopt(resolve(hwnd));
    std::lock_guard guard(sys().lock);
    if (WindowRecord* window = findLocked(resolve(hwnd))) {
        window->goneFn = fn;
        window->goneData = data;
    }
}

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP windowProc, ULONG classStyle, ULONG)
{
    if (!className || !*className)
        return FALSE;
    std::lock_guard guard(sys().lock);
    sys().classes[className] = WindowClass{windowProc ? windowProc : WinDefWindowProc, classStyle};
    return TRUE;
}

HWND platformCreateWindow(HWND parentHandle, PCSZ className, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                          HWND owner, ULONG id, const PlatformVisual& visual)
{
    auto parent = findOrAdopt(resolve(parentHandle));
    if (!parent)
        return 0;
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
    attributes.win_gravity = SouthWestGravity;  // X keeps children at the parent's lower left
    attributes.bit_gravity = ForgetGravity;
    unsigned long mask = CWEventMask | CWWinGravity | CWBitGravity;
    if (visual.visual) {
        attributes.colormap = visual.colormap;
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBorderPixel;
    }
    ::Window xwindow = XCreateWindow(display, parent->hwnd, x, flipY(y, cy, parent->cy), std::max<LONG>(cx, 1),
                                     std::max<LONG>(cy, 1), 0, visual.visual ? visual.depth : CopyFromParent,
                                     InputOutput, static_cast<Visual*>(visual.visual), mask, &attributes);
    if (!xwindow)
        return 0;
    if (parent->hwnd == sys().root)
        markTopLevel(display, xwindow);
    XFlush(display);

    auto window = std::make_shared<WindowRecord>();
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
    window->queue = currentQueue();
    {
        std::lock_guard guard(sys().lock);
        sys().windows[xwindow] = window;
        if (WindowRecord* p = findLocked(parent->hwnd))
            p->children.push_back(xwindow);
    }
    if (WinSendMsg(xwindow, WM_CREATE, nullptr, nullptr)) {  // TRUE refuses the creation
        WinDestroyWindow(xwindow);
        return 0;
    }
    if (cx > 0 || cy > 0)
        WinSendMsg(xwindow, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(USHORT(cx), USHORT(cy)));
    if (style & WS_VISIBLE)
        WinShowWindow(xwindow, TRUE);
    return xwindow;
}

HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner,
                     HWND, ULONG id, PVOID, PVOID)
{
    {
        std::lock_guard guard(sys().lock);
        if (!sys().classes.count(defaultClass))
            sys().classes[defaultClass] = WindowClass{WinDefWindowProc, CS_MOVENOTIFY};
    }
    HWND hwnd = platformCreateWindow(parent, className, style, x, y, cx, cy, owner, id, PlatformVisual{});
    if (hwnd && text)
        WinSetWindowText(hwnd, text);
    return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    hwnd = resolve(hwnd);
    auto window = find(hwnd);
    if (!window || window->special)
        return FALSE;
    onWindowThread(hwnd, [&] { destroyTree(hwnd, false); });
    return TRUE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP windowProc)
{
    findOrAdopt(resolve(hwnd));
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    if (!window || window->special || !windowProc)
        return nullptr;
    return std::exchange(window->proc, windowProc);
}

BOOL WinIsWindow(HAB, HWND hwnd)
{
    std::lock_guard guard(sys().lock);
    return findLocked(resolve(hwnd)) != nullptr;
}

HWND WinQueryWindow(HWND hwnd, LONG relation)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    if (!window)
        return 0;
    if (relation == QW_PARENT)
        return window->parent;
    if (relation == QW_OWNER)
        return window->owner;
    return 0;
}

HWND WinQueryDesktopWindow(HAB, HWND) { return sys().root; }
HWND WinQueryObjectWindow(HWND) { return sys().objectWindow; }

HWND WinWindowFromID(HWND parent, ULONG id)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(parent));
    if (!window)
        return 0;
    // A dismissed dialog is over, even while its window waits for its owner to destroy it.
    for (HWND child : window->children)
        if (WindowRecord* c = findLocked(child); c && c->id == id && !c->dismissed)
            return child;
    return 0;
}

BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL)
{
    hwnd = resolve(hwnd);
    auto window = find(hwnd);
    auto parent = findOrAdopt(resolve(newParent));
    if (!isOwnWindow(window.get()) || !parent)
        return FALSE;
    BOOL done = FALSE;
    onWindowThread(hwnd, [&] {
        LONG x, y, cy;
        {
            std::lock_guard guard(sys().lock);
            if (window->parent == parent->hwnd) {
                done = TRUE;
                return;
            }
            if (isDescendantLocked(parent->hwnd, hwnd))
                return;  // a window cannot go inside itself
            if (WindowRecord* old = findLocked(window->parent))
                std::erase(old->children, hwnd);
            window->parent = parent->hwnd;
            parent->children.push_back(hwnd);
            x = window->x;
            y = window->y;
            cy = window->cy;
        }
        // The window keeps its position from the new parent's lower left.
        XReparentWindow(sys().display, hwnd, parent->hwnd, x, flipY(y, std::max<LONG>(cy, 1), parent->cy));
        XFlush(sys().display);
        done = TRUE;
    });
    return done;
}

BOOL WinSetOwner(HWND hwnd, HWND newOwner)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    if (!isOwnWindow(window))
        return FALSE;
    window->owner = resolve(newOwner);
    return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    return window && index == QWL_USER ? window->user : nullptr;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    if (!window || index != QWL_USER)
        return FALSE;
    window->user = value;
    return TRUE;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    if (!window)
        return 0;
    switch (index) {
    case QWS_ID: return window->id;
    case QWL_STYLE: return window->style;
    case QWL_HMQ: return window->queue ? window->queue->id : 0;
    default: return ULONG(reinterpret_cast<std::uintptr_t>(window->user));
    }
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) { return USHORT(WinQueryWindowULong(hwnd, index)); }

BOOL WinSetWindowText(HWND hwnd, PCSZ text)
{
    hwnd = resolve(hwnd);
    bool topLevel;
    {
        std::lock_guard guard(sys().lock);
        WindowRecord* window = findLocked(hwnd);
        if (!isOwnWindow(window))
            return FALSE;
        window->text = text ? text : "";
        topLevel = window->parent == sys().root;
    }
    if (topLevel) {
        storeTopLevelName(sys().display, hwnd, text ? text : "");
        XFlush(sys().display);
    }
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, PSZ buffer)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    if (!window || bufferLength <= 0 || !buffer)
        return 0;
    LONG length = std::min<LONG>(LONG(window->text.size()), bufferLength - 1);
    std::memcpy(buffer, window->text.data(), std::size_t(length));
    buffer[length] = 0;
    return length;
}

BOOL WinShowWindow(HWND hwnd, BOOL show)
{
    return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, show ? SWP_SHOW : SWP_HIDE);
}

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags)
{
    hwnd = resolve(hwnd);
    auto window = find(hwnd);
    if (!isOwnWindow(window.get()))
        return FALSE;
    onWindowThread(hwnd, [&] {
        LONG oldCx, oldCy, newX, newY, newCx, newCy, extent;
        bool wasVisible, moveNotify;
        {
            std::lock_guard guard(sys().lock);
            oldCx = window->cx;
            oldCy = window->cy;
            newX = flags & SWP_MOVE ? x : window->x;
            newY = flags & SWP_MOVE ? y : window->y;
            newCx = flags & SWP_SIZE ? std::max<LONG>(cx, 0) : window->cx;
            newCy = flags & SWP_SIZE ? std::max<LONG>(cy, 0) : window->cy;
            WindowRecord* parent = findLocked(window->parent);
            extent = parent ? parent->cy : 0;
            wasVisible = window->style & WS_VISIBLE;
            moveNotify = window->classStyle & CS_MOVENOTIFY;
        }
        bool moved = newX != window->x || newY != window->y;
        bool sized = newCx != oldCx || newCy != oldCy;
        if (moved || sized) {
            {
                std::lock_guard guard(sys().lock);
                window->x = newX;
                window->y = newY;
                window->cx = newCx;
                window->cy = newCy;
            }
            XLockDisplay(sys().display);
            unsigned long serial = NextRequest(sys().display);
            XMoveResizeWindow(sys().display, hwnd, newX, flipY(newY, std::max<LONG>(newCy, 1), extent),
                              std::max<LONG>(newCx, 1), std::max<LONG>(newCy, 1));
            XUnlockDisplay(sys().display);
            std::lock_guard guard(sys().lock);
            window->configureSerial = serial;
        }
        if (flags & SWP_ZORDER) {
            if (insertBehind == HWND_TOP)
                XRaiseWindow(sys().display, hwnd);
            else if (insertBehind == HWND_BOTTOM)
                XLowerWindow(sys().display, hwnd);
            else if (insertBehind) {
                XWindowChanges changes{};
                changes.sibling = insertBehind;
                changes.stack_mode = Below;
                XConfigureWindow(sys().display, hwnd, CWSibling | CWStackMode, &changes);
            }
        }
        bool show = (flags & SWP_SHOW) && !wasVisible;
        bool hide = (flags & SWP_HIDE) && wasVisible;
        bool giveFocusBack = false;
        HWND focusTarget = 0;
        if (show || hide) {
            std::lock_guard guard(sys().lock);
            window->style = show ? window->style | WS_VISIBLE : window->style & ~WS_VISIBLE;
            if (show)
                window->dismissed = false;
            if (hide && holdsFocusLocked(hwnd)) {
                giveFocusBack = true;
                focusTarget = focusAfterLocked(hwnd);
            }
        }
        applyMapping(hwnd);
        XFlush(sys().display);
        if (sized)
            WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(USHORT(oldCx), USHORT(oldCy)),
                       MPFROM2SHORT(USHORT(newCx), USHORT(newCy)));
        if (moved && moveNotify)
            WinSendMsg(hwnd, WM_MOVE, nullptr, nullptr);
        if (show || hide)
            WinSendMsg(hwnd, WM_SHOW, MPFROMLONG(show), nullptr);
        if (giveFocusBack)
            focusOn(focusTarget, true);
        if (flags & SWP_ACTIVATE)
            WinSetFocus(HWND_DESKTOP, hwnd);
    });
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* swp)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    if (!window || !swp)
        return FALSE;
    *swp = SWP{(window->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE, window->cy, window->cx, window->y, window->x,
               0, window->hwnd, 0, 0};
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    if (!window || !rect)
        return FALSE;
    *rect = RECTL{0, 0, window->cx, window->cy};
    return TRUE;
}

BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count)
{
    from = resolve(from);
    to = resolve(to);
    LONG fromCy = extentOf(from), toCy = extentOf(to);
    int dx, dy;
    ::Window child;
    if (!XTranslateCoordinates(sys().display, from, to, 0, 0, &dx, &dy, &child))
        return FALSE;
    // Origin of `from` (its top left in X) within `to`, converted to lower-left coordinates.
    for (LONG i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y = flipY(flipY(points[i].y, 1, fromCy) + dy, 1, toCy);
    }
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    std::vector<HWND> foreign;
    {
        std::lock_guard guard(sys().lock);
        WindowRecord* window = findLocked(resolve(hwnd));
        if (!window)
            return FALSE;
        for (; window; window = findLocked(window->parent)) {
            if (window->hwnd == sys().objectWindow || !(window->style & WS_VISIBLE))
                return FALSE;
            if (window->foreign)
                foreign.push_back(window->hwnd);
        }
    }
    for (HWND other : foreign) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(sys().display, other, &attributes) || attributes.map_state == IsUnmapped)
            return FALSE;
    }
    return TRUE;
}

BOOL WinIsWindowShowing(HWND hwnd)
{
    hwnd = resolve(hwnd);
    if (!WinIsWindowVisible(hwnd))
        return FALSE;
    {
        std::lock_guard guard(sys().lock);
        WindowRecord* window = findLocked(hwnd);
        if (!window || window->obscured)
            return FALSE;
        if (window->special)
            return TRUE;
    }
    XWindowAttributes attributes;
    return XGetWindowAttributes(sys().display, hwnd, &attributes) && attributes.map_state == IsViewable;
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable)
{
    hwnd = resolve(hwnd);
    bool changed;
    {
        std::lock_guard guard(sys().lock);
        WindowRecord* window = findLocked(hwnd);
        if (!isOwnWindow(window))
            return FALSE;
        ULONG style = enable ? window->style & ~WS_DISABLED : window->style | WS_DISABLED;
        changed = style != window->style;
        window->style = style;
    }
    if (changed)
        WinSendMsg(hwnd, WM_ENABLE, MPFROMLONG(enable ? TRUE : FALSE), nullptr);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    return window && !(window->style & WS_DISABLED);
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    if (!isOwnWindow(window))
        return FALSE;
    std::vector<WindowRecord*> pending{window};
    while (!pending.empty()) {
        WindowRecord* w = pending.back();
        pending.pop_back();
        addPaint(*w, w == window && rect ? *rect : RECTL{0, 0, w->cx, w->cy});
        if (includeChildren)
            for (HWND child : w->children)
                if (WindowRecord* c = findLocked(child))
                    pending.push_back(c);
    }
    return TRUE;
}

BOOL WinQueryUpdateRect(HWND hwnd, RECTL* rect)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(resolve(hwnd));
    if (!window || !rect)
        return FALSE;
    *rect = window->paintPending ? window->invalid : window->painting;
    return TRUE;
}

BOOL WinSetFocus(HWND, HWND hwnd)
{
    hwnd = hwnd == HWND_DESKTOP ? 0 : resolve(hwnd);
    if (hwnd && !isOwnWindow(find(hwnd).get()))
        return FALSE;
    focusOn(hwnd, false);
    return TRUE;
}

HWND WinQueryFocus(HWND)
{
    std::lock_guard guard(sys().lock);
    return sys().focus;
}

HWND WinQueryActiveWindow(HWND)
{
    std::lock_guard guard(sys().lock);
    return sys().active;
}

BOOL WinShowPointer(HWND, BOOL show)
{
    int before, after;
    {
        std::lock_guard guard(sys().lock);
        before = sys().pointerHidden;
        sys().pointerHidden = std::max(0, before + (show ? -1 : 1));
        after = sys().pointerHidden;
    }
    if ((before == 0) == (after == 0))
        return TRUE;
    int eventBase, errorBase;
    if (!XFixesQueryExtension(sys().display, &eventBase, &errorBase))
        return FALSE;
    if (after)
        XFixesHideCursor(sys().display, sys().root);
    else
        XFixesShowCursor(sys().display, sys().root);
    XFlush(sys().display);
    return TRUE;
}

LONG WinQuerySysValue(HWND, LONG index)
{
    switch (index) {
    case SV_CXSCREEN: return DisplayWidth(sys().display, sys().screen);
    case SV_CYSCREEN: return DisplayHeight(sys().display, sys().screen);
    case SV_CYTITLEBAR: return 23;
    case SV_CXDBLCLK: return 4;
    case SV_DBLCLKTIME: return 500;
    default: return 0;
    }
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CLOSE:
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
        return nullptr;
    case WM_COMMAND:
    case WM_HELP:
        // Commands go up the owner chain until a window acts on them: a button in a canvas of a
        // frame commands the frame.
    case WM_CHAR:
        // Input that a window does not take goes to its owner.
        if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
            return WinSendMsg(owner, msg, mp1, mp2);
        return nullptr;
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN: case WM_BUTTON1UP: case WM_BUTTON1CLICK: case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN: case WM_BUTTON2UP: case WM_BUTTON2CLICK: case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DOWN: case WM_BUTTON3UP: case WM_BUTTON3CLICK: case WM_BUTTON3DBLCLK:
        if (HWND owner = WinQueryWindow(hwnd, QW_OWNER)) {
            // The position goes along in the owner's coordinates.
            POINTL point{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
            WinMapWindowPoints(hwnd, owner, &point, 1);
            return WinSendMsg(owner, msg, MPFROM2SHORT(USHORT(point.x), USHORT(point.y)), mp2);
        }
        return nullptr;
    default:
        return nullptr;
    }
}
