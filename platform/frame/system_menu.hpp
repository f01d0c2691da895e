// The system menu: a small pop-up list under a frame's system-menu button whose choice posts
// its command (SC_CLOSE, SC_MINIMIZE) to the frame as WM_SYSCOMMAND. It holds the pointer and
// the keyboard while open (a grab, which is no deactivation of the frame); a click outside or
// Escape closes it without a choice.
#pragma once
#include <vector>

#include "platform/base/istring.hpp"
#include "platform/window/igeometry.hpp"
#include "platform/window/pmwin.hpp"

struct SystemMenuItem {
    IString text;
    USHORT command;
};

class SystemMenu {
public:
    // Opens the menu under the button (desktop coordinates), or above it near the screen's
    // bottom (popUpRect), closing one that is open.
    static void open(HWND frame, const IRectangle& button, const std::vector<SystemMenuItem>& items);
    static void close();
    // The open menu's window, or 0.
    static HWND openMenu();
    // Where item `index` of the open menu is, in desktop coordinates.
    static IRectangle itemRect(int index);
};
