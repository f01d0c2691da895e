// The window exception function of the configuration window and of the savers: every exception
// that leaves an event handler counts as handled, silently, so the window goes on.
#pragma once
#include "platform/window/iwindow.hpp"

class QuietExceptionFn : public IExceptionFn {
public:
    explicit QuietExceptionFn(IWindow* /*owner*/) {}
    bool handleException(IException&, IEvent&) override { return true; }

    // Makes this the process's function. Owners call uninstall() when they go, in any order.
    void install() { IWindow::setExceptionFunction(this); }
    void uninstall() { IWindow::removeExceptionFunction(this); }
    QuietExceptionFn(const QuietExceptionFn&) = delete;
    QuietExceptionFn& operator=(const QuietExceptionFn&) = delete;
    ~QuietExceptionFn() override { uninstall(); }
};
