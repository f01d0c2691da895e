// The class library's handlers: objects attached to windows that see the windows' events.
//
// Handlers attached to one window are asked newest first; the first that answers true ends the
// event, otherwise the window's default processing runs. A handler may be attached to several
// windows; it detaches itself from all of them when it is destroyed. A handler family is an
// IHandler whose dispatchHandlerEvent picks its messages and calls a virtual operation with a
// typed event (see `deliver`).
#pragma once
#include <vector>

#include "platform/window/ievent.hpp"

class IHandler {
public:
    IHandler() = default;
    virtual ~IHandler();
    IHandler(const IHandler&) = delete;
    IHandler& operator=(const IHandler&) = delete;

    virtual IHandler& handleEventsFor(IWindow* window);
    virtual IHandler& stopHandlingEventsFor(IWindow* window);
    virtual bool dispatchHandlerEvent(IEvent& event) = 0;

    IHandler& enable(bool enabled = true)
    {
        enabled_ = enabled;
        return *this;
    }
    bool isEnabled() const { return enabled_; }

protected:
    // Calls (handler.*operation)(Typed(event)) and gives its result back to event.
    template <class Typed, class Handler>
    static bool deliver(IEvent& event, Handler& handler, bool (Handler::*operation)(Typed&))
    {
        Typed typed(event);
        bool handled = (handler.*operation)(typed);
        event.setResult(typed.result());
        return handled;
    }

private:
    friend class IWindow;
    std::vector<IWindow*> windows_;
    bool enabled_ = true;
};

class ICommandHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    virtual bool command(ICommandEvent& event) { return false; }
    virtual bool systemCommand(ICommandEvent& event) { return false; }
};

// Key presses; releases reach `key` only after handleKeyReleases(true).
class IKeyboardHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;
    IKeyboardHandler& handleKeyReleases(bool handle = true)
    {
        releases_ = handle;
        return *this;
    }

protected:
    virtual bool key(IKeyboardEvent& event) { return false; }

private:
    bool releases_ = false;
};

class IMouseHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    // Presses, releases, clicks and double clicks of every button.
    virtual bool mouseClicked(IMouseClickEvent& event) { return false; }
    virtual bool mouseMoved(IMouseEvent& event) { return false; }
};

class IPaintHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    virtual bool paintWindow(IPaintEvent& event) { return false; }
};

class IResizeHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    virtual bool windowResize(IResizeEvent& event) { return false; }
};
