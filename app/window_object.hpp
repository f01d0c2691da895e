// The class library's object for a window that a module made by its handle.
#pragma once
#include "platform/window/iwindow.hpp"

// The object registered for the handle, else a new one for it. A new one is kept: it serves later
// calls for the same handle.
inline IWindow* windowFor(HWND handle)
{
    if (IWindow* window = IWindow::windowWithHandle(handle)) return window;
    return new IWindow(handle);
}
