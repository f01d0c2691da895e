// What a frame asks of X and of the window manager: an undecorated top-level window, iconifying,
// the window manager's move request, the pointer. Frames call nothing else of Xlib.
#pragma once
#include "platform/window/igeometry.hpp"
#include "platform/window/pmwin.hpp"

namespace framex {

struct TopLevelHints {
    bool overrideRedirect = false;  // a full-screen saver that no window manager may touch
    bool inTaskList = true;
    bool dialog = false;             // a dialog or message box: the window manager's dialog type
    bool modal = false;
    HWND transientFor = 0;           // kept above this top-level window
};

// Before the window is first mapped: no decorations (Motif hints), the class, the type and state.
void prepareTopLevel(HWND hwnd, const TopLevelHints& hints);
// Tells the window manager the window's size is fixed (the frames have no sizing border).
void setFixedSize(HWND hwnd, ISize size);
void setTransientFor(HWND hwnd, HWND owner);

// Whether a window manager runs on the screen (it owns the WM_S<n> selection).
bool windowManagerRunning();
// Asks the window manager to iconify the window (WM_CHANGE_STATE); the window itself stays mapped.
void iconify(HWND hwnd);
// Maps the window again, which brings it out of the icon.
void deiconify(HWND hwnd);
// Hands a move by the pointer (button 1 held) to the window manager; false when none supports it.
bool startWindowManagerMove(HWND hwnd);
// Whether pointer button 1 is held down.
bool button1Down();

}  // namespace framex
