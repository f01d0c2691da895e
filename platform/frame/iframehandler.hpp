// The frame handler: a frame window's close request, its activation and deactivation, the
// desktop's save notice, and the commands that reach the frame.
//
// Traps:
// - closed() that answers false lets the frame's close processing run: the frame is destroyed
//   (and a modal frame's loop ends). Answer true to keep the frame.
// - command() has the signature of ICommandHandler's, so a class deriving from both overrides
//   both with one function; the first handler that answers true ends the command.
#pragma once
#include "platform/window/ihandler.hpp"

class IFrameWindow;

class IFrameEvent : public IEvent {
public:
    explicit IFrameEvent(const IEvent& event) : IEvent(event) {}
    IFrameWindow* frame() const;
};

class IFrameHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    virtual bool closed(IFrameEvent& event) { return false; }
    virtual bool activated(IFrameEvent& event) { return false; }
    virtual bool deactivated(IFrameEvent& event) { return false; }
    virtual bool saveApplication(IFrameEvent& event) { return false; }  // WM_SAVEAPPLICATION
    virtual bool command(ICommandEvent& event) { return false; }
};
