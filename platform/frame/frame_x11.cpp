/*
 * Carries a frame's wishes to the X server and the window manager as window properties, client
 * messages and plain Xlib calls, all on the connection from platformDisplay(). prepareTopLevel()
 * has to run before the first mapping, when a window manager reads type, state and decorations. A
 * move by the pointer is a handover: windowManagerMoves() tells whether it is possible, and
 * startWindowManagerMove() gives up the pointer grab and sends the request, cancelling it if
 * button 1 has gone up meanwhile.
 */
#include "platform/frame/frame_x11.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace framex {
namespace {

Display* display() { return platformDisplay(); }
Atom atom(const char* name) { return XInternAtom(display(), name, False); }
::Window xwindow(HWND hwnd) { return ::Window(platformXWindow(hwnd)); }

// Xlib takes format 32 items as longs, and Atom is an unsigned long, so the vector's data goes out
// unconverted. An empty list removes the property, so no older entries stay behind.
void setAtoms(::Window window, const char* property, const std::vector<Atom>& atoms)
{
    if (atoms.empty())
        XDeleteProperty(display(), window, atom(property));
    else
        XChangeProperty(display(), window, atom(property), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
}

// Searches the list on the root window, reading up to 4096 entries. A property of another type
// comes back with a count of 0, so the loop does not run, but its data still has to be freed.
bool supported(Atom wanted)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window root = DefaultRootWindow(display());
    bool found = false;
    if (XGetWindowProperty(display(), root, atom("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

Atom typeAtom(WindowType type)
{
    switch (type) {
    case WindowType::dialog: return atom("_NET_WM_WINDOW_TYPE_DIALOG");
    case WindowType::popUpMenu: return atom("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    default: return atom("_NET_WM_WINDOW_TYPE_NORMAL");
    }
}

}  // namespace

void prepareTopLevel(HWND hwnd, const TopLevelHints& hints)
{
    Display* d = display();
    ::Window w = xwindow(hwnd);
    XLockDisplay(d);
    if (hints.overrideRedirect) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        XChangeWindowAttributes(d, w, CWOverrideRedirect, &attributes);
    }
    // Motif hints: flags (decorations given), functions, decorations none, input mode, status.
    long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(d, w, atom("_MOTIF_WM_HINTS"), atom("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(d, w, &wmHints);
    setAtoms(w, "_NET_WM_WINDOW_TYPE", {typeAtom(hints.type)});
    // Writing the property directly works only while the window is unmapped; once it is mapped,
    // the window manager expects a client message for a change of state.
    std::vector<Atom> state;
    if (!hints.inTaskList) state.push_back(atom("_NET_WM_STATE_SKIP_TASKBAR"));
    if (hints.modal) state.push_back(atom("_NET_WM_STATE_MODAL"));
    setAtoms(w, "_NET_WM_STATE", state);
    XUnlockDisplay(d);
    if (hints.transientFor) setTransientFor(hwnd, hints.transientFor);
    XFlush(d);
}

void setWindowType(HWND hwnd, WindowType type)
{
    setAtoms(xwindow(hwnd), "_NET_WM_WINDOW_TYPE", {typeAtom(type)});
    XFlush(display());
}

void setIcon(HWND hwnd, const std::vector<IconImage>& images)
{
    // Width, height, then the pixels, for each size; format 32 travels as longs in Xlib.
    std::vector<long> cardinals;
    for (const IconImage& image : images) {
        // A reader steps over width times height pixels to find the next image, so a wrong pixel
        // count would garble those behind it. Sizes 16 and 32 together give 2 + 256 + 2 + 1024 =
        // 1284 items.
        if (image.size <= 0 || image.argb.size() != std::size_t(image.size * image.size)) continue;
        cardinals.push_back(image.size);
        cardinals.push_back(image.size);
        cardinals.insert(cardinals.end(), image.argb.begin(), image.argb.end());
    }
    Atom icon = atom("_NET_WM_ICON");
    if (cardinals.empty())
        XDeleteProperty(display(), xwindow(hwnd), icon);
    else
        XChangeProperty(display(), xwindow(hwnd), icon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(cardinals.data()), int(cardinals.size()));
    XFlush(display());
}

void setFixedSize(HWND hwnd, ISize size)
{
    if (size.width() <= 0 || size.height() <= 0) return;
    XSizeHints hints{};
    // Equal minimum and maximum fix the size. The position flags ask the window manager to keep
    // the window where it was put instead of placing it itself.
    hints.flags = PMinSize | PMaxSize | PPosition | USPosition;
    hints.min_width = hints.max_width = int(size.width());
    hints.min_height = hints.max_height = int(size.height());
    XSetWMNormalHints(display(), xwindow(hwnd), &hints);
    XFlush(display());
}

void setTransientFor(HWND hwnd, HWND owner)
{
    XSetTransientForHint(display(), xwindow(hwnd), xwindow(owner));
    XFlush(display());
}

bool windowManagerRunning()
{
    // Screen 0 gives "WM_S0". A window manager that does not own this selection counts as absent.
    std::string selection = "WM_S" + std::to_string(DefaultScreen(display()));
    return XGetSelectionOwner(display(), atom(selection.c_str())) != 0;
}

void iconify(HWND hwnd)
{
    // WM_CHANGE_STATE to the root: the window manager unmaps the window and shows its icon.
    // Without one nothing happens; a window that unmapped itself could never be brought back.
    XIconifyWindow(display(), xwindow(hwnd), DefaultScreen(display()));
    XFlush(display());
}

void deiconify(HWND hwnd)
{
    XMapWindow(display(), xwindow(hwnd));
    XFlush(display());
}

// Both are asked because _NET_SUPPORTED can stay on the root window after the window manager that
// wrote it has ended.
bool windowManagerMoves() { return windowManagerRunning() && supported(atom("_NET_WM_MOVERESIZE")); }

namespace {

// False when the pointer is on another screen; button1Down() and the first check in
// startWindowManagerMove() take that as the button being up.
bool queryPointer(int& rootX, int& rootY, unsigned int& mask)
{
    Display* d = display();
    ::Window root = DefaultRootWindow(d), child = 0;
    int x = 0, y = 0;
    return XQueryPointer(d, root, &root, &child, &rootX, &rootY, &x, &y, &mask);
}

// This only queues the event, so the caller has to follow it with XSync() or XFlush(). The
// substructure masks on the root window are what a window manager listens for.
void sendMoveResize(HWND hwnd, int rootX, int rootY, long direction)
{
    Display* d = display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow(hwnd);
    event.xclient.message_type = atom("_NET_WM_MOVERESIZE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = rootX;
    event.xclient.data.l[1] = rootY;
    event.xclient.data.l[2] = direction;
    event.xclient.data.l[3] = Button1;
    event.xclient.data.l[4] = 1;  // a normal application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

bool startWindowManagerMove(HWND hwnd, IPoint grabbed)
{
    constexpr long move = 8, cancel = 11;  // _NET_WM_MOVERESIZE_MOVE, _NET_WM_MOVERESIZE_CANCEL
    Display* d = display();
    int rootX = 0, rootY = 0;
    unsigned int mask = 0;
    // A move asked for after the button went up would follow the pointer until the next click.
    if (!queryPointer(rootX, rootY, mask) || !(mask & Button1Mask)) return false;
    // The window manager keeps the grabbed point under the pointer.
    RECTL rect{};
    WinQueryWindowRect(hwnd, &rect);
    ::Window child = 0;
    // X counts rows from the top, the frame from the bottom: in a window 100 high a grabbed y of
    // 95 becomes row 4. The result overwrites the pointer position, so the request names the
    // grabbed point even if the pointer has moved on.
    XTranslateCoordinates(d, xwindow(hwnd), DefaultRootWindow(d), int(grabbed.x()), int(rect.yTop - 1 - grabbed.y()),
                          &rootX, &rootY, &child);
    // The window manager takes the pointer over: our implicit grab must go first.
    XUngrabPointer(d, CurrentTime);
    sendMoveResize(hwnd, rootX, rootY, move);
    // Waits until the server has handled the request, so the query below shows the button as it is
    // after the message went out.
    XSync(d, False);
    // Released meanwhile, before the window manager grabbed the pointer: it would miss the release.
    int x = 0, y = 0;
    if (queryPointer(x, y, mask) && !(mask & Button1Mask)) {
        sendMoveResize(hwnd, x, y, cancel);
        XFlush(d);
        return false;
    }
    return true;
}

bool button1Down()
{
    int rootX = 0, rootY = 0;
    unsigned int mask = 0;
    return queryPointer(rootX, rootY, mask) && (mask & Button1Mask);
}

}  // namespace framex
