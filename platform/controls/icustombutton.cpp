/*
 * Lets a handler draw a push button in place of its standard look. paint() packs the context,
 * rectangle, state and button into a request and sends it as WM_DRAWITEM; a draw handler wraps
 * that message in a draw event and runs its four steps from back to front. The message's result
 * carries the decision back: zero makes paint() draw the standard button.
 */
#include "platform/controls/icustombutton.hpp"

ICustomButton::ICustomButton(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
    : IPushButton(id, parent, owner, rect, style)
{
}

void ICustomButton::paint(IGraphicContext& context)
{
    // The request lives in this stack frame, so a draw event must not be kept after the message
    // returns.
    ICustomButtonDrawEvent::Request request{&context, IRectangle(IPoint(), size()), drawState(), this};
    if (!sendEvent(WM_DRAWITEM, MPFROMSHORT(USHORT(id())), MPFROMP(&request))) IPushButton::paint(context);
}

ICustomButtonDrawEvent::ICustomButtonDrawEvent(const IEvent& event) : IEvent(event) {}
IGraphicContext& ICustomButtonDrawEvent::graphicContext() const { return *request().context; }
IRectangle ICustomButtonDrawEvent::itemRect() const { return request().rect; }
bool ICustomButtonDrawEvent::isHighlighted() const { return request().state.highlighted; }
ICustomButton* ICustomButtonDrawEvent::customButton() const { return request().button; }

bool ICustomButtonDrawHandler::dispatchHandlerEvent(IEvent& event)
{
    // Without a request pointer, request() would dereference null, so such a message is left
    // unhandled.
    if (event.eventId() != WM_DRAWITEM || !event.parameter2().asPointer()) return false;
    ICustomButtonDrawEvent draw(event);
    drawBackground(draw);
    drawBorder(draw);
    drawForeground(draw);
    drawStateEmphasis(draw);
    // The steps' own answers are ignored; this non-zero result keeps paint() from drawing over
    // them.
    event.setResult(MRFROMLONG(TRUE));
    return true;
}

// The push button's own steps.
bool ICustomButtonDrawHandler::drawBackground(ICustomButtonDrawEvent& event)
{
    IPushButton::drawBackground(event.graphicContext(), event.itemRect(), event.drawState());
    return true;
}

bool ICustomButtonDrawHandler::drawBorder(ICustomButtonDrawEvent& event)
{
    IPushButton::drawBorder(event.graphicContext(), event.itemRect(), event.drawState());
    return true;
}

bool ICustomButtonDrawHandler::drawForeground(ICustomButtonDrawEvent& event)
{
    ICustomButton* button = event.customButton();
    IPushButton::drawText(event.graphicContext(), event.itemRect(), event.drawState(), button->text(),
                          button->foregroundColor());
    return true;
}

bool ICustomButtonDrawHandler::drawStateEmphasis(ICustomButtonDrawEvent& event)
{
    IPushButton::drawEmphasis(event.graphicContext(), event.itemRect(), event.drawState());
    return true;
}
