// The window table and tree: finding records by handle, adopting other clients' windows,
// parents, owners and ids, window words and window text.
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

#include "platform/window/window_core.hpp"
#include "platform/window/window_tree_internal.hpp"

namespace wincore {
namespace {

// The title of a top-level window: WM_NAME in the ICCCM's encodings (Latin-1, else compound
// text), or in UTF-8 where those would lose characters; _NET_WM_NAME in UTF-8 as it stands.
void storeTopLevelName(Display* display, ::Window window, const char* text)
{
    char* list[] = {const_cast<char*>(text)};
    XTextProperty name{};
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // The result is 0 when every character converted, a positive count when some did not, and
    // negative on an error. Both other cases take the UTF-8 branch.
    int lost = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name);
    if (lost == Success) {
        XSetWMName(display, window, &name);
    } else {
        // Borrows the caller's bytes, so this property has nothing to free; the XFree below is for
        // the buffer the conversion made.
        XTextProperty asIs{reinterpret_cast<unsigned char*>(list[0]), utf8, 8, std::strlen(text)};
        XSetWMName(display, window, &asIs);
    }
    if (lost >= Success)  // a positive count of lost characters comes with a property too
        XFree(name.value);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
}

}  // namespace

// Climbs the parent links until it meets ancestor or a handle without a record. A window counts as
// inside itself: with hwnd equal to ancestor the first pass returns true, provided hwnd has a
// record. WinSetParent relies on this to refuse a window as its own parent.
bool isDescendantLocked(HWND hwnd, HWND ancestor)
{
    for (WindowRecord* window = findLocked(hwnd); window; window = findLocked(window->parent))
        if (window->hwnd == ancestor) return true;
    return false;
}

// The table is keyed by real handles, and the lookups below do not translate the two symbolic
// ones, so callers resolve a handle before looking it up.
HWND resolve(HWND hwnd)
{
    if (hwnd == HWND_DESKTOP) return sys().root;
    if (hwnd == HWND_OBJECT) return sys().objectWindow;
    return hwnd;
}

// The bare pointer carries no ownership, so use it only while holding the system lock.
WindowRecord* findLocked(HWND hwnd)
{
    auto it = sys().windows.find(hwnd);
    return it == sys().windows.end() ? nullptr : it->second.get();
}

// The shared pointer keeps the record alive after the lock is released, even if its table entry
// goes. It does not guard the fields: take the lock again to read those that change, as extentOf
// does.
std::shared_ptr<WindowRecord> find(HWND hwnd)
{
    std::lock_guard guard(sys().lock);
    auto it = sys().windows.find(hwnd);
    return it == sys().windows.end() ? nullptr : it->second;
}

std::shared_ptr<WindowRecord> findOrAdopt(HWND hwnd)
{
    if (hwnd == 0) return nullptr;
    if (auto window = find(hwnd)) return window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(sys().display, hwnd, &attributes)) return nullptr;
    // Watch it, so that its destruction and size changes reach us.
    XSelectInput(sys().display, hwnd, StructureNotifyMask);
    XFlush(sys().display);
    auto window = std::make_shared<WindowRecord>();
    window->hwnd = hwnd;
    window->foreign = true;
    // A mapped window under an unmapped ancestor is IsUnviewable, not IsUnmapped, so it still gets
    // WS_VISIBLE.
    window->style = attributes.map_state == IsUnmapped ? 0 : WS_VISIBLE;
    window->cx = attributes.width;
    window->cy = attributes.height;
    window->proc = foreignWindowProc;
    window->queue = currentQueue();
    std::lock_guard guard(sys().lock);
    // The lock was free during the X calls, so another thread may have adopted the same handle
    // meanwhile. emplace then keeps the earlier record and drops this one, and both callers get
    // the same record.
    auto [it, added] = sys().windows.emplace(hwnd, window);
    return it->second;
}

LONG extentOf(HWND hwnd)
{
    auto window = findOrAdopt(hwnd);
    std::lock_guard guard(sys().lock);
    return window ? window->cy : 0;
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

// The first call is made for its side effect: it gives another client's window a record for
// withWindow to work on. A record holds one hook, so a later call replaces the earlier one.
void platformSetWindowGoneHook(HWND hwnd, PlatformWindowGoneFn fn, void* data)
{
    findOrAdopt(resolve(hwnd));
    withWindow(resolve(hwnd), [&](WindowRecord& window) {
        window.goneFn = fn;
        window.goneData = data;
    });
}

BOOL WinIsWindow(HAB, HWND hwnd)
{
    return withWindow(resolve(hwnd), [](WindowRecord&) {});
}

HWND WinQueryWindow(HWND hwnd, LONG relation)
{
    return withWindow(resolve(hwnd), 0, [&](WindowRecord& window) -> HWND {
        if (relation == QW_PARENT) return window.parent;
        if (relation == QW_OWNER) return window.owner;
        return 0;
    });
}

HWND WinQueryDesktopWindow(HAB, HWND) { return sys().root; }
HWND WinQueryObjectWindow(HWND) { return sys().objectWindow; }

// Looks at direct children, not deeper ones, and the first match in list order wins when ids
// repeat.
HWND WinWindowFromID(HWND parent, ULONG id)
{
    return withWindow(resolve(parent), 0, [&](WindowRecord& window) -> HWND {
        // A dismissed dialog is over, even while its window waits for its owner to destroy it.
        for (HWND child : window.children)
            if (WindowRecord* c = findLocked(child); c && c->id == id && !c->dismissed) return child;
        return 0;
    });
}

BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL)
{
    hwnd = resolve(hwnd);
    auto window = find(hwnd);
    // The new parent may belong to another client and is adopted if need be, while the window
    // being moved must be our own.
    auto parent = findOrAdopt(resolve(newParent));
    if (!isOwnWindow(window.get()) || !parent) return FALSE;
    BOOL done = FALSE;
    onWindowThread(hwnd, [&] {
        LONG x, y, top;
        bool move = false;
        // Recorded and sent in one step under the display lock, as placeChildren does.
        XLockDisplay(sys().display);
        {
            std::lock_guard guard(sys().lock);
            // Already being there counts as success, with no X request.
            if (window->parent == parent->hwnd) {
                done = TRUE;
            } else if (!isDescendantLocked(parent->hwnd, hwnd)) {  // a window cannot go inside itself
                // Must run before the parent field changes, since that field is what finds the old
                // parent's list.
                if (WindowRecord* old = findLocked(window->parent)) std::erase(old->children, hwnd);
                window->parent = parent->hwnd;
                parent->children.push_back(hwnd);
                // Copied under the system lock, because the X request below is made after that
                // lock is released.
                x = window->x;
                y = window->y;
                // The window keeps its position from the new parent's lower left.
                top = flipY(y, xSpan(window->cy), parent->cy);
                move = true;
            }
        }
        if (move) XReparentWindow(sys().display, hwnd, parent->hwnd, x, top);
        XUnlockDisplay(sys().display);
        if (!move) return;
        XFlush(sys().display);
        done = TRUE;
    });
    return done;
}

BOOL WinSetOwner(HWND hwnd, HWND newOwner)
{
    // Stored resolved, so an owner given as HWND_DESKTOP is kept, and later returned for QW_OWNER,
    // as the root's handle.
    return withOwnWindow(resolve(hwnd), [&](WindowRecord& window) { window.owner = resolve(newOwner); });
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index)
{
    return withWindow(resolve(hwnd), nullptr,
                      [&](WindowRecord& window) { return index == QWL_USER ? window.user : nullptr; });
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value)
{
    return withWindow(resolve(hwnd), FALSE, [&](WindowRecord& window) -> BOOL {
        if (index != QWL_USER) return FALSE;
        window.user = value;
        return TRUE;
    });
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index)
{
    return withWindow(resolve(hwnd), 0, [&](WindowRecord& window) -> ULONG {
        switch (index) {
        case QWS_ID: return window.id;
        case QWL_STYLE: return window.style;
        case QWL_HMQ: return window.queue ? window.queue->id : 0;
        // Any index without a case of its own reads the user value as a number.
        default: return ULONG(reinterpret_cast<std::uintptr_t>(window.user));
        }
    });
}

// Keeps the low 16 bits: a value of 0x12345678 comes back as 0x5678.
USHORT WinQueryWindowUShort(HWND hwnd, LONG index) { return USHORT(WinQueryWindowULong(hwnd, index)); }

BOOL WinSetWindowText(HWND hwnd, PCSZ text)
{
    hwnd = resolve(hwnd);
    bool topLevel = false;
    if (!withOwnWindow(hwnd, [&](WindowRecord& window) {
            window.text = text ? text : "";
            topLevel = window.parent == sys().root;
        }))
        return FALSE;
    // The record holds the text of each of our windows, but the X name is set just for children of
    // the root. That happens after the callback has returned, from the flag it left behind.
    if (topLevel) {
        storeTopLevelName(sys().display, hwnd, text ? text : "");
        XFlush(sys().display);
    }
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, PSZ buffer)
{
    return withWindow(resolve(hwnd), 0, [&](WindowRecord& window) -> LONG {
        if (bufferLength <= 0 || !buffer) return 0;
        // One byte is kept for the closing zero, which the result does not count. With "Window"
        // and a buffer of 5, length is min(6, 4) = 4: "Wind" is copied, the zero goes to buffer[4]
        // and 4 is returned.
        LONG length = std::min<LONG>(LONG(window.text.size()), bufferLength - 1);
        std::memcpy(buffer, window.text.data(), std::size_t(length));
        buffer[length] = 0;
        return length;
    });
}
