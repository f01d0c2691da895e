/*
 * Drives the message loop until a condition holds, sends fake input through XTest and reads back
 * what came of it, as pixels or recorded messages. The other waits are built on runUntil, so
 * windows of the calling thread go on answering while a test waits. Points come in with y growing
 * upwards and are flipped for X just before use. The recorded list is shared by all threads and is
 * touched only under recordLock.
 */
#include "tests/support/window_test_util.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <X11/Xlib.h>

#include <string>

#include "platform/base/clock.hpp"

namespace wintest {
namespace {

std::mutex recordLock;
std::vector<Recorded> recorded;

MRESULT recordingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    {
        // The lock ends with this block: default processing may send further messages, which come
        // back through this procedure and would deadlock on a held mutex.
        std::lock_guard guard(recordLock);
        recorded.push_back(Recorded{hwnd, msg, mp1, mp2});
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

bool runUntil(const std::function<bool()>& done, long timeoutMs)
{
    // In slices, so that conditions that no message announces are seen too.
    std::uint64_t deadline = timerCount() + std::uint64_t(timeoutMs) * 1000;
    while (timerCount() < deadline)
        if (WinProcessUntil(done, 20)) return true;
    // One last look, for a condition that came true in the final slice, or for a timeout of 0.
    return done();
}

bool waitViewable(HWND hwnd)
{
    Display* display = platformDisplay();
    return runUntil([&] {
        XWindowAttributes attributes;
        // IsViewable also needs every ancestor mapped; a mapped window inside an unmapped one is
        // IsUnviewable.
        if (!XGetWindowAttributes(display, platformXWindow(hwnd), &attributes) || attributes.map_state != IsViewable)
            return false;
        return true;
    });
}

bool windowManagerRuns()
{
    Display* display = platformDisplay();
    std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != 0;
}

// A window manager must go on mapping and configuring our windows, so under one nothing is
// grabbed: the test command runs the tests one at a time there.
ServerGrab::ServerGrab() : grabbed_(!windowManagerRuns())
{
    if (grabbed_) XGrabServer(platformDisplay());
}

ServerGrab::~ServerGrab()
{
    if (grabbed_) XUngrabServer(platformDisplay());
    // Without the flush the ungrab could wait in Xlib's buffer and other clients would stay held
    // off.
    XFlush(platformDisplay());
}

void Recorder::registerClass() { WinRegisterClass(0, className, recordingProcedure, CS_MOVENOTIFY, 0); }

std::vector<Recorded> Recorder::messages()
{
    std::lock_guard guard(recordLock);
    return recorded;
}

std::vector<Recorded> Recorder::messages(HWND hwnd, ULONG msg)
{
    std::vector<Recorded> out;
    for (const Recorded& r : messages())
        if (r.hwnd == hwnd && r.msg == msg) out.push_back(r);
    return out;
}

void Recorder::clear()
{
    std::lock_guard guard(recordLock);
    recorded.clear();
}

std::array<int, 3> screenPixel(IPoint point)
{
    Display* display = platformDisplay();
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // On a screen 768 high, y 0 is X's row 767.
    XImage* image = XGetImage(display, DefaultRootWindow(display), int(point.x()), screenHeight - 1 - int(point.y()), 1,
                              1, AllPlanes, ZPixmap);
    if (!image) return {-1, -1, -1};
    const unsigned long value = XGetPixel(image, 0, 0);
    auto component = [&](unsigned long mask) {
        const int shift = __builtin_ctzl(mask);
        // Scales by the mask's own width: with mask 0xF800 the shift is 11 and the largest value
        // 31, so 31 gives 255 and 16 gives 131.
        return int(((value & mask) >> shift) * 255 / (mask >> shift));
    };
    std::array<int, 3> rgb{component(image->red_mask), component(image->green_mask), component(image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}

void clickAt(HWND hwnd, IPoint point)
{
    Display* display = platformDisplay();
    POINTL p = point.asPOINTL();
    // Window coordinates become desktop ones here, still with y upwards; the flip follows.
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    int screenHeight = DisplayHeight(display, DefaultScreen(display));
    XTestFakeMotionEvent(display, DefaultScreen(display), int(p.x), screenHeight - 1 - int(p.y), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

void typeKey(unsigned long keysym, bool shift)
{
    Display* display = platformDisplay();
    KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), False, CurrentTime);
    // Shift is released last, so that it is held for the key's press and release, and does not
    // stay down for later input.
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    XFlush(display);
}

}  // namespace wintest
