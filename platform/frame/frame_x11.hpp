// What a frame asks of X and of the window manager: an undecorated top-level window, iconifying,
// the window manager's move request, the pointer. Frames call nothing else of Xlib.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/window/igeometry.hpp"
#include "platform/window/pmwin.hpp"

namespace framex {

// What the window is to the window manager and compositor (_NET_WM_WINDOW_TYPE).
enum class WindowType { normal, dialog, popUpMenu };

struct TopLevelHints {
    bool overrideRedirect = false;  // a full-screen saver or a pop-up that no window manager may touch
    bool inTaskList = true;
    WindowType type = WindowType::normal;
    bool modal = false;
    HWND transientFor = 0;  // kept above this top-level window
};

// A picture for task bars and switchers: size x size pixels 0xAARRGGBB, top row first.
struct IconImage {
    long size = 0;
    std::vector<std::uint32_t> argb;
};

// Before the window is first mapped: no decorations (Motif hints), the type and state. The
// window core gives every top-level window its class, process and machine, and its title.
void prepareTopLevel(HWND hwnd, const TopLevelHints& hints);
void setWindowType(HWND hwnd, WindowType type);
// The window manager's icon (_NET_WM_ICON); no images: none.
void setIcon(HWND hwnd, const std::vector<IconImage>& images);
// Tells the window manager the window's size is fixed (the frames have no sizing border).
void setFixedSize(HWND hwnd, ISize size);
void setTransientFor(HWND hwnd, HWND owner);

// Whether a window manager runs on the screen (it owns the WM_S<n> selection).
bool windowManagerRunning();
// Asks the window manager to iconify the window (WM_CHANGE_STATE); the window itself stays mapped.
void iconify(HWND hwnd);
// Maps the window again, which brings it out of the icon.
void deiconify(HWND hwnd);
// Whether a window manager runs that takes moves by the pointer (_NET_WM_MOVERESIZE).
bool windowManagerMoves();
// Hands a move by the pointer to the window manager while button 1 is held, the window's point
// `grabbed` (its own coordinates) staying under the pointer; false, and nothing (or a cancel)
// sent, when the button is up.
bool startWindowManagerMove(HWND hwnd, IPoint grabbed);
// Whether pointer button 1 is held down.
bool button1Down();

}  // namespace framex
