// What the window tree's source files share: the lookup of our own windows, tests on the tree and
// the focus moves that destruction and hiding make.
#pragma once
#include "platform/window/window_core.hpp"

namespace wincore {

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
bool withOwnWindow(HWND hwnd, Fn&& fn) { return withOwnWindow(hwnd, false, answeringTrue(fn)); }

// Whether hwnd is ancestor or inside it. Needs the system lock.
bool isDescendantLocked(HWND hwnd, HWND ancestor);
// Whether the focus may go to hwnd. Needs the system lock.
bool canTakeFocusLocked(HWND hwnd);
// Whether the focus is inside the top-level window topLevel. Needs the system lock.
bool holdsFocusLocked(HWND topLevel);
// Gives hwnd the X focus and the focus record. Called without locks.
void focusOn(HWND hwnd, bool returning);

}  // namespace wincore
