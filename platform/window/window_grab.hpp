// An active grab of the pointer, the keyboard or both for one of our windows: pop-ups that must
// see every press (the combo box's list, the system menu) and the lock window.
//
// Each grab is checked; what was refused is written in one platformLog line, with the reason X
// gives (another client holds it, the window is not viewable). The object releases what it took
// when it is destroyed, unless the window went first (X ends a window's grabs with it). A grab
// is no deactivation of the frame: the window core ignores the focus changes that grabs cause.
//
// Traps:
// - A client has one pointer grab and one keyboard grab: a second grab of ours of a device
//   replaces the first, and releasing either object ends it. Keep one object per device at a time.
// - Do not destroy the object while holding the window system's lock (it makes X calls).
#pragma once
#include "platform/window/pmwin.hpp"

class PointerKeyboardGrab {
public:
    enum Device : unsigned { pointer = 1, keyboard = 2, pointerAndKeyboard = 3 };

    PointerKeyboardGrab() = default;
    // Grabs the devices for hwnd (button presses, releases and motion for the pointer).
    // ownerEvents: events for our other windows go to them as usual instead of to hwnd.
    // forWhat names the grab in the log line ("the lock window").
    PointerKeyboardGrab(HWND hwnd, unsigned devices, const char* forWhat, bool ownerEvents = false);
    ~PointerKeyboardGrab();
    PointerKeyboardGrab(PointerKeyboardGrab&& other) noexcept;
    PointerKeyboardGrab& operator=(PointerKeyboardGrab&& other) noexcept;
    PointerKeyboardGrab(const PointerKeyboardGrab&) = delete;
    PointerKeyboardGrab& operator=(const PointerKeyboardGrab&) = delete;

    HWND window() const { return hwnd_; }
    bool pointerTaken() const { return taken_ & pointer; }
    bool keyboardTaken() const { return taken_ & keyboard; }
    // Every device asked for was taken.
    bool taken() const { return hwnd_ && taken_ == asked_; }

    // Releases what was taken (nothing after the window went); the object then holds nothing.
    void release();

private:
    HWND hwnd_ = 0;
    unsigned asked_ = 0;
    unsigned taken_ = 0;
};
