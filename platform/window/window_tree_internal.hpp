// What the window tree's source files share: tests on the tree and the focus moves that
// destruction and hiding make.
#pragma once
#include "platform/window/window_core.hpp"

namespace wincore {

// Whether hwnd is ancestor or inside it. Needs the system lock.
bool isDescendantLocked(HWND hwnd, HWND ancestor);
// Whether the focus may go to hwnd. Needs the system lock.
bool canTakeFocusLocked(HWND hwnd);
// Whether the focus is inside the top-level window topLevel. Needs the system lock.
bool holdsFocusLocked(HWND topLevel);
// Gives hwnd the X focus and the focus record. Called without locks.
void focusOn(HWND hwnd, bool returning);

}  // namespace wincore
