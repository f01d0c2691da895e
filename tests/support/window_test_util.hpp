// Helpers for tests of windows on the virtual X server.
#pragma once
#include <array>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/window/igeometry.hpp"
#include "platform/window/pmwin.hpp"

namespace wintest {

// Long enough for any machine; tests wait on conditions, never on durations.
constexpr long generousMs = 20000;

// Runs the calling thread's message loop until done() holds; false after timeoutMs.
bool runUntil(const std::function<bool()>& done, long timeoutMs = generousMs);

// The colour of the screen at a point, 8 bits a component, in the system's coordinates; -1s when
// it cannot be read.
std::array<int, 3> screenPixel(IPoint point);

// Input through XTest: a click of mouse button 1 at a point of a window (system coordinates), and
// a key typed (an X keysym), with Shift held when asked.
void clickAt(HWND hwnd, IPoint point);
void typeKey(unsigned long keysym, bool shift = false);

// Waits until X has mapped the window (and all its ancestors), running the loop meanwhile.
bool waitViewable(HWND hwnd);

// Whether a window manager runs on the display (a client owns WM_S<screen>).
bool windowManagerRuns();

// Holds other clients off while fake input is delivered: the tests of other programs share the
// server and could otherwise take the focus or cover the window under the pointer. Under a
// window manager it holds nothing.
class ServerGrab {
public:
    ServerGrab();
    ~ServerGrab();
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    bool grabbed_;
};

// Messages that windows of the class "Recorder" received, in order, from every thread.
struct Recorded {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};
class Recorder {
public:
    static constexpr const char* className = "Recorder";
    static void registerClass();  // its procedure records, then does the default processing
    static std::vector<Recorded> messages();
    static std::vector<Recorded> messages(HWND hwnd, ULONG msg);
    static void clear();
};

}  // namespace wintest
