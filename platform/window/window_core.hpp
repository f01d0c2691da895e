// Internals of the window system, shared by its source files only.
//
// Locks: `System::lock` guards the window table, the classes and every Window record; each
// queue's `mutex` guards that queue. Take the system lock before a queue's, never the other way,
// and make no Xlib call and call no window procedure while holding either: drawing threads hold
// the display lock and then call into the window system.
#pragma once
#include <X11/Xlib.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/window/pmwin.hpp"
#include "platform/window/window_grab.hpp"

namespace wincore {

// The one conversion between the system's lower-left origin and X's top-left origin: a span of
// `size` starting at `y` inside an extent of `extent` starts at extent - y - size on the other
// side. It is its own inverse; a point is a span of size 1.
constexpr LONG flipY(LONG y, LONG size, LONG extent) { return extent - y - size; }
// X windows are at least 1 x 1: the size X gives a span of `size`.
constexpr LONG xSpan(LONG size) { return size > 0 ? size : 1; }

// The name of the thread that takes the events off the connection, as the system lists it.
constexpr const char* eventThreadName = "nimgl-events";

struct Queue;

struct SentMessage {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = nullptr;
    MPARAM mp2 = nullptr;
    std::function<void()> call;  // set: run this on the window's thread instead of a procedure
    MRESULT result = nullptr;
    std::exception_ptr error;
    bool done = false;  // guarded by the sender's queue mutex
    std::shared_ptr<Queue> sender;
};

struct Entry {
    QMSG msg{};
    bool isXEvent = false;
    XEvent event{};
};

struct Timer {
    HWND hwnd;
    ULONG id;
    std::uint64_t intervalUs;
    std::uint64_t due;
    std::function<void()> fn;  // window-less timers
};

// One per thread that uses the window system.
struct Queue {
    HMQ id = 0;
    std::thread::id thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Entry> items;        // posted messages and X events, in arrival order
    std::deque<SentMessage*> sent;  // messages sent by other threads, waiting to be processed
    std::deque<HWND> paints;        // windows with a pending WM_PAINT
    std::vector<Timer> timers;
    bool alive = true;
    int inSend = 0;              // depth of sent messages being processed (WinInSendMsg)
    unsigned long arrivals = 0;  // counts everything queued, so waiters miss no wake-up
};

struct WindowRecord {
    HWND hwnd = 0;
    HWND parent = 0;
    HWND owner = 0;
    ULONG id = 0;
    ULONG style = 0;
    ULONG classStyle = 0;
    PFNWP proc = nullptr;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // system coordinates in the parent
    bool foreign = false;               // another client's window
    bool special = false;               // the desktop or the object window
    bool mapped = false;                // as last requested of X
    bool obscured = false;
    bool iconic = false;               // a top-level window the window manager shows as an icon
    bool visibleRegionNotify = false;  // gets WM_VRNENABLED
    bool destroying = false;
    bool wmReparented = false;          // a window manager framed this top-level window
    unsigned long configureSerial = 0;  // request number of our last move or resize
    // Top-level windows: the X sizes asked for (at creation and by our requests) that no
    // ConfigureNotify has answered yet, oldest first. A window manager carries requests out
    // later, so the serial of its event tells nothing; an event with the size of a superseded
    // request is stale.
    std::vector<std::pair<LONG, LONG>> askedSizes;
    bool paintPending = false;
    RECTL invalid{};
    RECTL painting{};
    bool dismissed = false;  // ended as a dialog and hidden, until shown again
    ULONG dismissResult = 0;
    // Top-level windows: the focus window elsewhere when the focus came in (it goes back there
    // when this window goes or hides), and the last window inside that had the focus.
    HWND focusBefore = 0;
    HWND lastFocus = 0;
    void* user = nullptr;
    PlatformWindowGoneFn goneFn = nullptr;
    void* goneData = nullptr;
    std::shared_ptr<Queue> queue;  // null for the desktop and object window
    std::vector<HWND> children;
};

struct WindowClass {
    PFNWP proc;
    ULONG style;
};

struct System {
    Display* display = nullptr;
    int screen = 0;
    ::Window root = 0;
    ::Window objectWindow = 0;
    Atom wmProtocols = 0, wmDeleteWindow = 0, nimglMessage = 0, wmState = 0;
    std::mutex lock;
    std::unordered_map<HWND, std::shared_ptr<WindowRecord>> windows;
    std::unordered_map<std::string, WindowClass> classes;
    std::unordered_map<HMQ, std::weak_ptr<Queue>> queues;
    HWND focus = 0;
    HWND active = 0;
    PointerKeyboardGrab lockGrab;  // the lock window's grabs
    int pointerHidden = 0;
    std::uint32_t downMask[8] = {};  // keys held down, for KC_PREVDOWN
};

// Opens the display on first use and starts the thread that routes X events to the queues.
System& sys();
// The calling thread's queue, made on first use.
std::shared_ptr<Queue> currentQueue();

// Maps HWND_DESKTOP and HWND_OBJECT to their X windows.
HWND resolve(HWND hwnd);
// The record of hwnd, or null. Needs the system lock.
WindowRecord* findLocked(HWND hwnd);
// Runs fn on the record of hwnd under the system lock and returns what it returns, or `missing`
// when hwnd names no window. fn makes no Xlib call and calls no window procedure.
template <class Fn>
auto withWindow(HWND hwnd, std::invoke_result_t<Fn&, WindowRecord&> missing, Fn&& fn)
{
    std::lock_guard guard(sys().lock);
    WindowRecord* window = findLocked(hwnd);
    return window ? fn(*window) : missing;
}
// An fn on a record that returns nothing, and the same answering true.
template <class Fn>
concept RecordAction = std::is_void_v<std::invoke_result_t<Fn&, WindowRecord&>>;
template <RecordAction Fn>
auto answeringTrue(Fn& fn)
{
    return [&fn](WindowRecord& window) {
        fn(window);
        return true;
    };
}
// withWindow for an fn that returns nothing: whether hwnd names a window.
template <RecordAction Fn>
bool withWindow(HWND hwnd, Fn&& fn)
{
    return withWindow(hwnd, false, answeringTrue(fn));
}
// A window this process made, neither another client's nor the desktop or the object window.
inline bool isOwnWindow(const WindowRecord* window) { return window && !window->foreign && !window->special; }

// withWindow for windows of our own: another client's window, the desktop and the object window
// count as missing.
template <class Fn>
auto withOwnWindow(HWND hwnd, std::invoke_result_t<Fn&, WindowRecord&> missing, Fn&& fn)
{
    return withWindow(hwnd, missing, [&](WindowRecord& window) { return isOwnWindow(&window) ? fn(window) : missing; });
}
template <RecordAction Fn>
bool withOwnWindow(HWND hwnd, Fn&& fn)
{
    return withOwnWindow(hwnd, false, answeringTrue(fn));
}
// The record of hwnd; another client's window is adopted (watched for its destruction) on first use.
std::shared_ptr<WindowRecord> findOrAdopt(HWND hwnd);
std::shared_ptr<WindowRecord> find(HWND hwnd);
// Height of a window's area in which its children are placed.
LONG extentOf(HWND hwnd);
// Places the children of hwnd in X again against its recorded height. X keeps a child's offset
// from the parent's top edge when the parent's height changes (whoever changes it: we, a window
// manager, another client), while ours count from the bottom edge; so every change of a
// window's recorded height calls this. Takes the display lock, then the system lock: the order
// in which every change of a position or size is recorded and sent, so that X gets the requests
// in the order of the records.
void placeChildren(HWND hwnd);
// Records a size asked of X for a top-level window. Needs the system lock.
void askedSizeLocked(WindowRecord& window);

// Runs fn on the thread that owns hwnd (at once when that is the calling thread) and waits.
void onWindowThread(HWND hwnd, const std::function<void()>& fn);
MRESULT callProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void pushEntry(const std::shared_ptr<Queue>& queue, Entry entry, bool front = false);
void addPaint(WindowRecord& window, const RECTL& rect);

// Destroys the window and its children; nativeGone: X destroyed them already.
void destroyTree(HWND hwnd, bool nativeGone);
// Moves the focus record (WM_SETFOCUS, WM_ACTIVATE); returning: the focus goes back after a
// window went, which is not where the new window's focus came from.
void setFocusWindow(HWND hwnd, bool returning = false);
// Where the focus goes when the top-level window `leaving` (which holds it) is destroyed or
// hidden: the focus window from before it took the focus, else the last focus window of its
// owner's top-level window, else the owner; 0 when none of them can take it. Needs the system lock.
HWND focusAfterLocked(HWND leaving);

// X events: routing (event thread), translation (window's thread), foreign delivery.
void routeXEvent(XEvent& event);
std::vector<QMSG> translateXEvent(const XEvent& event);
MRESULT foreignWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace wincore
