/*
 * Sorts a frame's messages by event id and hands each to the matching virtual function of the
 * handler; other messages are answered with false.
 */
#include "platform/frame/iframehandler.hpp"

#include "platform/frame/iframewindow.hpp"

// Null when the event's window is not an IFrameWindow.
IFrameWindow* IFrameEvent::frame() const { return dynamic_cast<IFrameWindow*>(window()); }

bool IFrameHandler::dispatchHandlerEvent(IEvent& event)
{
    switch (event.eventId()) {
    case WM_CLOSE: return deliver(event, *this, &IFrameHandler::closed);
    case WM_SAVEAPPLICATION: return deliver(event, *this, &IFrameHandler::saveApplication);
    case WM_COMMAND: return deliver(event, *this, &IFrameHandler::command);
    case WM_ACTIVATE:
        // Only the frame's own activation; the message may come through from a frame inside it.
        if (HWNDFROMMP(event.parameter2()) != event.handle()) return false;
        // A non-zero first parameter means that the frame becomes active, zero that it loses
        // activation.
        return LONGFROMMP(event.parameter1()) ? deliver(event, *this, &IFrameHandler::activated)
                                              : deliver(event, *this, &IFrameHandler::deactivated);
    default: return false;
    }
}
