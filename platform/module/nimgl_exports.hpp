// The entry points of libnimgl.so: their types, ordinals and names, stated once. The library
// builds its export table from them and checks its by-name functions against them; the host looks
// each one up through them. A signature changed on one side only fails to compile.
//
// Beside the loader, below both sides: the host knows only the platform. The library's own types
// appear here only as incomplete classes.
#pragma once
#include "platform/base/os2def.hpp"
#include "platform/module/module.hpp"

class GLModelMgr;
class ScreenSaverModule;

namespace nimgl::exports {

// Appends a module to the registry.
inline constexpr EntryPoint<void(ScreenSaverModule*)> addModule{1, "addModule"};
// Wraps a model's manager in a module and appends that.
inline constexpr EntryPoint<void(GLModelMgr*)> addModel{2, "addModel"};
// The configuration window as an application, until it is closed.
inline constexpr EntryPoint<void()> runApplication{1000, nullptr};
// The configuration window as a modal dialog, until it is dismissed.
inline constexpr EntryPoint<void()> runDialog{1002, nullptr};
// The chosen module in the host's window; returns once the saver exists.
inline constexpr EntryPoint<void(HWND)> lockup{1006, nullptr};
// The module named ignoring case for this process's lock-ups; false when no module has the name.
inline constexpr EntryPoint<bool(const char*)> chooseModule{0, "nimglChooseModule"};
// Ends the module windows, render threads and GL contexts, before the host returns from main.
inline constexpr EntryPoint<void()> shutdown{0, "nimglShutdown"};

}  // namespace nimgl::exports
