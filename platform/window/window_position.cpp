// Position and size, z-order, visibility, enabling and invalidation.
#include <algorithm>
#include <vector>

#include "platform/window/window_core.hpp"
#include "platform/window/window_tree_internal.hpp"

namespace wincore {
namespace {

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

}  // namespace
}  // namespace wincore

using namespace wincore;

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
