// The class library's numeric spin button.
#pragma once
#include <optional>

#include "platform/controls/ispinbutton.hpp"

// The number that spinning `steps` times (negative: down) from value gives in lower..upper.
// Spinning stops at the ends, it does not wrap. A value outside the range (a stored value that
// the range no longer admits) stays as it is until it is spun; its first spin, up or down, goes
// to the nearest end of the range, so one press always brings it back into the range.
long spinNumber(long value, long lower, long upper, long steps);

// The value that a typed text gives in lower..upper: the number held to the range; nothing
// for a text that holds no number yet ("" or "-"). A number too long for a long lies beyond
// the end its sign points to.
std::optional<long> typedNumber(const IString& text, long lower, long upper);

// A spin button over the whole numbers lower..upper (0..100 unless set), showing the value in
// decimal. setValue shows any value, also one outside the range, unchanged.
//
// Unless SPBS_READONLY (the value then changes only by spinning), its entry takes typed digits
// and a leading minus sign where the range goes below 0, and no other text. A typed number
// outside the range counts as the nearest end; when the focus leaves after typing, the entry
// shows the value so taken (an entry left empty shows the value it had).
class INumericSpinButton : public ISpinButton {
public:
    static constexpr ULONG classDefaultStyle =
        WS_VISIBLE | WS_TABSTOP | SPBS_MASTER | SPBS_NUMERICONLY | SPBS_JUSTRIGHT;

    INumericSpinButton(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                       ULONG style = classDefaultStyle);

    // Keeps the current value, even when the new range leaves it outside.
    INumericSpinButton& setRange(long lower, long upper);
    long lowerLimit() const { return lower_; }
    long upperLimit() const { return upper_; }
    INumericSpinButton& setValue(long value);
    long value() const { return value_; }

protected:
    bool spinBy(long steps) override;
    bool admitsTyped(const IString& text) const override;
    bool entryChanged() override;
    void entryLeft() override;

private:
    long lower_ = 0;
    long upper_ = 100;
    long value_ = 0;
};
