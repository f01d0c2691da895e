/*
 * Works out a whole number held to a range, from spin steps or from typed text, and keeps it as
 * the control's value. Spinning rewrites the entry at once through setValue. Typing passes the
 * admitsTyped test for its characters, then entryChanged takes the number without touching the
 * text, and entryLeft finally shows the value taken.
 */
#include "platform/controls/inumericspinbutton.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/controls/control_factory.hpp"
#include "platform/controls/iselecthandler.hpp"

long spinNumber(long value, long lower, long upper, long steps)
{
    if (upper < lower) std::swap(lower, upper);
    if (value < lower) return lower;
    if (value > upper) return upper;
    // Without overflow: the distance to each end fits in a long only as an unsigned difference.
    if (steps > 0) return (unsigned long)(upper - value) <= (unsigned long)steps ? upper : value + steps;
    // Negating after the conversion to unsigned also works for the lowest long, which has no
    // positive counterpart. From 3 with lower 0, -5 steps give 0, since 3 <= 5.
    if (steps < 0) return (unsigned long)(value - lower) <= -(unsigned long)steps ? lower : value + steps;
    return value;
}

std::optional<long> typedNumber(const IString& text, long lower, long upper)
{
    if (upper < lower) std::swap(lower, upper);
    std::string_view digits = text.view();
    bool negative = !digits.empty() && digits.front() == '-';
    if (digits.size() == (negative ? 1u : 0u)) return std::nullopt;
    long number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc::result_out_of_range) return negative ? lower : upper;
    // Refuses text with anything left after the number, such as "12a".
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return std::clamp(number, lower, upper);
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
    if (spun == value_) return false;
    setValue(spun);
    return true;
}

bool INumericSpinButton::admitsTyped(const IString& text) const
{
    std::string_view digits = text.view();
    if (!digits.empty() && digits.front() == '-') {
        if (lower_ >= 0) return false;
        digits.remove_prefix(1);
    }
    // An empty rest passes, so the entry can be cleared or hold just "-" while typing goes on.
    return std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
}

bool INumericSpinButton::entryChanged()
{
    std::optional<long> typed = typedNumber(entryText(), lower_, upper_);
    if (!typed || *typed == value_) return false;
    // The entry keeps its text: in 10..100, the "5" of "50" already counts as 10, and showing that
    // would disturb the typing.
    value_ = *typed;
    return true;
}

void INumericSpinButton::entryLeft() { showText(IString(value_)); }

[[maybe_unused]] static const bool registeredForTemplates =
    registerTemplateControl<INumericSpinButton>("WC_SPINBUTTON");
