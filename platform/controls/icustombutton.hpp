// The class library's owner-drawn push button and its draw handler.
//
// On every paint the button sends itself WM_DRAWITEM; a draw handler attached to it takes the
// message and draws in four steps, each a virtual operation that answers whether it drew:
// background, border, foreground (the picture or text), state emphasis (focus, default frame).
// The steps that a handler does not override draw as a push button does. Without a handler the
// button looks like a push button.
#pragma once
#include "platform/controls/ipushbutton.hpp"
#include "platform/window/ihandler.hpp"

constexpr ULONG WM_DRAWITEM = 0x0034;  // mp1: the button's id, mp2: the draw request

class ICustomButton : public IPushButton {
public:
    static constexpr ULONG classDefaultStyle = WS_VISIBLE;

    ICustomButton(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                  ULONG style = classDefaultStyle);

protected:
    void paint(IGraphicContext& context) override;
};

class ICustomButtonDrawEvent : public IEvent {
public:
    explicit ICustomButtonDrawEvent(const IEvent& event);
    IGraphicContext& graphicContext() const;
    // The button's rectangle, in its own coordinates.
    IRectangle itemRect() const;
    // Drawn pressed.
    bool isHighlighted() const;
    ICustomButton* customButton() const;
    const IPushButton::DrawState& drawState() const { return request().state; }

    // What WM_DRAWITEM's mp2 points to.
    struct Request {
        IGraphicContext* context;
        IRectangle rect;
        IPushButton::DrawState state;
        ICustomButton* button;
    };

private:
    const Request& request() const { return *static_cast<const Request*>(parameter2().asPointer()); }
};

class ICustomButtonDrawHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    virtual bool drawBackground(ICustomButtonDrawEvent& event);
    virtual bool drawBorder(ICustomButtonDrawEvent& event);
    virtual bool drawForeground(ICustomButtonDrawEvent& event);
    virtual bool drawStateEmphasis(ICustomButtonDrawEvent& event);
};
