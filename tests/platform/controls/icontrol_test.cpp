// Keyboard focus: Tab and Shift+Tab through the tab stops in creation order, arrows within a group,
// hidden and disabled controls skipped; the mouse messages that a disabled control drops.
#include "platform/controls/icheckbox.hpp"
#include "platform/controls/ipushbutton.hpp"
#include "platform/controls/istatictext.hpp"
#include "tests/platform/controls/control_fixture.hpp"

namespace {

using Focus = ControlTest;
using Mouse = ControlTest;

TEST_F(Focus, TabMovesThroughTabStopsInOrderAndArrowsWithinAGroup)
{
    IPushButton first(1, top.get(), top.get(), IRectangle(0, 150, 60, 180), WS_VISIBLE | WS_TABSTOP | WS_GROUP);
    IStaticText label(2, top.get(), top.get(), IRectangle(70, 150, 120, 180));  // no tab stop
    ICheckBox a(3, top.get(), top.get(), IRectangle(0, 100, 90, 120), WS_VISIBLE | WS_TABSTOP | WS_GROUP);
    ICheckBox b(4, top.get(), top.get(), IRectangle(0, 80, 90, 100), WS_VISIBLE);
    ICheckBox hidden(5, top.get(), top.get(), IRectangle(0, 60, 90, 80), WS_TABSTOP);
    IPushButton last(6, top.get(), top.get(), IRectangle(0, 0, 60, 30), WS_VISIBLE | WS_TABSTOP | WS_GROUP);
    IPushButton disabled(7, top.get(), top.get(), IRectangle(70, 0, 130, 30), WS_VISIBLE | WS_TABSTOP);
    disabled.disable();

    first.setFocus();
    auto focusAfter = [&](KeySym key, bool shift, IControl& expected) {
        typeKey(key, shift);
        return wintest::runUntil([&] { return expected.hasFocus(); });
    };
    EXPECT_TRUE(focusAfter(XK_Tab, false, a));
    EXPECT_TRUE(focusAfter(XK_Down, false, b));     // b is in a's group, though not a tab stop
    EXPECT_TRUE(focusAfter(XK_Down, false, a));     // the group wraps around; hidden is skipped
    EXPECT_TRUE(focusAfter(XK_Tab, false, last));   // hidden skipped
    EXPECT_TRUE(focusAfter(XK_Tab, false, first));  // disabled skipped, round to the start
    EXPECT_TRUE(focusAfter(XK_Tab, true, last));    // Shift+Tab goes back
    EXPECT_TRUE(focusAfter(XK_Tab, true, a));
}

TEST_F(Focus, ControlsInAWindowAreListedInFocusOrder)
{
    IPushButton one(1, top.get(), top.get(), IRectangle(0, 0, 10, 10));
    IPushButton two(2, top.get(), top.get(), IRectangle(10, 0, 20, 10));
    EXPECT_EQ(IControl::controlsIn(topHandle), (std::vector<IControl*>{&one, &two}));
    EXPECT_TRUE(IControl::controlsIn(one.handle()).empty());
    EXPECT_FALSE(IControl::moveFocus(one.handle(), IControl::nextTabStop));  // no tab stops at all
}

// Every mouse button's messages: an enabled control passes those it does not use to its owner,
// a disabled one drops them all.
TEST_F(Mouse, ADisabledControlDropsTheMessagesOfEveryMouseButton)
{
    IStaticText label(2, top.get(), top.get(), IRectangle(0, 0, 50, 20));
    const ULONG buttons[] = {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK, WM_BUTTON1DBLCLK,
                             WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2CLICK, WM_BUTTON2DBLCLK,
                             WM_BUTTON3DOWN, WM_BUTTON3UP, WM_BUTTON3CLICK, WM_BUTTON3DBLCLK};
    for (bool enabled : {true, false}) {
        label.enable(enabled);
        for (ULONG msg : buttons) {
            wintest::Recorder::clear();
            WinSendMsg(label.handle(), msg, MPFROM2SHORT(1, 1), nullptr);
            EXPECT_EQ(received(msg).size(), enabled ? 1u : 0u)
                << std::hex << msg << (enabled ? " enabled" : " disabled");
        }
    }
}

}  // namespace
