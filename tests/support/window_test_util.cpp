#include "tests/support/window_test_util.hpp"

#include <X11/Xlib.h>

#include "platform/base/clock.hpp"

namespace wintest {
namespace {

std::mutex recordLock;
std::vector<Recorded> recorded;

MRESULT recordingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    {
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
        if (WinProcessUntil(done, 20))
            return true;
    return done();
}

bool waitViewable(HWND hwnd)
{
    Display* display = platformDisplay();
    return runUntil([&] {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, platformXWindow(hwnd), &attributes) || attributes.map_state != IsViewable)
            return false;
        return true;
    });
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
        if (r.hwnd == hwnd && r.msg == msg)
            out.push_back(r);
    return out;
}

void Recorder::clear()
{
    std::lock_guard guard(recordLock);
    recorded.clear();
}

}  // namespace wintest
