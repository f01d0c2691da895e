/*
 * Draws a push button and posts its command to the owner. paint takes one DrawState and passes it
 * through four static steps, which keep no state of their own and so can draw for other buttons
 * too. Their order matters: the background covers the whole rectangle, and the emphasis goes on
 * top.
 */
#include "platform/controls/ipushbutton.hpp"

#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"

namespace {

// The default button's frame takes one pixel more all round.
IRectangle faceOf(const IRectangle& rect, const IPushButton::DrawState& state)
{
    long inset = state.isDefault ? 1 : 0;
    return IRectangle(rect.minX() + inset, rect.minY() + inset, rect.maxX() - inset, rect.maxY() - inset);
}

}  // namespace

IPushButton::IPushButton(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
{
    // Set before the window is made, so that it holds for whatever creation sets off.
    default_ = style & BS_DEFAULT;
    createControl(id, IString(), style, parent, owner, rect);
}

IPushButton& IPushButton::enableDefault(bool isDefault)
{
    default_ = isDefault;
    refresh();
    return *this;
}

void IPushButton::click()
{
    // Posted, not sent: the owner handles the command after click has returned. Without an owner
    // nothing happens.
    if (HWND target = ownerHandle())
        WinPostMsg(target, WM_COMMAND, MPFROMSHORT(USHORT(id())), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

IPushButton::DrawState IPushButton::drawState() const
{
    return DrawState{isHighlighted(), hasFocus(), isEnabled(), default_};
}

ISize IPushButton::calcMinimumSize() const
{
    ISize text = font().textSize(this->text());
    // The default frame's two pixels are counted for other buttons as well, so enableDefault does
    // not change the minimum size. An edge of 2 gives 2 * 3 + 2 = 8.
    long edges = 2 * (look::edgeWidth + 1) + 2;  // outer line, 3-D edge, default frame
    return ISize(text.width() + edges + 4 * look::textMarginX, text.height() + edges + 2 * look::textMarginY);
}

void IPushButton::paint(IGraphicContext& context)
{
    IRectangle rect(IPoint(), size());
    DrawState state = drawState();
    drawBackground(context, rect, state);
    drawBorder(context, rect, state);
    drawText(context, rect, state, text(), foregroundColor());
    drawEmphasis(context, rect, state);
}

void IPushButton::drawBackground(IGraphicContext& context, const IRectangle& rect, const DrawState&)
{
    context.fillRectangle(rect, look::dialogBackground);
}

void IPushButton::drawBorder(IGraphicContext& context, const IRectangle& rect, const DrawState& state)
{
    // On a default button the edge moves in by one pixel, leaving the outermost ring for the frame
    // from drawEmphasis.
    context.drawButtonEdge(faceOf(rect, state), state.highlighted);
}

void IPushButton::drawText(IGraphicContext& context, const IRectangle& rect, const DrawState& state,
                           const IString& text, const IColor& color)
{
    // Pressed, the text moves one pixel down and to the right with the face.
    long shift = state.highlighted ? 1 : 0;
    // y grows upward, so moving down means subtracting.
    IRectangle box(rect.minX() + shift, rect.minY() - shift, rect.maxX() + shift, rect.maxY() - shift);
    IColor previous = context.penColor();
    context.setPenColor(state.enabled ? color : look::disabledText);
    context.drawText(text, box, IGraphicContext::alignCenter | IGraphicContext::alignVerticalCenter);
    // The context is shared with the other steps and outside callers, so its pen is put back.
    context.setPenColor(previous);
}

void IPushButton::drawEmphasis(IGraphicContext& context, const IRectangle& rect, const DrawState& state)
{
    if (state.isDefault) {
        IColor pen = context.penColor();
        IGraphicContext::DrawOperation operation = context.drawOperation();
        // The frame operation draws the outline alone; a filled rectangle would cover the finished
        // face and text.
        context.setPenColor(look::defaultButtonFrame).setDrawOperation(IGraphicContext::frame).drawRectangle(rect);
        context.setPenColor(pen).setDrawOperation(operation);
    }
    if (state.focused) {
        // Keeps the focus rectangle inside the 3-D edge: with an edge of 2 it is inset by 4, or by
        // 5 on a default button, whose face is one pixel smaller all round.
        long inset = look::edgeWidth + 2 + (state.isDefault ? 1 : 0);
        context.drawFocusRect(
            IRectangle(rect.minX() + inset, rect.minY() + inset, rect.maxX() - inset, rect.maxY() - inset));
    }
}
