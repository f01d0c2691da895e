// Push buttons and check boxes: clicks with the mouse and keys, the messages to the owner, and
// how they look.
#include "platform/controls/ipushbutton.hpp"
#include "platform/controls/icheckbox.hpp"
#include "platform/controls/icustombutton.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"
#include "tests/platform/controls/control_fixture.hpp"

namespace {

using Buttons = ControlTest;

// The low word of the first parameter holds the button's id, that of the second the kind of
// control the command came from.
bool isCommand(const wintest::Recorded& m, ULONG id)
{
    return SHORT1FROMMP(m.mp1) == id && SHORT1FROMMP(m.mp2) == CMDSRC_PUSHBUTTON;
}

TEST_F(Buttons, ClickAndKeysSendTheCommandToTheOwner)
{
    auto* button = new IPushButton(77, top.get(), top.get(), IRectangle(20, 20, 100, 50));
    button->setAutoDeleteObject();
    button->setText("OK");
    clickCentre(*button);
    ASSERT_TRUE(wintest::runUntil([&] { return received(WM_COMMAND).size() == 1; }));
    EXPECT_TRUE(isCommand(received(WM_COMMAND)[0], 77));
    EXPECT_TRUE(button->hasFocus());  // a click takes the focus

    // The keys reach the button because the click before gave it the focus. Each wait for the next
    // count keeps the inputs apart, so a missing command is noticed at its own step.
    typeKey(XK_space);
    ASSERT_TRUE(wintest::runUntil([&] { return received(WM_COMMAND).size() == 2; }));
    typeKey(XK_Return);
    ASSERT_TRUE(wintest::runUntil([&] { return received(WM_COMMAND).size() == 3; }));
    EXPECT_TRUE(isCommand(received(WM_COMMAND)[2], 77));
}

TEST_F(Buttons, PressLeavesAndReleaseOutsideSendsNothing)
{
    IPushButton button(78, top.get(), top.get(), IRectangle(20, 20, 100, 50),
                       IPushButton::classDefaultStyle | BS_NOPOINTERFOCUS);
    Display* display = platformDisplay();
    clickAt(button.handle(), IPoint(10, 10));  // one full click first, so the server is in step
    ASSERT_TRUE(wintest::runUntil([&] { return received(WM_COMMAND).size() == 1; }));
    EXPECT_FALSE(button.hasFocus());  // no-pointer-focus
    // Button 1 goes down here and stays down while the pointer moves, until the release further
    // on.
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    ASSERT_TRUE(wintest::runUntil([&] { return button.isHighlighted(); }));
    POINTL outside{200, 150};
    // The point is chosen in the top window's coordinates, outside the button, and mapped to the
    // desktop. X counts rows from the top of the screen, so the height is turned round below: on a
    // screen 768 high, a y of 100 becomes 768 - 1 - 100 = 667.
    WinMapWindowPoints(topHandle, HWND_DESKTOP, &outside, 1);
    XTestFakeMotionEvent(display, DefaultScreen(display), int(outside.x),
                         DisplayHeight(display, DefaultScreen(display)) - 1 - int(outside.y), CurrentTime);
    XFlush(display);
    // The button has to see the pointer leave before the release is sent; otherwise the release
    // could be handled while it is still highlighted.
    ASSERT_TRUE(wintest::runUntil([&] { return !button.isHighlighted(); }));
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    clickAt(button.handle(), IPoint(10, 10));  // a later click still counts, once
    ASSERT_TRUE(wintest::runUntil([&] { return received(WM_COMMAND).size() >= 2; }));
    // The condition is never true, so this just handles events for 200 ms, giving an unwanted
    // third command time to show up. The two expected ones come from the first and the last full
    // click.
    wintest::runUntil([] { return false; }, 200);
    EXPECT_EQ(received(WM_COMMAND).size(), 2u);
}

TEST_F(Buttons, CheckBoxTogglesByClickAndSpaceAndTellsItsOwner)
{
    ICheckBox box(90, top.get(), top.get(), IRectangle(10, 10, 150, 30));
    box.setText("Enable DIVE for screen saver");
    EXPECT_FALSE(box.isSelected());
    clickCentre(box);
    ASSERT_TRUE(wintest::runUntil([&] { return box.isSelected(); }));
    // Space goes to the box because the click gave it the focus, and it turns the selection off
    // again.
    typeKey(XK_space);
    ASSERT_TRUE(wintest::runUntil([&] { return !box.isSelected(); }));
    ASSERT_TRUE(wintest::runUntil([&] { return received(WM_CONTROL).size() == 2; }));
    for (const auto& m : received(WM_CONTROL)) {
        EXPECT_EQ(SHORT1FROMMP(m.mp1), 90);
        EXPECT_EQ(SHORT2FROMMP(m.mp1), BN_CLICKED);
    }
    box.select();  // the program's own change tells nobody
    EXPECT_TRUE(box.isSelected());
    // Gives a wrongly sent notification 100 ms to arrive before the count is checked again.
    wintest::runUntil([] { return false; }, 100);
    EXPECT_EQ(received(WM_CONTROL).size(), 2u);
}

TEST_F(Buttons, MinimumSizesComeFromTextAndFont)
{
    // Neither control is given a rectangle, as the minimum size must follow from text and font and
    // not from the present size.
    IPushButton button(1, top.get(), top.get());
    ICheckBox box(2, top.get(), top.get());
    button.setText("Default");
    box.setText("Enable DIVE for preview window");
    IFont font;
    EXPECT_GT(button.minimumSize().width(), font.textWidth("Default"));
    EXPECT_GT(button.minimumSize().height(), font.maxCharHeight());
    EXPECT_GE(box.minimumSize().width(), font.textWidth("Enable DIVE for preview window") + look::checkBoxSize);
    // The larger font must make a larger minimum at once, so a size remembered from the old font
    // would fail here.
    button.setFont(IFont("WarpSans", 18));
    EXPECT_GT(button.minimumSize().height(), IFont("WarpSans", 18).maxCharHeight());
}

// A button that draws a picture only, as the configuration window's bitmap buttons do.
class PictureHandler : public ICustomButtonDrawHandler {
public:
    // Starts at a point the drawing in this test does not give, so a handler that is not called
    // fails the comparison.
    IPoint drawnAt{-1, -1};
    bool drewPressed = false;

protected:
    // Returns true without painting, here and for the border, which leaves the whole look to
    // drawForeground.
    bool drawBackground(ICustomButtonDrawEvent&) override { return true; }
    bool drawBorder(ICustomButtonDrawEvent&) override { return true; }
    bool drawForeground(ICustomButtonDrawEvent& event) override
    {
        IRectangle r = event.itemRect();
        event.graphicContext().fillRectangle(r, look::dialogBackground);
        // Centres a 16 by 16 picture. For the 24 by 22 button below this gives 12 - 8 = 4 and 11 -
        // 8 = 3, the point the test expects. An odd sum is cut down to a whole number before the 8
        // is taken off.
        drawnAt = IPoint(long((r.left() + r.right()) * 0.5) - 8, long((r.bottom() + r.top()) * 0.5) - 8);
        drewPressed = event.isHighlighted();
        event.graphicContext().fillRectangle(IRectangle(drawnAt, ISize(16, 16)),
                                             event.isHighlighted() ? IColor::red : IColor::blue);
        return true;
    }
};

TEST_F(Buttons, CustomButtonDrawsThroughItsHandler)
{
    ICustomButton button(5, top.get(), top.get(), IRectangle(30, 30, 54, 52));
    PictureHandler handler;
    // The handler is attached first and the button then refreshed, so that it is painted through
    // the handler.
    handler.handleEventsFor(&button);
    button.refresh();
    ASSERT_TRUE(pixels::waitForPixel(button.handle(), IPoint(4, 3), IColor::blue));
    EXPECT_EQ(handler.drawnAt, IPoint(4, 3));
    pixels::Snapshot shot(button.handle());
    // The box around all pixels that differ from the background must be the picture itself, 16
    // each way from (4, 3). A border or emphasis drawn by the button would make it larger.
    EXPECT_EQ(shot.boundsOfOther(look::dialogBackground, IRectangle(0, 0, 24, 22)), IRectangle(4, 3, 20, 19));
    // Held down by the mouse, the pressed picture shows; the state emphasis is the push button's.
    Display* display = platformDisplay();
    // A full click first, waited for by its command, so that the press below starts from a button
    // at rest.
    clickAt(button.handle(), IPoint(12, 11));
    ASSERT_TRUE(wintest::runUntil([&] { return received(WM_COMMAND).size() == 1; }));
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    ASSERT_TRUE(pixels::waitForPixel(button.handle(), IPoint(4, 3), IColor::red));
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    ASSERT_TRUE(pixels::waitForPixel(button.handle(), IPoint(4, 3), IColor::blue));
    // The handler is declared after the button and so destroyed before it; it is detached while
    // both still exist.
    handler.stopHandlingEventsFor(&button);
}

}  // namespace
