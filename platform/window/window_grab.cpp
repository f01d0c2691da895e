/*
 * Takes active X grabs of the keyboard and pointer for one window and gives them back once. The
 * constructor asks for the wanted devices, keeps the granted ones as bits in taken_ and logs the
 * others with X's reason. The destructor and move assignment both end in release(), and a move
 * empties its source, so a grab is not released a second time by the object it was moved from.
 */
#include "platform/window/window_grab.hpp"

#include <X11/Xlib.h>

#include <string>
#include <tuple>
#include <utility>

#include "platform/base/log.hpp"
#include "platform/window/window_core.hpp"

using namespace wincore;

namespace {

const char* refusal(int status)
{
    switch (status) {
    case AlreadyGrabbed: return "another client holds it";
    case GrabFrozen: return "another client's grab freezes it";
    case GrabNotViewable: return "the window is not viewable";
    case GrabInvalidTime: return "the time is out of date";
    default: return "refused";
    }
}

}  // namespace

PointerKeyboardGrab::PointerKeyboardGrab(HWND hwnd, unsigned devices, const char* forWhat, bool ownerEvents)
    : hwnd_(resolve(hwnd)), asked_(devices & pointerAndKeyboard)
{
    Display* display = sys().display;
    int pointerStatus = GrabSuccess, keyboardStatus = GrabSuccess;
    // Held over both grabs, so that no other thread's request on this connection comes between
    // them.
    XLockDisplay(display);
    if (asked_ & keyboard)
        keyboardStatus = XGrabKeyboard(display, hwnd_, ownerEvents, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (asked_ & pointer)
        pointerStatus =
            XGrabPointer(display, hwnd_, ownerEvents, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XFlush(display);
    XUnlockDisplay(display);
    // A device that was not asked for still has its initial GrabSuccess, so asked_ must be tested
    // too. With devices = 1 (pointer), taken_ would otherwise become 3 and never equal asked_.
    if ((asked_ & keyboard) && keyboardStatus == GrabSuccess) taken_ |= keyboard;
    if ((asked_ & pointer) && pointerStatus == GrabSuccess) taken_ |= pointer;
    if (taken_ == asked_) return;
    std::string refused;
    for (auto [device, name, status] :
         {std::tuple(pointer, "the pointer", pointerStatus), std::tuple(keyboard, "the keyboard", keyboardStatus)}) {
        if (!(asked_ & device) || (taken_ & device)) continue;
        refused += refused.empty() ? "" : " and ";
        refused += std::string(name) + " (" + refusal(status) + ")";
    }
    platformLog("%s runs without a grab of %s", forWhat, refused.c_str());
}

PointerKeyboardGrab::~PointerKeyboardGrab() { release(); }

PointerKeyboardGrab::PointerKeyboardGrab(PointerKeyboardGrab&& other) noexcept
    : hwnd_(std::exchange(other.hwnd_, 0)),
      asked_(std::exchange(other.asked_, 0)),
      taken_(std::exchange(other.taken_, 0))
{
}

PointerKeyboardGrab& PointerKeyboardGrab::operator=(PointerKeyboardGrab&& other) noexcept
{
    if (this != &other) {
        // Our own grab goes first: the lines below overwrite the fields that release() needs.
        release();
        hwnd_ = std::exchange(other.hwnd_, 0);
        asked_ = std::exchange(other.asked_, 0);
        taken_ = std::exchange(other.taken_, 0);
    }
    return *this;
}

void PointerKeyboardGrab::release()
{
    // The fields are emptied before any X call, so a second release(), such as the destructor's
    // after an explicit one, finds nothing taken and returns.
    unsigned taken = std::exchange(taken_, 0);
    HWND hwnd = std::exchange(hwnd_, 0);
    asked_ = 0;
    // A window that went took its grabs with it; releasing now could end a later grab of ours.
    if (!taken || !find(hwnd)) return;
    Display* display = sys().display;
    XLockDisplay(display);
    if (taken & pointer) XUngrabPointer(display, CurrentTime);
    if (taken & keyboard) XUngrabKeyboard(display, CurrentTime);
    XFlush(display);
    XUnlockDisplay(display);
}
