// The display module interface and the common base of the built-in modules.
#pragma once
#include "platform/base/istring.hpp"
#include "platform/base/os2def.hpp"

class IWindow;
class ModuleSettingsDialog;

// Every display (each OpenGL model and the slide show) is a module. Outside modules registered
// through addModule rely on this slot order, reserved slots included: do not reorder.
class ScreenSaverModule {
public:
    virtual ~ScreenSaverModule() = default;
    virtual const char* name() = 0;
    // Shows the module's settings dialog modally; returns when it is closed.
    virtual void settings() = 0;
    // Makes the module's window (or moves the existing one) into the parent; returns its handle.
    virtual HWND createWindow(HWND parent) = 0;
    virtual void destroy() = 0;
    virtual void reserved1() = 0;
    virtual void reserved2() = 0;
};

// A module that owns at most one window at a time. The configuration window's preview and a
// saver that show the same module share that window: createWindow moves it between parents.
class ScreenSaverWindowModule : public ScreenSaverModule {
public:
    explicit ScreenSaverWindowModule(const IString& name) : name_(name) {}
    ~ScreenSaverWindowModule() override = default;  // the window deletes itself with its native window

    const char* name() override { return name_; }
    void settings() override;
    HWND createWindow(HWND parent) override;
    void destroy() override;

    virtual void addSettingsPages(ModuleSettingsDialog* dialog) {}
    virtual IWindow* newWindow(IWindow* parent) = 0;

protected:
    // The window is auto-delete: it may have gone with its former parent, so every use checks
    // that the object is still live before touching it.
    IWindow* liveWindow() const;

private:
    IString name_;
    IWindow* window_ = nullptr;
};
