/*
 * Keeps a number and its range, and shows the number through the base class's entry field.
 * Spinning goes through spinNumber, which holds it in the range; setValue and typing store it
 * unchecked.
 */
#include "platform/controls/inumericspinbutton.hpp"

#include <algorithm>

#include "platform/controls/control_factory.hpp"
#include "platform/controls/iselecthandler.hpp"

long spinNumber(long value, long lower, long upper, long steps)
{
    if (upper < lower) std::swap(lower, upper);
    if (value < lower) return lower;
    if (value > upper) return upper;
    // Without overflow: the distance to each end fits in a long only as an unsigned difference.
    if (steps > 0) return (unsigned long)(upper - value) <= (unsigned long)steps ? upper : value + steps;
    // Casting before negating gives the size of even the lowest long. From 3 in 0..100, -5 steps
    // meet a distance of 3 and give 0.
    if (steps < 0) return (unsigned long)(value - lower) <= -(unsigned long)steps ? lower : value + steps;
    return value;
}

INumericSpinButton::INumericSpinButton(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
    : ISpinButton(style)
{
    createControl(id, IString("0"), style, parent, owner, rect);
    showText(IString(value_));
}

INumericSpinButton& INumericSpinButton::setRange(long lower, long upper)
{
    lower_ = std::min(lower, upper);
    upper_ = std::max(lower, upper);
    return *this;
}

INumericSpinButton& INumericSpinButton::setValue(long value)
{
    value_ = value;
    showText(IString(value_));
    return *this;
}

bool INumericSpinButton::spinBy(long steps)
{
    long spun = spinNumber(value_, lower_, upper_, steps);
    // False tells the caller that nothing moved, as at an end of the range.
    if (spun == value_) return false;
    setValue(spun);
    return true;
}

// Does not go through setValue, which would rewrite the text being typed.
void INumericSpinButton::entryChanged() { value_ = entryText().asInt(); }

[[maybe_unused]] static const bool registeredForTemplates =
    registerTemplateControl<INumericSpinButton>("WC_SPINBUTTON");
