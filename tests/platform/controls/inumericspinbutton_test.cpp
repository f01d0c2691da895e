// Numeric spin buttons: spinning in a range, and the control on the virtual X server.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "platform/controls/ientryfield.hpp"
#include "platform/controls/inumericspinbutton.hpp"
#include "platform/graphics/look.hpp"
#include "tests/platform/controls/control_fixture.hpp"

namespace {

// A value outside the range is brought to its nearest end and the step is then not applied as
// well: 1000 in 5..300 by -1 gives 300, not 299, and 0 by 1 gives 5, not 6.
TEST(SpinNumber, StopsAtTheEndsAndBringsOutsideValuesIn)
{
    struct Case {
        long value, lower, upper, steps, spun;
    };
    // Limits given in reverse still mean the range between them, so 3 in 12..1 by 1 is 4. The last
    // two rows step past the ends of long itself: adding 5 to LONG_MAX - 1 would overflow, so the
    // limit has to be checked before the sum is made.
    const Case cases[] = {
        {15, 5, 300, 1, 16},
        {15, 5, 300, -1, 14},
        {300, 5, 300, 1, 300},
        {5, 5, 300, -1, 5},
        {298, 5, 300, 10, 300},
        {7, 5, 300, -10, 5},
        {1000, 5, 300, 1, 300},
        {1000, 5, 300, -1, 300},
        {0, 5, 300, 1, 5},
        {0, 5, 300, -1, 5},
        {4, 1, 12, 0, 4},
        {3, 12, 1, 1, 4},
        {LONG_MAX - 1, 0, LONG_MAX, 5, LONG_MAX},
        {LONG_MIN + 1, LONG_MIN, 0, -5, LONG_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spinNumber(c.value, c.lower, c.upper, c.steps), c.spun)
            << c.value << " in " << c.lower << ".." << c.upper << " by " << c.steps;
}

}  // namespace

namespace {

using SpinButton = ControlTest;

// The typing test takes SPBS_READONLY out of this style and keeps the rest, so both kinds of field
// are tested with otherwise equal styles.
constexpr ULONG settingsStyle = WS_VISIBLE | WS_TABSTOP | SPBS_MASTER | SPBS_READONLY | SPBS_JUSTRIGHT | SPBS_FASTSPIN;

TEST_F(SpinButton, KeysAndArrowsSpinInsideTheRangeFromAValueShownAsStored)
{
    auto* spin = new INumericSpinButton(36, top.get(), top.get(), IRectangle(20, 20, 120, 44), settingsStyle);
    spin->setAutoDeleteObject();
    spin->setLimit(5);
    spin->setRange(5, 7);
    // Storing does not hold a value to the range: 1000 stays although the range is 5..7, and only
    // the first spin brings it in.
    spin->setValue(1000);
    EXPECT_EQ(spin->value(), 1000);
    EXPECT_EQ(spin->text(), "1000");
    // Right-justified: the digits end near the field's right edge, far from its left.
    ASSERT_TRUE(wintest::runUntil([&] {
        pixels::Snapshot shot(spin->handle());
        // The control is 100 pixels wide (20 to 120). The search covers x from 4 to 80, and the
        // digits must begin right of 30 and end right of 72. An empty result means that nothing is
        // painted yet, so the wait goes on.
        IRectangle ink = shot.boundsOfOther(look::entryBackground, IRectangle(4, 4, 100 - 16 - 4, 20));
        return !ink.isEmpty() && ink.maxX() > 100 - 16 - 12 && ink.minX() > 30;
    }));

    spin->setFocus();
    typeKey(XK_Down);  // from outside the range: to its nearest end
    ASSERT_TRUE(wintest::runUntil([&] { return spin->value() == 7; }));
    typeKey(XK_Up);  // the end holds
    typeKey(XK_Down);
    typeKey(XK_Down);
    typeKey(XK_Down);
    // The value is already 5 after the fourth of the five keys, so waiting for it would not cover
    // the last Down. The notices are counted instead.
    ASSERT_TRUE(wintest::runUntil([&] { return received(WM_CONTROL).size() >= 10; }));
    EXPECT_EQ(spin->value(), 5);
    EXPECT_EQ(spin->text(), "5");
    long changes = 0;
    // The notification code is the high half of the first parameter. Up at 7 and the last Down at
    // 5 leave the value alone and must not count as changes.
    for (const auto& m : received(WM_CONTROL)) changes += SHORT2FROMMP(m.mp1) == SPBN_CHANGE;
    EXPECT_EQ(changes, 3);  // 1000 -> 7 -> 6 -> 5

    clickAt(spin->handle(), spin->upArrowRect().center());
    ASSERT_TRUE(wintest::runUntil([&] { return spin->value() == 6; }));
    // Typing into the read-only entry changes nothing.
    typeKey(XK_9);
    // This click comes after the 9, so the 9 has been handled once the value is 5. Had it been
    // taken, the value would have been held to 7 and the click would have led to 6.
    clickAt(spin->handle(), spin->downArrowRect().center());
    ASSERT_TRUE(wintest::runUntil([&] { return spin->value() == 5; }));
    EXPECT_EQ(spin->text(), "5");
}

TEST(TypedNumber, IsTheNumberHeldToTheRange)
{
    const struct {
        const char* text;
        long lower, upper;
        // Empty where the text is no number, which differs from 0: an empty text, a lone minus
        // sign and "1x" all give nothing. Twenty digits are too many for a long, yet still count
        // as a number beyond the end on their side.
        std::optional<long> value;
    } cases[] = {
        {"30", 5, 300, 30},
        {"2", 5, 300, 5},
        {"500", 5, 300, 300},
        {"007", 0, 10, 7},
        {"", 5, 300, {}},
        {"-", -10, 10, {}},
        {"-20", -10, 10, -10},
        {"-5", -10, 10, -5},
        {"1x", 0, 10, {}},
        {"99999999999999999999", 0, 10, 10},
        {"-99999999999999999999", -5, 0, -5},
        {"4", 12, 1, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedNumber(c.text, c.lower, c.upper), c.value) << c.text << " in " << c.lower << ".." << c.upper;
}

// Typing into a field that is not read-only.
TEST_F(SpinButton, TypedDigitsSetTheValueInsideTheLimits)
{
    // The value follows every key, held to the range, while the text stays as typed. For "500"
    // from 15 the value goes to 5, 50 and 300, three changes; for "4", "40" and back to "4" it
    // goes to 5, 40 and 5. A lone minus sign changes nothing.
    const struct {
        const char* what;
        long lower, upper, start;
        std::vector<KeySym> keys;
        const char* shown;  // while the field has the focus
        long value;
        long changes;      // SPBN_CHANGE notices
        const char* left;  // shown once the focus has moved on
    } cases[] = {
        {"digits replace the value", 5, 300, 15, {XK_3, XK_0}, "30", 30, 2, "30"},
        {"above the limit", 5, 300, 15, {XK_5, XK_0, XK_0}, "500", 300, 3, "300"},
        {"below the limit", 5, 300, 15, {XK_2}, "2", 5, 1, "5"},
        {"backspace edits", 5, 300, 15, {XK_4, XK_0, XK_BackSpace}, "4", 5, 3, "5"},
        {"other characters", 5, 300, 15, {XK_x, XK_minus, XK_space}, "15", 15, 0, "15"},
        {"emptied", 5, 300, 15, {XK_BackSpace}, "", 15, 0, "15"},
        {"the text limit", 5, 300, 15, {XK_1, XK_2, XK_3, XK_4}, "123", 123, 3, "123"},
        {"arrows go on from it", 5, 300, 15, {XK_3, XK_0, XK_Up}, "31", 31, 3, "31"},
        {"a minus sign", -10, 10, 0, {XK_minus, XK_5}, "-5", -5, 1, "-5"},
        {"a minus sign put in front", -10, 10, 0, {XK_5, XK_Home, XK_minus}, "-5", -5, 2, "-5"},
        {"a minus sign elsewhere", -10, 10, 0, {XK_5, XK_minus}, "5", 5, 1, "5"},
        {"a minus sign alone", -10, 10, 3, {XK_minus, XK_minus}, "-", 3, 0, "3"},
        {"a negative number below the limit", -10, 10, 0, {XK_minus, XK_2, XK_0}, "-20", -10, 2, "-10"},
        {"a stored value outside, not typed", 5, 7, 1000, {XK_Right}, "1000", 1000, 0, "1000"},
    };
    // F2, which the field passes on to its owner, marks where the typed keys have been processed.
    auto f2Presses = [&] {
        long n = 0;
        // A key sends WM_CHAR for its press and for its release; the flags in the first parameter
        // tell them apart, and only the press counts.
        for (const auto& m : received(WM_CHAR))
            n += SHORT2FROMMP(m.mp2) == VK_F1 + 1 && !(SHORT1FROMMP(m.mp1) & KC_KEYUP);
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        INumericSpinButton spin(36, top.get(), top.get(), IRectangle(20, 20, 120, 44), settingsStyle & ~SPBS_READONLY);
        // The limit bounds what is typed, not what is stored: the fourth digit of "1234" is
        // refused, but the last row still shows 1000.
        spin.setLimit(3);
        spin.setRange(c.lower, c.upper);
        spin.setValue(c.start);
        IEntryField next(37, top.get(), top.get(), IRectangle(20, 60, 120, 84));
        spin.setFocus();
        ASSERT_TRUE(wintest::runUntil([&] { return spin.hasFocus(); }));
        // Clearing after the focus has arrived keeps the notices of the setup out of the count of
        // changes.
        wintest::Recorder::clear();
        for (KeySym key : c.keys) typeKey(key);
        typeKey(XK_F2);
        ASSERT_TRUE(wintest::runUntil([&] { return f2Presses() > 0; }));
        EXPECT_EQ(spin.text().str(), c.shown);
        EXPECT_EQ(spin.value(), c.value);
        long changes = 0;
        // The second field has the same owner, so the sender's id is compared too.
        for (const auto& m : received(WM_CONTROL))
            changes += SHORT1FROMMP(m.mp1) == 36 && SHORT2FROMMP(m.mp1) == SPBN_CHANGE;
        EXPECT_EQ(changes, c.changes);
        // Leaving the field rewrites its text from the value, "500" becoming "300"; the value
        // itself must not move.
        typeKey(XK_Tab);
        ASSERT_TRUE(wintest::runUntil([&] { return next.hasFocus(); }));
        EXPECT_EQ(spin.text().str(), c.left);
        EXPECT_EQ(spin.value(), c.value);
    }
}

TEST_F(SpinButton, MinimumSizeHoldsTheLimitsDigitsAndTheArrows)
{
    INumericSpinButton spin(25, top.get(), top.get(), IRectangle(), settingsStyle);
    spin.setLimit(3);
    ISize small = spin.minimumSize();
    spin.setLimit(5);
    ISize large = spin.minimumSize();
    // Comparing two limits cancels the edges and arrows, which are the same in both sizes: two
    // more digits add two average character widths.
    EXPECT_EQ(large.width() - small.width(), 2 * spin.font().avgCharWidth());
    EXPECT_GE(small.height(), spin.font().maxCharHeight() + 2 * look::edgeWidth);
}

}  // namespace
