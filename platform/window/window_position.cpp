// Position and size, z-order, visibility, enabling and invalidation.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/window/window_core.hpp"
#include "platform/window/window_tree_internal.hpp"

namespace wincore {
namespace {

// The X state that a record asks for. Called without locks.
void applyMapping(HWND hwnd)
{
    // A window can have WS_VISIBLE and still stay unmapped: at 0 by 50 want is false, and a later
    // resize to 10 by 50 makes it true without any show request.
    bool want = false, change = false;
    if (!withOwnWindow(hwnd, [&](WindowRecord& window) {
            // X has no empty windows: one of zero size stays unmapped.
            want = (window.style & WS_VISIBLE) && window.cx > 0 && window.cy > 0;
            // Comparing with the recorded state keeps repeated calls from sending X requests that
            // change nothing.
            change = want != window.mapped;
            window.mapped = want;
        }))
        return;
    if (change) {
        if (want)
            XMapWindow(sys().display, hwnd);
        else
            XUnmapWindow(sys().display, hwnd);
    }
}

// Fills *out with what read takes from the record of hwnd; FALSE when out is null or hwnd names
// no window.
template <class T, class Read>
BOOL queryInto(HWND hwnd, T* out, Read read)
{
    return withWindow(resolve(hwnd), FALSE, [&](WindowRecord& window) -> BOOL {
        if (!out) return FALSE;
        *out = read(window);
        return TRUE;
    });
}

}  // namespace

// Remembers the sizes requested for direct children of the root, in the same xSpan form that goes
// to X. The caller holds sys().lock.
void askedSizeLocked(WindowRecord& window)
{
    if (window.parent != sys().root) return;
    auto& asked = window.askedSizes;
    if (asked.size() >= 16) asked.erase(asked.begin());  // a window manager that never answers
    asked.emplace_back(xSpan(window.cx), xSpan(window.cy));
}

// Records measure y from the parent's bottom edge and X from its top, so a new parent height moves
// each child in X although its record stays the same. With a child of height 20 at y 10, a parent
// growing from 100 to 150 moves the child's X top from 70 to 120.
void placeChildren(HWND hwnd)
{
    struct Place {
        HWND hwnd;
        LONG x, y;
    };
    std::vector<Place> places;
    // The display lock is held from reading the records until the moves are queued; otherwise
    // another thread could move a child in between and this older position would be sent last. It
    // is taken before the record lock, and WinSetWindowPos keeps the same order.
    XLockDisplay(sys().display);
    withWindow(hwnd, [&](WindowRecord& parent) {
        for (HWND child : parent.children)
            if (WindowRecord* c = findLocked(child); isOwnWindow(c))
                places.push_back(Place{child, c->x, flipY(c->y, xSpan(c->cy), parent.cy)});
    });
    for (const Place& place : places) XMoveWindow(sys().display, place.hwnd, place.x, place.y);
    XUnlockDisplay(sys().display);
    XFlush(sys().display);
}

}  // namespace wincore

using namespace wincore;

// Without SWP_MOVE and SWP_SIZE the zero coordinates are ignored, so position and size stay as
// they are.
BOOL WinShowWindow(HWND hwnd, BOOL show) { return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, show ? SWP_SHOW : SWP_HIDE); }

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags)
{
    hwnd = resolve(hwnd);
    auto window = find(hwnd);
    if (!isOwnWindow(window.get())) return FALSE;
    // A caller on another thread waits until this body has finished, which is why it may capture
    // the arguments and locals by reference.
    onWindowThread(hwnd, [&] {
        // The window procedure may alter the proposed position and size before anything is
        // recorded. It gets a pointer to a local SWP, which works because the message is sent, not
        // posted.
        if (flags & (SWP_MOVE | SWP_SIZE)) {
            SWP swp{};
            bool changes = withWindow(hwnd, false, [&](WindowRecord& w) {
                swp = SWP{flags,
                          flags & SWP_SIZE ? std::max<LONG>(cy, 0) : w.cy,
                          flags & SWP_SIZE ? std::max<LONG>(cx, 0) : w.cx,
                          flags & SWP_MOVE ? y : w.y,
                          flags & SWP_MOVE ? x : w.x,
                          insertBehind,
                          hwnd,
                          0,
                          0};
                return swp.x != w.x || swp.y != w.y || swp.cx != w.cx || swp.cy != w.cy;
            });
            if (changes) {
                WinSendMsg(hwnd, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), nullptr);
                // A value altered by the procedure counts only if its flag was given: with
                // SWP_MOVE alone, a changed cx is dropped below in favour of the recorded one.
                x = swp.x;
                y = swp.y;
                cx = swp.cx;
                cy = swp.cy;
            }
        }
        LONG oldCx, oldCy, newX, newY, newCx, newCy, extent;
        bool wasVisible, moveNotify, moved, sized;
        // Recorded and sent in one step under the display lock, as placeChildren does.
        XLockDisplay(sys().display);
        {
            // The record is read afresh here, because the WM_ADJUSTWINDOWPOS handler ran without
            // the lock and may itself have moved or resized the window.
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
            moved = newX != window->x || newY != window->y;
            sized = newCx != oldCx || newCy != oldCy;
            if (moved || sized) {
                window->x = newX;
                window->y = newY;
                window->cx = newCx;
                window->cy = newCy;
                // This is the serial of the XMoveResizeWindow below, provided no other request
                // comes between them; the display lock ensures that.
                window->configureSerial = NextRequest(sys().display);
                if (sized) askedSizeLocked(*window);
            }
        }
        if (moved || sized)
            XMoveResizeWindow(sys().display, hwnd, newX, flipY(newY, xSpan(newCy), extent), xSpan(newCx), xSpan(newCy));
        XUnlockDisplay(sys().display);
        // A change of width alone leaves the children's X positions valid, since x is measured
        // from the left on both sides.
        if (newCy != oldCy) placeChildren(hwnd);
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
        // Only a real change counts: showing a visible window sends no WM_SHOW and leaves the
        // focus alone.
        bool show = (flags & SWP_SHOW) && !wasVisible;
        bool hide = (flags & SWP_HIDE) && wasVisible;
        bool giveFocusBack = false;
        HWND focusTarget = 0;
        if (show || hide) {
            std::lock_guard guard(sys().lock);
            window->style = show ? window->style | WS_VISIBLE : window->style & ~WS_VISIBLE;
            // Hiding leaves this flag set, so the loop in WinProcessDlg can still see a dismissal
            // after WinDismissDlg has hidden the window.
            if (show) window->dismissed = false;
            // The next focus holder is chosen in the same locked step that clears WS_VISIBLE, but
            // it gets the focus only after the unmapping and the messages.
            if (hide && holdsFocusLocked(hwnd)) {
                giveFocusBack = true;
                focusTarget = focusAfterLocked(hwnd);
            }
        }
        // Needed even for a plain resize, as a size going to or from zero changes whether the
        // window is mapped.
        applyMapping(hwnd);
        XFlush(sys().display);
        // The notifications go out without locks and after the record is updated, so a handler can
        // query the new state or call back into these functions.
        if (sized)
            WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(USHORT(oldCx), USHORT(oldCy)),
                       MPFROM2SHORT(USHORT(newCx), USHORT(newCy)));
        if (moved && moveNotify) WinSendMsg(hwnd, WM_MOVE, nullptr, nullptr);
        if (show || hide) WinSendMsg(hwnd, WM_SHOW, MPFROMLONG(show), nullptr);
        if (giveFocusBack) focusOn(focusTarget, true);
        if (flags & SWP_ACTIVATE) WinSetFocus(HWND_DESKTOP, hwnd);
    });
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* swp)
{
    return queryInto(hwnd, swp, [](const WindowRecord& window) {
        return SWP{(window.style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE,
                   window.cy,
                   window.cx,
                   window.y,
                   window.x,
                   0,
                   window.hwnd,
                   0,
                   0};
    });
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect)
{
    return queryInto(hwnd, rect, [](const WindowRecord& window) { return RECTL{0, 0, window.cx, window.cy}; });
}

// For example, with heights 100 and 300 and an X offset of 20, 50, the point 5, 10 becomes x 25;
// its y goes to 89 from the top, then 139, then 160 from the bottom. If the translation fails, the
// points stay untouched.
BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count)
{
    from = resolve(from);
    to = resolve(to);
    LONG fromCy = extentOf(from), toCy = extentOf(to);
    int dx, dy;
    ::Window child;
    if (!XTranslateCoordinates(sys().display, from, to, 0, 0, &dx, &dy, &child)) return FALSE;
    // Origin of `from` (its top left in X) within `to`, converted to lower-left coordinates.
    for (LONG i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y = flipY(flipY(points[i].y, 1, fromCy) + dy, 1, toCy);
    }
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    // Foreign windows are collected first and asked about afterwards, so no round trip to the X
    // server happens during the walk over the records.
    std::vector<HWND> foreign;
    if (!withWindow(resolve(hwnd), false, [&](WindowRecord& first) {
            // Every ancestor must have WS_VISIBLE too, and anything parked under the object window
            // counts as invisible.
            for (WindowRecord* window = &first; window; window = findLocked(window->parent)) {
                if (window->hwnd == sys().objectWindow || !(window->style & WS_VISIBLE)) return false;
                if (window->foreign) foreign.push_back(window->hwnd);
            }
            return true;
        }))
        return FALSE;
    for (HWND other : foreign) {
        // A failed query counts as not visible, since another client may have destroyed its window
        // meanwhile.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(sys().display, other, &attributes) || attributes.map_state == IsUnmapped)
            return FALSE;
    }
    return TRUE;
}

BOOL WinIsWindowShowing(HWND hwnd)
{
    hwnd = resolve(hwnd);
    if (!WinIsWindowVisible(hwnd)) return FALSE;
    // The records alone tell of an obscured window, one inside an iconified window (which a
    // window manager may keep mapped), the desktop and the object window.
    using Known = std::optional<BOOL>;
    // An empty result means the records cannot decide, and only then is the X server asked.
    Known known = withWindow(hwnd, Known(FALSE), [](WindowRecord& window) -> Known {
        if (window.obscured) return FALSE;
        // The object window is special as well, but WinIsWindowVisible has already turned it away.
        if (window.special) return TRUE;
        for (WindowRecord* w = &window; w; w = findLocked(w->parent))
            if (w->iconic) return FALSE;
        return std::nullopt;
    });
    if (known) return *known;
    XWindowAttributes attributes;
    // IsViewable, unlike a check for merely being mapped, also requires all ancestors to be
    // mapped.
    return XGetWindowAttributes(sys().display, hwnd, &attributes) && attributes.map_state == IsViewable;
}

BOOL WinSetVisibleRegionNotify(HWND hwnd, BOOL enable)
{
    return withOwnWindow(resolve(hwnd), [&](WindowRecord& window) { window.visibleRegionNotify = enable; });
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable)
{
    hwnd = resolve(hwnd);
    bool changed = false;
    if (!withOwnWindow(hwnd, [&](WindowRecord& window) {
            ULONG style = enable ? window.style & ~WS_DISABLED : window.style | WS_DISABLED;
            changed = style != window.style;
            window.style = style;
        }))
        return FALSE;
    // Sent only on a real change, and after the record access has ended, so the handler may use
    // the window freely.
    if (changed) WinSendMsg(hwnd, WM_ENABLE, MPFROMLONG(enable ? TRUE : FALSE), nullptr);
    return TRUE;
}

// Looks at the window's own style only; a disabled parent makes no difference.
BOOL WinIsWindowEnabled(HWND hwnd)
{
    return withWindow(resolve(hwnd), FALSE, [](WindowRecord& window) -> BOOL { return !(window.style & WS_DISABLED); });
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren)
{
    return withOwnWindow(resolve(hwnd), [&](WindowRecord& window) {
        // An explicit stack walks the whole subtree when children are included. The rectangle
        // applies to the first window only; descendants are invalidated entirely, whether or not
        // they lie under it.
        std::vector<WindowRecord*> pending{&window};
        while (!pending.empty()) {
            WindowRecord* w = pending.back();
            pending.pop_back();
            addPaint(*w, w == &window && rect ? *rect : RECTL{0, 0, w->cx, w->cy});
            if (includeChildren)
                for (HWND child : w->children)
                    if (WindowRecord* c = findLocked(child)) pending.push_back(c);
        }
    });
}

BOOL WinQueryUpdateRect(HWND hwnd, RECTL* rect)
{
    // When WM_PAINT is handed out, nextMessage moves the invalid rectangle to painting and clears
    // paintPending, so a procedure asking during WM_PAINT still gets the area it has to draw. A
    // newer invalidation takes precedence.
    return queryInto(hwnd, rect,
                     [](const WindowRecord& window) { return window.paintPending ? window.invalid : window.painting; });
}
