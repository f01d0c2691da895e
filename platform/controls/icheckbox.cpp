/*
 * Draws the check box and turns clicks into a changed state and a message to the owner. IButton
 * tracks the mouse and Space; click() then flips selected_ through select(), which asks for a
 * repaint, and paint() draws from that state.
 */
#include "platform/controls/icheckbox.hpp"

#include <algorithm>

#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"

ICheckBox::ICheckBox(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
{
    createControl(id, IString(), style, parent, owner, rect);
}

ICheckBox& ICheckBox::select(bool selected)
{
    if (selected_ != selected) {
        selected_ = selected;
        refresh();
    }
    return *this;
}

// Flips the state before posting, so an owner that handles the message finds the new value in
// isSelected(). The message is posted, not sent, and without an owner the box just toggles.
// select() alone notifies nobody.
void ICheckBox::click()
{
    select(!selected_);
    if (HWND target = ownerHandle())
        WinPostMsg(target, WM_CONTROL, MPFROM2SHORT(USHORT(id()), BN_CLICKED), MPFROMHWND(handle()));
}

ISize ICheckBox::calcMinimumSize() const
{
    // The two extra pixels leave room for the focus frame, which paint() draws one pixel outside
    // the text.
    ISize text = font().textSize(this->text());
    return ISize(look::checkBoxSize + look::checkBoxGap + text.width() + 2,
                 std::max<long>(look::checkBoxSize, text.height()) + 2);
}

void ICheckBox::paint(IGraphicContext& context)
{
    IRectangle rect(IPoint(), size());
    context.fillRectangle(rect, backgroundColor());
    // The box, centred vertically at the left.
    long boxY = (rect.height() - look::checkBoxSize) / 2;
    IRectangle box(IPoint(0, boxY), ISize(look::checkBoxSize, look::checkBoxSize));
    // A box held down or disabled gets the dialog's grey instead of the entry field's colour.
    context.fillRectangle(box, isHighlighted() || !isEnabled() ? look::dialogBackground : look::entryBackground);
    context.draw3DEdge(box, IGraphicContext::sunken, 2);
    if (selected_) {
        // A tick, two pixels thick, inside the edge.
        IColor pen = context.penColor();
        context.setPenColor(isEnabled() ? look::text : look::disabledText);
        // From the box's corner, the first pass joins (3,6), (5,4) and (9,8); the second repeats
        // it with y one greater.
        for (long d = 0; d < 2; ++d) {
            context.drawLine(IPoint(box.minX() + 3, box.minY() + 6 + d), IPoint(box.minX() + 5, box.minY() + 4 + d));
            context.drawLine(IPoint(box.minX() + 5, box.minY() + 4 + d), IPoint(box.minX() + 9, box.minY() + 8 + d));
        }
        context.setPenColor(pen);
    }
    IRectangle textArea(box.maxX() + look::checkBoxGap, 0, rect.maxX(), rect.maxY());
    context.setPenColor(isEnabled() ? foregroundColor() : look::disabledText);
    IRectangle drawn =
        context.drawText(text(), textArea, IGraphicContext::alignLeft | IGraphicContext::alignVerticalCenter);
    // The frame hugs the drawn text and is clipped to the control.
    if (hasFocus() && !text().empty())
        context.drawFocusRect(IRectangle(drawn.minX() - 1, std::max(drawn.minY() - 1, 0L),
                                         std::min(drawn.maxX() + 1, rect.maxX()),
                                         std::min(drawn.maxY() + 1, rect.maxY())));
}
