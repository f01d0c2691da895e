// Numeric spin buttons: spinning in a range, and the control on the virtual X server.
#include <gtest/gtest.h>

#include <climits>

#include "platform/controls/inumericspinbutton.hpp"
#include "platform/graphics/look.hpp"
#include "tests/platform/controls/control_fixture.hpp"

namespace {

TEST(SpinNumber, StopsAtTheEndsAndBringsOutsideValuesIn)
{
    struct Case {
        long value, lower, upper, steps, spun;
    };
    // Steps stop at an end: 298 plus 10 gives 300. A value outside is brought to the nearest end
    // without being stepped further, so 1000 by -1 gives 300 and not 299, and 0 by 1 gives 5 and
    // not 6. Limits in the wrong order, 12 and 1, work as 1 to 12. In the last two cases adding
    // the steps to the value first would overflow a long.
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

constexpr ULONG settingsStyle = WS_VISIBLE | WS_TABSTOP | SPBS_MASTER | SPBS_READONLY | SPBS_JUSTRIGHT | SPBS_FASTSPIN;

TEST_F(SpinButton, KeysAndArrowsSpinInsideTheRangeFromAValueShownAsStored)
{
    auto* spin = new INumericSpinButton(36, top.get(), top.get(), IRectangle(20, 20, 120, 44), settingsStyle);
    spin->setAutoDeleteObject();
    spin->setLimit(5);
    spin->setRange(5, 7);
    // Outside 5 to 7 on purpose: setValue keeps the value as given, and the range takes effect
    // when the user spins.
    spin->setValue(1000);
    EXPECT_EQ(spin->value(), 1000);
    EXPECT_EQ(spin->text(), "1000");
    // Right-justified: the digits end near the field's right edge, far from its left.
    ASSERT_TRUE(wintest::runUntil([&] {
        pixels::Snapshot shot(spin->handle());
        // Looks at the entry area alone, leaving out the 16 units at the right for the arrows and
        // the edges around. In a control 100 wide the digits must then start beyond 30 and reach
        // beyond 72.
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
    // The keys arrive one by one, so this waits until enough notifications have come in before the
    // final value is read.
    ASSERT_TRUE(wintest::runUntil([&] { return received(WM_CONTROL).size() >= 10; }));
    EXPECT_EQ(spin->value(), 5);
    EXPECT_EQ(spin->text(), "5");
    long changes = 0;
    // Counts the changes among all notifications. The Up at 7 and the last Down at 5 leave the
    // value alone and must not add to them.
    for (const auto& m : received(WM_CONTROL)) changes += SHORT2FROMMP(m.mp1) == SPBN_CHANGE;
    EXPECT_EQ(changes, 3);  // 1000 -> 7 -> 6 -> 5

    clickAt(spin->handle(), spin->upArrowRect().center());
    ASSERT_TRUE(wintest::runUntil([&] { return spin->value() == 6; }));
    // Typing into the read-only entry changes nothing.
    typeKey(XK_9);
    // This click comes after the 9 in the event queue, so once the value is 5 the key has been
    // dealt with too. No separate wait for something that must not happen is needed.
    clickAt(spin->handle(), spin->downArrowRect().center());
    ASSERT_TRUE(wintest::runUntil([&] { return spin->value() == 5; }));
    EXPECT_EQ(spin->text(), "5");
}

TEST_F(SpinButton, MinimumSizeHoldsTheLimitsDigitsAndTheArrows)
{
    INumericSpinButton spin(25, top.get(), top.get(), IRectangle(), settingsStyle);
    spin.setLimit(3);
    ISize small = spin.minimumSize();
    spin.setLimit(5);
    ISize large = spin.minimumSize();
    // Taking the difference cancels the arrows, edges and margins, leaving the two extra digits
    // between a limit of 3 and one of 5.
    EXPECT_EQ(large.width() - small.width(), 2 * spin.font().avgCharWidth());
    EXPECT_GE(small.height(), spin.font().maxCharHeight() + 2 * look::edgeWidth);
}

}  // namespace
