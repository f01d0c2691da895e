#include "module/module.hpp"

#include <memory>

#include "module/settings_dialog.hpp"
#include "platform/window/iwindow.hpp"

IWindow* ScreenSaverWindowModule::liveWindow() const { return IWindow::isLive(window_) ? window_ : nullptr; }

HWND ScreenSaverWindowModule::createWindow(HWND parentHandle)
{
    IWindow* parent = IWindow::windowWithHandle(parentHandle);
    if (!parent) parent = new IWindow(parentHandle);  // kept: it serves later calls for the handle
    if (IWindow* window = liveWindow()) {
        // A running preview moves into the saver with its state.
        window->setParent(parent);
        window->setOwner(parent);
    } else {
        window_ = newWindow(parent);
        if (window_) window_->setAutoDeleteObject(true);
    }
    return window_ ? window_->handle() : 0;
}

void ScreenSaverWindowModule::destroy()
{
    // The window may be in the middle of a dispatch: a click on the scene that ended the saver.
    IWindow::deleteObject(window_);
    window_ = nullptr;
}

void ScreenSaverWindowModule::settings()
{
    // The dialog's windows are gone when the modal loop returns; the object is released here.
    auto dialog = std::make_unique<ModuleSettingsDialog>(IString(name()) + " Settings");
    addSettingsPages(dialog.get());
    dialog->showModally();
}
