// Input from the X server (sent with XTest), focus, and windows of other clients.
#include <gtest/gtest.h>

#include <poll.h>

#include "platform/base/clock.hpp"
#include "platform/window/ihandler.hpp"
#include "platform/window/iwindow.hpp"
#include "tests/support/window_test_util.hpp"

#include <X11/Xlib.h>  // after gtest: Xlib defines None
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using wintest::Recorder;
using wintest::runUntil;
using wintest::ServerGrab;

namespace {

// Sends pointer, key and button input through XTest to windows whose messages Recorder logs.
// recorder() makes such windows, pointTo() puts the pointer over them, and a test then runs the
// message loop until the expected entries are in the log. The windows share that log, so clearing
// it before a step leaves just the messages that follow. The display is borrowed from the platform
// and not closed here.
class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        Recorder::registerClass();
        display = platformDisplay();
        screenHeight = DisplayHeight(display, DefaultScreen(display));
    }
    HWND recorder(HWND parent, LONG x, LONG y, LONG cx, LONG cy)
    {
        return WinCreateWindow(parent, Recorder::className, nullptr, WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, 1, nullptr,
                               nullptr);
    }
    // Moves the X pointer to a point given in the root window's lower-left coordinates.
    void pointTo(int x, int y)
    {
        // X counts rows from the top: on a screen 768 high, y = 0 from below becomes 767. The
        // flush sends the request out, which would otherwise wait in Xlib's buffer.
        XTestFakeMotionEvent(display, DefaultScreen(display), x, screenHeight - 1 - y, CurrentTime);
        XFlush(display);
    }
    // To a point of a window, wherever a window manager put it.
    void pointTo(HWND hwnd, int x, int y)
    {
        POINTL point{x, y};
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &point, 1);
        pointTo(int(point.x), int(point.y));
    }
    Display* display = nullptr;
    int screenHeight = 0;
};

TEST_F(Input, KeysGoToTheFocusWindowAsWmChar)
{
    ServerGrab grab;
    HWND frame = recorder(HWND_DESKTOP, 0, 0, 200, 200);
    HWND child = recorder(frame, 0, 0, 100, 100);
    // X refuses the input focus to a window that is not viewable, and a child is viewable only
    // when its ancestors are, so this wait covers the frame too.
    ASSERT_TRUE(wintest::waitViewable(child));
    Recorder::clear();
    WinSetFocus(HWND_DESKTOP, frame);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), frame);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    EXPECT_EQ(Recorder::messages(frame, WM_ACTIVATE).size(), 1u);
    EXPECT_EQ(Recorder::messages(frame, WM_SETFOCUS).size(), 1u);

    pointTo(10, 10);  // over the child: X reports keys for it, but the focus window gets them
    KeyCode a = XKeysymToKeycode(display, XK_a);
    XTestFakeKeyEvent(display, a, True, CurrentTime);
    XTestFakeKeyEvent(display, a, False, CurrentTime);
    XFlush(display);
    ASSERT_TRUE(runUntil([&] { return Recorder::messages(frame, WM_CHAR).size() == 2; }));
    auto keys = Recorder::messages(frame, WM_CHAR);
    // mp1 holds the flags in its low half and the X key code in its top byte; mp2 holds the
    // character in its low half.
    USHORT pressFlags = SHORT1FROMMP(keys[0].mp1);
    EXPECT_TRUE(pressFlags & KC_CHAR);
    EXPECT_TRUE(pressFlags & KC_SCANCODE);
    EXPECT_FALSE(pressFlags & KC_KEYUP);
    EXPECT_EQ(SHORT1FROMMP(keys[0].mp2), 'a');
    EXPECT_EQ(CHAR4FROMMP(keys[0].mp1), a);
    EXPECT_TRUE(SHORT1FROMMP(keys[1].mp1) & KC_KEYUP);
    EXPECT_TRUE(Recorder::messages(child, WM_CHAR).empty());
    // Focus within the same frame is no deactivation.
    WinSetFocus(HWND_DESKTOP, child);
    EXPECT_EQ(Recorder::messages(frame, WM_ACTIVATE).size(), 1u);
}

struct ButtonCase {
    unsigned int xButton;
    ULONG down, up, click;
};

TEST_F(Input, AFocusEventThatALaterFocusChangeOvertookChangesNothing)
{
    ServerGrab grab;
    HWND first = recorder(HWND_DESKTOP, 0, 0, 100, 100);
    HWND second = recorder(HWND_DESKTOP, 200, 0, 100, 100);
    ASSERT_TRUE(wintest::waitViewable(first));
    ASSERT_TRUE(wintest::waitViewable(second));
    // The first window's FocusIn comes in after the second window took the focus.
    WinSetFocus(HWND_DESKTOP, first);
    // WinSetFocus has already logged its own messages when the log is cleared next, so entries
    // that appear later stem from processing the delayed focus events.
    WinSetFocus(HWND_DESKTOP, second);
    Recorder::clear();
    // Waits until the server has handled both requests; False keeps the events they caused in the
    // queue for the loop.
    XSync(display, False);
    runUntil([] { return false; }, 300);  // the focus events are processed
    EXPECT_TRUE(Recorder::messages(first, WM_SETFOCUS).empty());
    EXPECT_TRUE(Recorder::messages(second, WM_SETFOCUS).empty()) << "the second window never lost the focus";
    EXPECT_TRUE(Recorder::messages(second, WM_ACTIVATE).empty());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
    WinDestroyWindow(first);
    WinDestroyWindow(second);
}

TEST_F(Input, ButtonsArriveWithTheirPositionFromTheLowerLeft)
{
    ServerGrab grab;
    HWND frame = recorder(HWND_DESKTOP, 50, 300, 200, 100);
    HWND child = recorder(frame, 10, 20, 30, 40);
    ASSERT_TRUE(wintest::waitViewable(child));
    // X numbers the buttons left 1, middle 2, right 3, while here the right one is button 2 and
    // the middle one button 3, so 3 pairs with BUTTON2 and 2 with BUTTON3.
    const ButtonCase cases[] = {{1, WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK},
                                {3, WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2CLICK},
                                {2, WM_BUTTON3DOWN, WM_BUTTON3UP, WM_BUTTON3CLICK}};
    pointTo(child, 5, 7);
    for (const ButtonCase& c : cases) {
        Recorder::clear();
        XTestFakeButtonEvent(display, c.xButton, True, CurrentTime);
        XTestFakeButtonEvent(display, c.xButton, False, CurrentTime);
        XFlush(display);
        ASSERT_TRUE(runUntil([&] { return !Recorder::messages(child, c.click).empty(); })) << c.xButton;
        std::vector<ULONG> order;
        for (const auto& r : Recorder::messages())
            if (r.hwnd == child && r.msg != WM_MOUSEMOVE && r.msg != WM_PAINT) order.push_back(r.msg);
        EXPECT_EQ(order, (std::vector<ULONG>{c.down, c.up, c.click})) << c.xButton;
        MPARAM position = Recorder::messages(child, c.down)[0].mp1;
        EXPECT_EQ(SHORT1FROMMP(position), 5);
        EXPECT_EQ(SHORT2FROMMP(position), 7);
    }
    pointTo(child, 6, 9);
    // Several moves may be logged on the way, so the last one counts; packing both numbers
    // compares x and y at once.
    ASSERT_TRUE(runUntil([&] {
        auto moves = Recorder::messages(child, WM_MOUSEMOVE);
        return !moves.empty() && LONGFROMMP(moves.back().mp1) == LONGFROMMP(MPFROM2SHORT(6, 9));
    }));
}

TEST_F(Input, TheWheelScrollsTheWindowUnderThePointerALineANotch)
{
    ServerGrab grab;
    HWND window = recorder(HWND_DESKTOP, 50, 300, 200, 100);
    ASSERT_TRUE(wintest::waitViewable(window));
    pointTo(window, 10, 10);
    // X reports a notch of the wheel as a press and a release of button 4 (up) or 5 (down).
    for (auto [xButton, request] : {std::pair{4, SB_LINEUP}, {5, SB_LINEDOWN}}) {
        Recorder::clear();
        XTestFakeButtonEvent(display, xButton, True, CurrentTime);
        XTestFakeButtonEvent(display, xButton, False, CurrentTime);
        XFlush(display);
        ASSERT_TRUE(runUntil([&] { return !Recorder::messages(window, WM_VSCROLL).empty(); })) << xButton;
        auto scrolls = Recorder::messages(window, WM_VSCROLL);
        EXPECT_EQ(scrolls.size(), 1u) << "the release adds nothing";
        EXPECT_EQ(SHORT2FROMMP(scrolls[0].mp2), request);
        EXPECT_TRUE(Recorder::messages(window, WM_BUTTON1DOWN).empty());
    }
}

// A window of another client, on a connection of its own to the window system's server ($DISPLAY
// may name a private screen that a test started after the window system had opened its connection).
class ForeignClient {
public:
    ForeignClient() : display_(XOpenDisplay(DisplayString(platformDisplay())))
    {
        // No events are selected for this window. An event sent with an empty mask goes to the
        // client that created the window, which is how those in the tests below reach this
        // connection.
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    // The window goes before the connection, and the window system's record of it with it: the
    // next client may be given the same window id.
    ~ForeignClient()
    {
        // Destroying the window twice would raise an X error, which by default ends the process;
        // gone_ prevents that.
        if (!gone_) destroyWindow();
        runUntil([&] { return !WinIsWindow(0, window_); });
        XCloseDisplay(display_);
    }
    HWND window() const { return window_; }
    void destroyWindow()
    {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
        gone_ = true;
    }
    // The next event of the given type that reaches this client.
    bool next(int type, XEvent* event)
    {
        std::uint64_t deadline = timerCount() + std::uint64_t(wintest::generousMs) * 1000;
        while (timerCount() < deadline) {
            // Xlib's own queue is emptied before waiting, since events already read from the
            // socket would not wake poll(). Events of other types are dropped, so callers ask for
            // events in the order in which they arrive. The 50 ms limit on poll() lets the
            // deadline be checked again.
            while (XPending(display_)) {
                XNextEvent(display_, event);
                if (event->type == type) return true;
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, 50);
        }
        return false;
    }

private:
    Display* display_;
    ::Window window_;
    bool gone_ = false;
};

TEST_F(Input, MessagesToAForeignWindowArriveThereAsXEvents)
{
    ForeignClient host;
    EXPECT_TRUE(platformIsForeignWindow(host.window()));
    KeyCode q = XKeysymToKeycode(display, XK_q);
    XEvent event;

    WinSendMsg(host.window(), WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_SCANCODE, 1, q), MPFROM2SHORT('q', 0));
    ASSERT_TRUE(host.next(KeyPress, &event));
    EXPECT_EQ(event.xkey.keycode, q);
    EXPECT_EQ(event.xkey.window, host.window());

    WinSendMsg(host.window(), WM_BUTTON2DOWN, MPFROM2SHORT(5, 7), MPFROM2SHORT(0, 0));
    ASSERT_TRUE(host.next(ButtonPress, &event));
    EXPECT_EQ(event.xbutton.button, 3u);  // the right button
    EXPECT_EQ(event.xbutton.x, 5);
    // The position 7 from below in a window 100 high is row 100 - 1 - 7 = 92 in X.
    EXPECT_EQ(event.xbutton.y, 100 - 1 - 7);

    WinPostMsg(host.window(), WM_MOUSEMOVE, MPFROM2SHORT(1, 2), MPFROM2SHORT(0, 0));
    runUntil([] { return false; }, 100);  // posted: delivered from the loop
    ASSERT_TRUE(host.next(MotionNotify, &event));
    EXPECT_EQ(event.xmotion.y, 100 - 1 - 2);

    // This message has no X event of its own: it travels as a ClientMessage with the message
    // number first and mp1 second.
    WinSendMsg(host.window(), WM_USER + 5, MPFROMLONG(11), MPFROMLONG(12));
    ASSERT_TRUE(host.next(ClientMessage, &event));
    EXPECT_EQ(event.xclient.data.l[0], long(WM_USER + 5));
    EXPECT_EQ(event.xclient.data.l[1], 11);
}

class DestroyWatcher : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override
    {
        destroyed += event.eventId() == WM_DESTROY;
        return false;
    }
    int destroyed = 0;
};

TEST_F(Input, AForeignParentsDestructionTakesOurWindowsWithIt)
{
    ForeignClient host;
    // Allocated with new and set to delete itself, so the wrapper goes with its window and the
    // test must not delete it. Afterwards the pointer may be passed to isLive() but not
    // dereferenced.
    auto* wrapper = new IWindow(host.window());
    wrapper->setAutoDeleteObject();
    DestroyWatcher watcher;
    watcher.handleEventsFor(wrapper);
    HWND inside = recorder(host.window(), 10, 20, 30, 40);
    auto* insideObject = new IWindow(inside);
    insideObject->setAutoDeleteObject();
    ASSERT_TRUE(wintest::waitViewable(inside));
    XWindowAttributes attributes;
    XGetWindowAttributes(display, inside, &attributes);
    // X places the top edge, measured from the parent's top: parent height 100, less the distance
    // 20 from below, less the height 40, gives 40.
    EXPECT_EQ(attributes.y, 100 - 20 - 40);
    EXPECT_EQ(wrapper->size(), ISize(200, 100));

    // The server destroys the inner window along with its parent, and the loop has to run before
    // the notices of that take effect here.
    host.destroyWindow();
    ASSERT_TRUE(runUntil([&] { return !IWindow::isLive(wrapper); }));
    EXPECT_EQ(watcher.destroyed, 1);
    EXPECT_FALSE(IWindow::isLive(insideObject));
    EXPECT_FALSE(WinIsWindow(0, inside));
    EXPECT_EQ(Recorder::messages(inside, WM_DESTROY).size(), 1u);
}

}  // namespace
