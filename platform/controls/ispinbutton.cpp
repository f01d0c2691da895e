/*
 * Turns arrow presses, the Up and Down keys and typing into changes of a value that the derived
 * class holds, and notifies the owner. Arrows and keys meet in spin(), which calls spinBy();
 * typing is edited in line_ and then put to admitsTyped() and entryChanged(). A held arrow lives
 * in held_, repeats_ and the repeat_ timer, which startRepeat() sets up and endSpin() clears.
 * typedSinceShown_ marks typed text until showText() replaces it, and decides whether losing the
 * focus calls entryLeft().
 */
#include "platform/controls/ispinbutton.hpp"

#include <algorithm>

#include "platform/controls/ilistbox.hpp"
#include "platform/controls/iselecthandler.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"

namespace {

constexpr unsigned long tickMs = 50;
constexpr unsigned long firstRepeatTicks = 8;  // a held arrow waits 400 ms, then spins every 100 ms
constexpr unsigned long repeatTicks = 2;
constexpr unsigned long fastSpinDoubling = 20;  // fast spin doubles its step every 20 repeats
constexpr long fastSpinMaxStep = 64;

// Without fast spin the step is 1. With it, 0 to 19 repeats give 1, 20 to 39 give 2, 45 gives 4,
// and from 120 on the step stays at 64.
long stepFor(bool fast, unsigned long repeats)
{
    if (!fast) return 1;
    long step = 1;
    for (unsigned long n = repeats / fastSpinDoubling; n > 0 && step < fastSpinMaxStep; --n) step *= 2;
    return step;
}

}  // namespace

ISpinButton::ISpinButton(ULONG style)
    : readOnly_(style & SPBS_READONLY), fastSpin_(style & SPBS_FASTSPIN), border_(!(style & SPBS_NOBORDER))
{
    line_.buffer.setLimit(11);  // any long
    // SPBS_JUSTCENTER has the bits of both SPBS_JUSTRIGHT and SPBS_JUSTLEFT, so it serves as the
    // mask and the result is compared whole, not bit by bit.
    ULONG justify = style & SPBS_JUSTCENTER;
    line_.setAlignment(justify == SPBS_JUSTRIGHT    ? IEditLine::right
                       : justify == SPBS_JUSTCENTER ? IEditLine::center
                                                    : IEditLine::left);
}

ISpinButton& ISpinButton::setLimit(unsigned long characters)
{
    line_.buffer.setLimit(characters);
    return *this;
}

void ISpinButton::showText(const IString& text)
{
    // With the mark cleared, a later loss of focus does not call entryLeft() for text that came
    // from the value.
    typedSinceShown_ = false;
    line_.buffer.setText(text);
    IControl::setText(text);
}

IRectangle ISpinButton::fieldRect() const
{
    ISize extent = size();
    return IRectangle(0, 0, std::max(0L, extent.width() - IScrollBarPart::width), extent.height());
}

IRectangle ISpinButton::upArrowRect() const
{
    ISize extent = size();
    return IRectangle(fieldRect().maxX(), extent.height() / 2, extent.width(), extent.height());
}

IRectangle ISpinButton::downArrowRect() const
{
    // The origin is at the lower left, so down has the lower half. A height of 21 gives 0 to 10
    // here and 10 to 21 for the up arrow.
    ISize extent = size();
    return IRectangle(fieldRect().maxX(), 0, extent.width(), extent.height() / 2);
}

IRectangle ISpinButton::textBox() const
{
    IRectangle field = fieldRect();
    long edge = border_ ? look::edgeWidth : 0;
    long inset = edge + look::textMarginX - 1;
    return IRectangle(field.minX() + inset, field.minY() + edge, std::max(field.minX() + inset, field.maxX() - inset),
                      std::max(field.minY() + edge, field.maxY() - edge));
}

ISize ISpinButton::calcMinimumSize() const
{
    long edge = border_ ? look::edgeWidth : 0;
    long digits = long(std::max<std::size_t>(1, std::min<std::size_t>(limit(), 11)));
    long width = std::max(digits * font().avgCharWidth(), font().textWidth(entryText()));
    long height = std::max(font().maxCharHeight() + 2 * edge + 2 * look::textMarginY, 2 * (IScrollBarPart::width - 2));
    return ISize(width + 2 * (edge + look::textMarginX) + IScrollBarPart::width, height);
}

void ISpinButton::paint(IGraphicContext& context)
{
    IRectangle field = fieldRect();
    context.fillRectangle(field, look::entryBackground);
    if (border_) context.draw3DEdge(field, IGraphicContext::sunken, look::edgeWidth);
    bool focused = hasFocus() && isEnabled();
    bool editable = takesTyping();
    IRectangle box = textBox();
    if (focused && !editable) {
        // An entry without typing shows the focus as a selected value.
        line_.buffer.selectAll();
    }
    line_.paint(context, box, font(), isEnabled() ? foregroundColor() : look::disabledText, focused && editable,
                focused);
    if (!editable) line_.buffer.moveCaret(line_.buffer.text().size());
    paintArrowButton(context, upArrowRect(), true, held_ > 0, isEnabled());
    paintArrowButton(context, downArrowRect(), false, held_ < 0, isEnabled());
}

void ISpinButton::spin(long steps)
{
    if (steps == 0) return;
    // The arrow notification goes out before the value moves, SPBN_CHANGE after it, so a spin that
    // changes nothing sends just the first.
    notifyOwner(*this, steps > 0 ? SPBN_UPARROW : SPBN_DOWNARROW);
    if (spinBy(steps)) notifyOwner(*this, SPBN_CHANGE);
    refresh();
}

void ISpinButton::startRepeat(long direction)
{
    held_ = direction;
    repeats_ = 0;
    spin(direction);
    unsigned long ticks = 0;
    // ticks belongs to the lambda, so a new press counts from zero: repeats come at ticks 8, 10,
    // 12 and so on. repeats_++ passes the old count, so the first repeat still has step 1.
    repeat_.start(tickMs, [this, ticks]() mutable {
        ++ticks;
        if (ticks < firstRepeatTicks || (ticks - firstRepeatTicks) % repeatTicks) return;
        spin(held_ * stepFor(fastSpin_, repeats_++));
    });
}

void ISpinButton::endSpin()
{
    repeat_.stop();
    // Remembered before held_ is cleared: SPBN_ENDSPIN goes out only after a spin, not when the
    // button is released after a click on the text.
    bool wasHeld = held_ != 0;
    held_ = 0;
    repeats_ = 0;
    refresh();
    if (wasHeld) notifyOwner(*this, SPBN_ENDSPIN);
}

MRESULT ISpinButton::defaultProcedure(IEvent& event)
{
    if (!isEnabled()) return IControl::defaultProcedure(event);
    switch (event.eventId()) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
        if (!hasFocus()) setFocus();
        IPoint point = IMouseEvent(event).mousePosition();
        if (upArrowRect().contains(point))
            startRepeat(+1);
        else if (downArrowRect().contains(point))
            startRepeat(-1);
        else if (takesTyping())
            line_.buffer.moveCaret(line_.positionAt(point.x(), textBox(), font()));
        refresh();
        return nullptr;
    }
    case WM_BUTTON1UP: endSpin(); break;
    case WM_CHAR: {
        IKeyboardEvent key(event);
        // Keys spin without the timer, relying on the keyboard's own repeat. A press does not set
        // held_, which is why the release sets it for endSpin(). With Alt down both keys go on to
        // the entry line.
        if (key.isVirtual() && (key.virtualKey() == VK_UP || key.virtualKey() == VK_DOWN) && !key.isAltDown()) {
            long direction = key.virtualKey() == VK_UP ? 1 : -1;
            if (key.isUpTransition()) {
                held_ = direction;  // so that the end is told
                endSpin();
            } else {
                // A held key comes again as repeated presses; fast spin speeds those up too.
                repeats_ = key.isRepeat() ? repeats_ + 1 : 0;
                spin(direction * stepFor(fastSpin_, repeats_));
            }
            return MRFROMLONG(TRUE);
        }
        // The copy is taken before line_ handles the key, since admitsTyped() can judge only the
        // finished text.
        IEditBuffer before = line_.buffer;
        switch (line_.key(key, !takesTyping())) {
        case IEditLine::changed:
            if (!admitsTyped(line_.buffer.text())) {
                line_.buffer = before;  // a key that would leave a text the entry does not hold does nothing
                refresh();
                return MRFROMLONG(TRUE);
            }
            // Set before entryChanged(), so that an override that calls showText() there leaves
            // the mark cleared.
            typedSinceShown_ = true;
            IControl::setText(line_.buffer.text());
            if (entryChanged()) notifyOwner(*this, SPBN_CHANGE);
            [[fallthrough]];
        case IEditLine::used: refresh(); return MRFROMLONG(TRUE);
        case IEditLine::notUsed: break;
        }
        break;
    }
    case WM_SETFOCUS:
        if (event.parameter2().asUnsignedLong()) {
            if (takesTyping()) line_.buffer.selectAll();  // typing replaces the value
        } else {
            // A held spin is ended and typed text settled first, so the owner hears SPBN_ENDSPIN
            // before SPBN_KILLFOCUS.
            endSpin();
            if (typedSinceShown_) entryLeft();
        }
        notifyOwner(*this, event.parameter2().asUnsignedLong() ? SPBN_SETFOCUS : SPBN_KILLFOCUS);
        break;
    default: break;
    }
    return notifyingDefaultProcedure(event);
}
