/*
 * Links handlers to windows and turns raw messages into calls with typed events. A link is
 * recorded twice, in the handler's windows_ and in the window's handlers_, and both lists change
 * together so that either side can undo it when destroyed. The dispatch functions test the message
 * id and hand matches to deliver, which builds the typed event, calls the virtual operation and
 * copies its result back. Button messages are recognised and decoded through one table.
 */
#include "platform/window/ihandler.hpp"

#include <algorithm>

#include "platform/window/iwindow.hpp"

// The loop walks a copy because stopHandlingEventsFor erases from windows_ as it goes.
IHandler::~IHandler()
{
    // Called by name: the derived parts are gone by now.
    for (IWindow* window : std::vector<IWindow*>(windows_)) IHandler::stopHandlingEventsFor(window);
}

// Null and a window already attached are ignored, so attaching again neither doubles the handler
// nor makes it the newest. A new one goes to the back, where dispatch starts.
IHandler& IHandler::handleEventsFor(IWindow* window)
{
    if (window && std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
        window->handlers_.push_back(this);
        windows_.push_back(window);
    }
    return *this;
}

IHandler& IHandler::stopHandlingEventsFor(IWindow* window)
{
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

// The release test reads the raw flags before a typed event is made. An unwanted release returns
// false, so older handlers and the default processing still get it.
bool IKeyboardHandler::dispatchHandlerEvent(IEvent& event)
{
    if (event.eventId() != WM_CHAR || ((SHORT1FROMMP(event.parameter1()) & KC_KEYUP) && !releases_)) return false;
    return deliver(event, *this, &IKeyboardHandler::key);
}

bool IMouseHandler::dispatchHandlerEvent(IEvent& event)
{
    if (event.eventId() == WM_MOUSEMOVE) return deliver(event, *this, &IMouseHandler::mouseMoved);
    if (IMouseClickEvent::isClickMessage(event.eventId())) return deliver(event, *this, &IMouseHandler::mouseClicked);
    return false;
}

// The && keeps IPaintEvent, whose constructor queries the window, from being built for other
// messages.
bool IPaintHandler::dispatchHandlerEvent(IEvent& event)
{
    return event.eventId() == WM_PAINT && deliver(event, *this, &IPaintHandler::paintWindow);
}

bool IResizeHandler::dispatchHandlerEvent(IEvent& event)
{
    return event.eventId() == WM_SIZE && deliver(event, *this, &IResizeHandler::windowResize);
}

namespace {

struct ClickMessage {
    ULONG id;
    IMouseClickEvent::MouseButton button;
    IMouseClickEvent::MouseAction action;
};

// Ids must stay unique, as the first match wins. A message missing here does not reach
// mouseClicked. The chord has a single message, reported as a click.
constexpr ClickMessage clickMessages[] = {
    {WM_BUTTON1DOWN, IMouseClickEvent::button1, IMouseClickEvent::down},
    {WM_BUTTON1UP, IMouseClickEvent::button1, IMouseClickEvent::up},
    {WM_BUTTON1CLICK, IMouseClickEvent::button1, IMouseClickEvent::click},
    {WM_BUTTON1DBLCLK, IMouseClickEvent::button1, IMouseClickEvent::doubleClick},
    {WM_BUTTON2DOWN, IMouseClickEvent::button2, IMouseClickEvent::down},
    {WM_BUTTON2UP, IMouseClickEvent::button2, IMouseClickEvent::up},
    {WM_BUTTON2CLICK, IMouseClickEvent::button2, IMouseClickEvent::click},
    {WM_BUTTON2DBLCLK, IMouseClickEvent::button2, IMouseClickEvent::doubleClick},
    {WM_BUTTON3DOWN, IMouseClickEvent::button3, IMouseClickEvent::down},
    {WM_BUTTON3UP, IMouseClickEvent::button3, IMouseClickEvent::up},
    {WM_BUTTON3CLICK, IMouseClickEvent::button3, IMouseClickEvent::click},
    {WM_BUTTON3DBLCLK, IMouseClickEvent::button3, IMouseClickEvent::doubleClick},
    {WM_CHORD, IMouseClickEvent::buttonChord, IMouseClickEvent::click},
};

// The pointer refers to the static table, so it stays valid; null means that the id is no button
// message.
const ClickMessage* clickMessage(ULONG id)
{
    for (const ClickMessage& message : clickMessages)
        if (message.id == id) return &message;
    return nullptr;
}

}  // namespace

bool IMouseClickEvent::isClickMessage(ULONG eventId) { return clickMessage(eventId) != nullptr; }

// An event built from some other message falls back to button1 here, and to click in mouseAction,
// so test isClickMessage first if the id is uncertain.
IMouseClickEvent::MouseButton IMouseClickEvent::mouseButton() const
{
    const ClickMessage* message = clickMessage(eventId());
    return message ? message->button : button1;
}

IMouseClickEvent::MouseAction IMouseClickEvent::mouseAction() const
{
    const ClickMessage* message = clickMessage(eventId());
    return message ? message->action : click;
}

IPaintEvent::IPaintEvent(const IEvent& event) : IEvent(event)
{
    RECTL update{};
    // The rectangle starts zeroed, so if the query writes nothing, rect_ is empty.
    WinQueryUpdateRect(event.handle(), &update);
    rect_ = IRectangle(update);
}
