/*
 * Links handlers to windows and routes each message to the virtual operation of the handler family
 * that wants it. A link is stored twice, in the handler's windows_ and in the window's handlers_,
 * and the two lists must change together. A dispatchHandlerEvent that answers false for a foreign
 * message lets the window go on to its next handler.
 */
#include "platform/window/ihandler.hpp"

#include <algorithm>

#include "platform/window/iwindow.hpp"

// Walks a copy of windows_, because each detachment erases from the original.
IHandler::~IHandler()
{
    // Called by name: the derived parts are gone by now.
    for (IWindow* window : std::vector<IWindow*>(windows_)) IHandler::stopHandlingEventsFor(window);
}

IHandler& IHandler::handleEventsFor(IWindow* window)
{
    // Attaching twice changes nothing: the handler is not called twice for an event, and it keeps
    // its old place in the order.
    if (window && std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
        window->handlers_.push_back(this);
        windows_.push_back(window);
    }
    return *this;
}

IHandler& IHandler::stopHandlingEventsFor(IWindow* window)
{
    // The window is dereferenced only if it is still in windows_. A destroyed window has already
    // taken itself out of that list in IWindow::detachAll.
    if (window && std::find(windows_.begin(), windows_.end(), window) != windows_.end()) {
        std::erase(window->handlers_, this);
        std::erase(windows_, window);
    }
    return *this;
}

bool ICommandHandler::dispatchHandlerEvent(IEvent& event)
{
    if (event.eventId() == WM_COMMAND) return deliver(event, *this, &ICommandHandler::command);
    if (event.eventId() == WM_SYSCOMMAND) return deliver(event, *this, &ICommandHandler::systemCommand);
    return false;
}

bool IKeyboardHandler::dispatchHandlerEvent(IEvent& event)
{
    // An unwanted release is answered like a foreign message, so older handlers and the window's
    // own procedure still get it.
    if (event.eventId() != WM_CHAR || ((SHORT1FROMMP(event.parameter1()) & KC_KEYUP) && !releases_)) return false;
    return deliver(event, *this, &IKeyboardHandler::key);
}

bool IMouseHandler::dispatchHandlerEvent(IEvent& event)
{
    if (event.eventId() == WM_MOUSEMOVE) return deliver(event, *this, &IMouseHandler::mouseMoved);
    if (IMouseClickEvent::isClickMessage(event.eventId())) return deliver(event, *this, &IMouseHandler::mouseClicked);
    return false;
}

bool IPaintHandler::dispatchHandlerEvent(IEvent& event)
{
    return event.eventId() == WM_PAINT && deliver(event, *this, &IPaintHandler::paintWindow);
}

bool IResizeHandler::dispatchHandlerEvent(IEvent& event)
{
    return event.eventId() == WM_SIZE && deliver(event, *this, &IResizeHandler::windowResize);
}

// The event's actions are the window core's button steps, in the same order.
static_assert(int(IMouseClickEvent::down) == int(ButtonStep::down) &&
              int(IMouseClickEvent::up) == int(ButtonStep::up) &&
              int(IMouseClickEvent::click) == int(ButtonStep::click) &&
              int(IMouseClickEvent::doubleClick) == int(ButtonStep::doubleClick));

bool IMouseClickEvent::isClickMessage(ULONG eventId) { return eventId == WM_CHORD || isButtonMessage(eventId); }

IMouseClickEvent::MouseButton IMouseClickEvent::mouseButton() const
{
    // The chord is not one of the button messages, so it is settled before decoding.
    if (eventId() == WM_CHORD) return buttonChord;
    const ButtonMessage message = decodeButtonMessage(eventId());
    return message.button ? MouseButton(message.button) : button1;
}

IMouseClickEvent::MouseAction IMouseClickEvent::mouseAction() const
{
    const ButtonMessage message = decodeButtonMessage(eventId());
    // The cast relies on the static_assert above. A message that decodes to no button counts as a
    // click.
    return message.button ? MouseAction(message.step) : click;
}

IPaintEvent::IPaintEvent(const IEvent& event) : IEvent(event)
{
    // Queried while deliver builds the typed event, thus before paintWindow runs.
    RECTL update{};
    WinQueryUpdateRect(event.handle(), &update);
    rect_ = IRectangle(update);
}
