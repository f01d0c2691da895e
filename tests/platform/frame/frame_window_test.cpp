// Frame windows: layout of the frame controls and extensions, stored positions, modal loops,
// close processing and activation.
#include "tests/platform/frame/frame_fixture.hpp"

#include "platform/frame/frame_x11.hpp"
#include "platform/frame/iframehandler.hpp"
#include "platform/frame/system_menu.hpp"
#include "platform/frame/window_pos.hpp"
#include "platform/profile/prf.hpp"
#include "platform/window/itimer.hpp"

using namespace frametest;

namespace {

// The expected geometry in these tests is built from this number, so a change of the title bar
// height has to be made here too.
constexpr long titleBar = 23;  // WinQuerySysValue(SV_CYTITLEBAR) of the layer

TEST(FrameRect, AddsBorderTitleBarAndExtensionsExactly)
{
    // The origin is at the lower left, so a title bar or a row above the client raises only the
    // top edge, while a border moves all four.
    struct Case {
        ULONG flags;
        std::vector<FrameExtensionSpec> extensions;
        IRectangle expected;  // around a client of (10, 20)-(250, 176)
    };
    // Worked through for the last case: the dialog border takes 4 on each side, so 10 becomes 6
    // and 250 becomes 254. The top is 176 + 4 + 23 = 203, and the rows add 30 + 1 for the thin
    // line, 12 + 2 for the thick one and 5 + 0 without a line, which makes 253. The system menu
    // and minimize button add nothing, as they sit in the title row.
    const Case cases[] = {
        {0, {}, IRectangle(10, 20, 250, 176)},
        {FCF_BORDER, {}, IRectangle(9, 19, 251, 177)},
        {FCF_DLGBORDER, {}, IRectangle(6, 16, 254, 180)},
        {FCF_TITLEBAR, {}, IRectangle(10, 20, 250, 176 + titleBar)},
        {decorated, {}, IRectangle(6, 16, 254, 180 + titleBar)},
        // Left of the title bar takes no height; above the client adds its height and its line.
        {decorated,
         {{FrameExtensionPlace::leftOfTitleBar, 45, FrameSeparator::thinLine}},
         IRectangle(6, 16, 254, 180 + titleBar)},
        {decorated,
         {{FrameExtensionPlace::aboveClient, 30, FrameSeparator::thinLine},
          {FrameExtensionPlace::aboveClient, 12, FrameSeparator::thickLine},
          {FrameExtensionPlace::aboveClient, 5, FrameSeparator::none}},
         IRectangle(6, 16, 254, 180 + titleBar + 31 + 14 + 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameRectAround(IRectangle(10, 20, 250, 176), c.flags, c.extensions), c.expected) << c.flags;
}

TEST(FrameRect, TheLayoutPutsTheClientWhereFrameRectForSays)
{
    std::vector<FrameExtensionSpec> extensions{{FrameExtensionPlace::leftOfTitleBar, 45, FrameSeparator::thinLine},
                                               {FrameExtensionPlace::aboveClient, 30, FrameSeparator::thinLine}};
    // This is (-4, -4)-(244, 214) in the client's coordinates: 240 + 8 wide, and 156 + 31 + 23 + 8
    // = 218 high.
    IRectangle frame = frameRectAround(IRectangle(0, 0, 240, 156), decorated, extensions);
    // Only the size goes in, so the parts are counted from the frame's own lower left corner. That
    // is why the client, at (0, 0) above, is expected at (4, 4) here.
    FrameLayout parts = layoutFrame(frame.size(), decorated, extensions);
    EXPECT_EQ(parts.client, IRectangle(IPoint(4, 4), ISize(240, 156)));
    EXPECT_EQ(parts.sysMenu, IRectangle(4, frame.height() - 4 - titleBar, 4 + titleBar, frame.height() - 4));
    // The title row spans y 191 to 214. The system menu is a square of the title bar's height, x 4
    // to 27, the extension follows from 27 to 72, and its thin line takes one pixel, so the title
    // text starts at 73.
    EXPECT_EQ(parts.extensions[0], IRectangle(IPoint(4 + titleBar, parts.sysMenu.minY()), ISize(45, titleBar)));
    EXPECT_EQ(parts.titleText.minX(), 4 + titleBar + 45 + 1);
    EXPECT_EQ(parts.minButton.maxX(), frame.width() - 4);
    // The row begins one pixel above the client's top edge (160), leaving room for its line, and
    // ends at 191, exactly where the title row begins.
    EXPECT_EQ(parts.extensions[1], IRectangle(IPoint(4, 4 + 156 + 1), ISize(240, 30)));
}

// The frame comes back as a bare pointer and the caller must settle its ownership, either with a
// unique_ptr or with setAutoDeleteObject() and a close. Tests rely on its id 16 and on its start
// at (100, 100) with a size of 300 x 200.
class Frames : public ::testing::Test {
protected:
    IFrameWindow* decoratedFrame(ULONG flags = decorated)
    {
        return new IFrameWindow(16, "Frame Test", flags, nullptr, nullptr, IRectangle(100, 100, 400, 300));
    }
};

TEST_F(Frames, ExtensionsAndClientLandWhereTheyShould)
{
    std::unique_ptr<IFrameWindow> frame(decoratedFrame());
    auto* logo = new ICanvas(259, frame.get(), frame.get());
    // An extension takes its extent from the minimum size: the width counts beside the title bar,
    // the height above the client. The row below can therefore leave its width at 0 and still gets
    // the client's 240.
    logo->setMinimumSize(ISize(45, titleBar)).setAutoDeleteObject();
    auto* row = new ICanvas(5555, frame.get(), frame.get());
    row->setMinimumSize(ISize(0, 30)).setAutoDeleteObject();
    auto* client = new ICanvas(2, frame.get(), frame.get());
    client->setAutoDeleteObject();
    frame->addExtension(logo, IFrameWindow::leftOfTitleBar, IFrameWindow::thinLine);
    frame->addExtension(row, IFrameWindow::aboveClient, IFrameWindow::thinLine);
    frame->setClient(client);
    // The same arrangement as in the test before, this time through real windows. Only the size of
    // the result is used, 248 x 218.
    IRectangle wanted = frame->frameRectFor(IRectangle(0, 0, 240, 156));
    frame->sizeTo(wanted.size());

    EXPECT_EQ(client->rect(), IRectangle(IPoint(4, 4), ISize(240, 156)));
    EXPECT_EQ(row->rect(), IRectangle(IPoint(4, 4 + 156 + 1), ISize(240, 30)));
    long titleBottom = wanted.height() - 4 - titleBar;
    EXPECT_EQ(logo->rect(), IRectangle(IPoint(4 + titleBar, titleBottom), ISize(45, titleBar)));
    EXPECT_LT(logo->rect().maxX(), frame->layout().titleText.minX());
    EXPECT_EQ(frame->windowWithId(259), logo);

    // For an extension beside the title bar the new size is a width. It takes its room from the
    // title text, so the frame needed around the same client does not change.
    frame->setExtensionSize(logo, 60);
    EXPECT_EQ(logo->size(), ISize(60, titleBar));
    EXPECT_EQ(frame->frameRectFor(IRectangle(0, 0, 240, 156)), wanted);  // the title row stays as high
}

// Each test stores under its own name, so that the records of two tests cannot mix. Writing null
// data in TearDown removes the key, also after a failed assertion.
class StoredPositions : public Frames {
protected:
    const char* app = "FrameTest";
    std::string key = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void TearDown() override { PrfWriteProfileData(HINI_USERPROFILE, app, key.c_str(), nullptr, 0); }
};

TEST_F(StoredPositions, RoundTripOfPositionSizeAndMinimisedState)
{
    // The stored rectangle differs from the one decoratedFrame() starts with in both position and
    // size, so a restore that did nothing cannot pass.
    for (bool minimized : {false, true}) {
        std::unique_ptr<IFrameWindow> frame(decoratedFrame());
        frame->moveSizeTo(IRectangle(IPoint(120, 80), ISize(248, 210)));
        frame->show();
        if (minimized) frame->minimize();
        ASSERT_TRUE(WinStoreWindowPos(app, key.c_str(), frame->handle()));

        // The second frame is never shown or minimized by the test, so its visibility and state
        // can only come from the record.
        std::unique_ptr<IFrameWindow> again(decoratedFrame());
        ASSERT_TRUE(WinRestoreWindowPos(app, key.c_str(), again->handle()));
        // Holds for the minimized round as well: rect() goes on giving the normal rectangle, and
        // the minimized state is kept apart from it.
        EXPECT_EQ(again->rect(), IRectangle(IPoint(120, 80), ISize(248, 210)));
        EXPECT_TRUE(again->isVisible());
        EXPECT_EQ(again->isMinimized(), minimized);
        EXPECT_EQ(again->restoreRect().size(), ISize(248, 210));
    }
}

TEST_F(StoredPositions, MissingEmptyOrMalformedRecordsRestoreNothing)
{
    // The malformed records are made from this valid one, so that each has a single defect. The
    // offsets 0 and 20 and the length 23 used below depend on the layout that encodeWindowPos()
    // writes and must follow it if it changes.
    std::string good = encodeWindowPos(StoredWindowPos{10, 20, 300, 200, false, true});
    auto patched = [&](std::size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"missing", std::nullopt},
        {"zero length", std::string()},
        {"short", good.substr(0, 23)},
        {"long", good + "x"},
        {"other magic", patched(0, 'X')},
        {"zero width", encodeWindowPos(StoredWindowPos{10, 20, 0, 200, false, true})},
        {"negative height", encodeWindowPos(StoredWindowPos{10, 20, 300, -5, false, true})},
        {"unknown state bits", patched(20, char(0x80))},
        {"huge position", encodeWindowPos(StoredWindowPos{1 << 20, 20, 300, 200, false, true})},
    };
    // One frame serves all the cases. A rejected record must leave it untouched, so it is still
    // hidden and at its first rectangle when the next case begins.
    std::unique_ptr<IFrameWindow> frame(decoratedFrame());
    for (const auto& [what, value] : cases) {
        // Removes the record of the case before. Without this the "missing" case could also find
        // one left by an earlier run.
        PrfWriteProfileData(HINI_USERPROFILE, app, key.c_str(), nullptr, 0);
        // No value means that nothing is written. An empty string is a different case: its data
        // pointer is not null, so the call stores a record of length zero instead of deleting the
        // key.
        if (value) {
            ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, app, key.c_str(), value->data(), ULONG(value->size())));
        }
        EXPECT_FALSE(WinRestoreWindowPos(app, key.c_str(), frame->handle())) << what;
        EXPECT_EQ(frame->rect(), IRectangle(100, 100, 400, 300)) << what;
        EXPECT_FALSE(frame->isVisible()) << what;
    }
}

TEST_F(StoredPositions, AFrameStoredOffTheDesktopComesBackOntoIt)
{
    // Far off the desktop, yet within what the decoder accepts, unlike the huge position in the
    // test above. The size is kept and each coordinate moves to the nearest place that shows the
    // whole frame: on a desktop 1024 wide, x becomes 724 and y becomes 0.
    std::string record = encodeWindowPos(StoredWindowPos{5000, -3000, 300, 200, false, true});
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, app, key.c_str(), record.data(), ULONG(record.size())));
    std::unique_ptr<IFrameWindow> frame(decoratedFrame());
    ASSERT_TRUE(WinRestoreWindowPos(app, key.c_str(), frame->handle()));
    LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    EXPECT_EQ(frame->rect(), IRectangle(IPoint(width - 300, 0), ISize(300, 200)));
}

// Records what the frame handler hears.
struct Recording : IFrameHandler {
    int activations = 0, deactivations = 0, closes = 0, saves = 0;
    // The answer of closed(): true stops the close and the frame lives on, false lets it go ahead.
    // The other handlers return false, so that they count without changing what the frame does.
    bool keep = false;
    bool closed(IFrameEvent&) override
    {
        ++closes;
        return keep;
    }
    bool activated(IFrameEvent&) override
    {
        ++activations;
        return false;
    }
    bool deactivated(IFrameEvent&) override
    {
        ++deactivations;
        return false;
    }
    bool saveApplication(IFrameEvent&) override
    {
        ++saves;
        return false;
    }
};

TEST_F(Frames, ShowModallyDisablesTheOwnerUntilATimerClosesTheFrame)
{
    std::unique_ptr<IFrameWindow> owner(decoratedFrame());
    owner->show();
    auto* dialog = new IFrameWindow(60, "Dialog", decorated, nullptr, owner.get(), IRectangle(150, 150, 350, 250));
    dialog->setAutoDeleteObject();
    // Taken now because the object deletes itself during the modal loop; afterwards only the
    // handle may be used.
    HWND dialogHandle = dialog->handle();
    bool ownerDisabledInside = false;
    ITimer timer;
    // showModally() does not return before the frame is closed, so whatever must happen or be
    // checked during the loop is done from this timer.
    timer.start(50, [&] {
        ownerDisabledInside = !WinIsWindowEnabled(owner->handle());
        // Stopped first, so that just one WM_CLOSE is posted. The message is queued and handled
        // after this callback has returned.
        timer.stop();
        WinPostMsg(dialogHandle, WM_CLOSE, nullptr, nullptr);
    });
    unsigned long result = dialog->showModally();  // the dialog object is gone now (auto-delete)
    // A frame closed without a dismiss() reports DID_CANCEL.
    EXPECT_EQ(result, DID_CANCEL);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(WinIsWindowEnabled(owner->handle()));
    EXPECT_FALSE(WinIsWindow(0, dialogHandle));
}

TEST_F(Frames, DismissEndsTheModalLoopWithItsResultAndKeepsTheFrame)
{
    std::unique_ptr<IFrameWindow> dialog(decoratedFrame());
    ITimer timer;
    timer.start(50, [&] {
        timer.stop();
        // Unlike a close, this passes a result of the caller's choice and only hides the frame, so
        // the unique_ptr still owns a valid object after the loop.
        dialog->dismiss(7);
    });
    EXPECT_EQ(dialog->showModally(), 7u);
    EXPECT_TRUE(dialog->isValid());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(Frames, TheSystemMenusCloseEndsAModalFrame)
{
    std::unique_ptr<IFrameWindow> owner(decoratedFrame());
    auto* dialog = new IFrameWindow(60, "Dialog", decorated, nullptr, owner.get(), IRectangle(200, 200, 500, 400));
    dialog->setAutoDeleteObject();
    IPoint menuButton = onDesktop(*dialog, dialog->layout().sysMenu.center());
    HWND dialogHandle = dialog->handle();
    ServerGrab grab;  // for the whole modal loop: no other test covers the dialog or its menu
    ITimer timer;
    int step = 0, ticks = 0, clickedAt = 0;
    // A small state machine driven by the modal loop: step 0 waits for the dialog to show and
    // clicks its system menu button, step 1 waits for the menu and clicks an item, step 2 is done.
    // Each tick does one thing at most, so the loop can process the click in between.
    timer.start(50, [&] {
        if (++ticks > wintest::generousMs / 50) {  // fail rather than hang
            timer.stop();
            WinPostMsg(dialogHandle, WM_CLOSE, nullptr, nullptr);
        } else if ((step == 0 && WinIsWindowShowing(dialogHandle)) ||
                   (step == 1 && !SystemMenu::openMenu() && ticks - clickedAt > 20)) {
            // Again after a second without the menu: a click that came before the frame was
            // on top went elsewhere.
            raise(*dialog);
            clickAt(menuButton);
            clickedAt = ticks;
            step = 1;
        } else if (step == 1 && SystemMenu::openMenu()) {
            // Items count from 0, so index 1 is "Close".
            clickAt(SystemMenu::itemRect(1).center());  // "Minimize", then "Close"
            step = 2;
            timer.stop();
        }
    });
    EXPECT_EQ(dialog->showModally(), DID_CANCEL);
    // The timeout above also closes the dialog with DID_CANCEL, so only the step shows that the
    // menu ended the loop.
    EXPECT_EQ(step, 2);
    EXPECT_FALSE(SystemMenu::openMenu());
}

TEST_F(Frames, CloseDestroysTheFrameAndItsAutoDeleteChildren)
{
    auto* frame = decoratedFrame();
    frame->setAutoDeleteObject();
    Recording handler;
    handler.handleEventsFor(frame);
    auto* client = new ICanvas(2, frame, frame);
    client->setAutoDeleteObject();
    frame->setClient(client);
    // Both objects delete themselves in the second close, so the handles are read while they live.
    // After that the old pointers are only given to isLive(), not followed.
    HWND frameHandle = frame->handle(), clientHandle = client->handle();

    handler.keep = true;
    frame->close();
    EXPECT_EQ(handler.closes, 1);
    ASSERT_TRUE(IWindow::isLive(frame));  // the handler kept it

    handler.keep = false;
    frame->close();
    EXPECT_EQ(handler.closes, 2);
    EXPECT_FALSE(IWindow::isLive(frame));
    EXPECT_FALSE(IWindow::isLive(client));
    EXPECT_FALSE(WinIsWindow(0, frameHandle));
    EXPECT_FALSE(WinIsWindow(0, clientHandle));
}

TEST_F(Frames, FocusMovingIntoAChildIsNoDeactivation)
{
    ServerGrab grab;
    std::unique_ptr<IFrameWindow> frame(decoratedFrame());
    Recording handler;
    handler.handleEventsFor(frame.get());
    auto* client = new ICanvas(2, frame.get(), frame.get());
    client->setAutoDeleteObject();
    frame->setClient(client);
    ASSERT_TRUE(showAndActivate(*frame));
    EXPECT_EQ(handler.activations, 1);
    // The focus goes from the frame to its child, back, and to the child again. Each move takes it
    // from one window, but it stays inside the frame, which must therefore remain active.
    client->setFocus();
    frame->setFocus();
    client->setFocus();
    EXPECT_EQ(handler.deactivations, 0);
    EXPECT_TRUE(frame->isActive());

    std::unique_ptr<IFrameWindow> other(decoratedFrame());
    // The counterpart: focus that goes to another frame is a deactivation, and it is reported
    // once.
    ASSERT_TRUE(showAndActivate(*other));
    EXPECT_EQ(handler.deactivations, 1);
    EXPECT_FALSE(frame->isActive());
}

TEST_F(Frames, AGrabOfTheKeyboardIsNoDeactivation)
{
    ServerGrab grab;
    std::unique_ptr<IFrameWindow> frame(decoratedFrame());
    Recording handler;
    handler.handleEventsFor(frame.get());
    ASSERT_TRUE(showAndActivate(*frame));
    Display* d = platformDisplay();
    // X reports a keyboard grab with focus out and focus in events of their own mode, although the
    // focus itself stays where it is. A frame that took them for real changes would count a
    // deactivation here.
    XGrabKeyboard(d, platformXWindow(frame->handle()), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    // The condition is never true, so this processes events for the full 300 ms. That something
    // does not happen can only be checked after giving it time.
    runUntil([] { return false; }, 300);  // the grab's focus events, if any, are processed
    EXPECT_EQ(handler.deactivations, 0);
    EXPECT_TRUE(frame->isActive());
}

TEST_F(Frames, WithoutAWindowManagerTheTitleBarMovesTheFrameWhileTheButtonIsHeld)
{
    if (framex::windowManagerRunning()) GTEST_SKIP() << "a window manager moves the frame (UnderAWindowManager tests)";
    ServerGrab grab;
    std::unique_ptr<IFrameWindow> frame(decoratedFrame());
    ASSERT_TRUE(showAndActivate(*frame));
    IPoint start = onDesktop(*frame, frame->layout().titleText.center());
    Display* d = platformDisplay();
    {
        // X counts y from the top and the desktop from the bottom, hence screenHeight() - 1 - y.
        // The second motion subtracts 30 in X, which is 30 upwards, so the frame goes from (100,
        // 100) to (140, 130).
        XTestFakeMotionEvent(d, DefaultScreen(d), int(start.x()), screenHeight() - 1 - int(start.y()), CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeMotionEvent(d, DefaultScreen(d), int(start.x()) + 40, screenHeight() - 1 - int(start.y()) - 30,
                             CurrentTime);
        XFlush(d);
    }
    // Waits with the button still down, as the frame has to follow during the drag and not at the
    // release. This is no ASSERT, so that the release below is sent even on failure; a button left
    // down would disturb later tests.
    EXPECT_TRUE(runUntil([&] { return frame->position() == IPoint(140, 130); }));
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

TEST_F(Frames, MinimiseAsksTheWindowManagerAndLeavesTheFrameMapped)
{
    // Another client listens on the root, as a window manager does.
    std::unique_ptr<Display, int (*)(Display*)> watcher(XOpenDisplay(DisplayString(platformDisplay())), XCloseDisplay);
    ASSERT_TRUE(watcher);
    // The request to iconify is a client message sent to the root window, and this mask is one of
    // those that receive it.
    XSelectInput(watcher.get(), DefaultRootWindow(watcher.get()), SubstructureNotifyMask);
    // The watcher has its own connection, and the server keeps no order between two connections.
    // The selection must have reached it before the frame sends its request, or the message could
    // be missed.
    XSync(watcher.get(), False);
    Atom changeState = XInternAtom(watcher.get(), "WM_CHANGE_STATE", False);
    std::unique_ptr<IFrameWindow> frame(decoratedFrame());
    frame->show();
    ASSERT_TRUE(wintest::waitViewable(frame->handle()));

    frame->sendEvent(WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE));
    EXPECT_TRUE(frame->isMinimized());
    bool asked = false;
    runUntil([&] {
        // XPending() keeps XNextEvent() from blocking. The root also reports windows that are
        // mapped or moved, and those events are read and dropped until the right message comes.
        while (!asked && XPending(watcher.get())) {
            XEvent event;
            XNextEvent(watcher.get(), &event);
            // The message must name this frame and ask for the iconic state. Atoms are the same
            // for all clients of a server, so the one interned by the watcher can be compared.
            asked = event.type == ClientMessage && event.xclient.message_type == changeState &&
                    event.xclient.window == platformXWindow(frame->handle()) && event.xclient.data.l[0] == IconicState;
        }
        return asked;
    });
    EXPECT_TRUE(asked) << "iconify is the window manager's";
    if (!framex::windowManagerRunning()) {
        // A window manager iconifies the frame (it unmaps it) when it takes the request; without one
        // the frame stays mapped.
        XWindowAttributes attributes;
        XGetWindowAttributes(platformDisplay(), platformXWindow(frame->handle()), &attributes);
        EXPECT_EQ(attributes.map_state, IsViewable) << "the frame does not unmap itself: no one could map it again";
    }

    frame->restore();
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_TRUE(wintest::waitViewable(frame->handle()));
}

TEST_F(Frames, DeletedClosedOrDismissedFramesAreGoneFromTheDesktop)
{
    // Counts are compared with this start value, so that top-level windows already present in the
    // process do no harm.
    const int before = ownTopLevels();
    {
        std::unique_ptr<IFrameWindow> frame(decoratedFrame());
        auto* client = new ICanvas(2, frame.get(), frame.get());
        client->setAutoDeleteObject();
        frame->setClient(client);
        frame->show();
        EXPECT_EQ(ownTopLevels(), before + 1);
        EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 16), frame->handle());
    }
    EXPECT_EQ(ownTopLevels(), before) << "deleting a frame destroys its window";
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 16), 0u);

    auto* closing = decoratedFrame();
    closing->setAutoDeleteObject();
    closing->show();
    closing->close();
    EXPECT_EQ(ownTopLevels(), before) << "closed";

    std::unique_ptr<IFrameWindow> dialog(decoratedFrame());
    dialog->show();
    dialog->dismiss(DID_OK);
    // The dialog object and its window still exist, but a lookup by id on the desktop passes over
    // a dismissed frame until show() brings it back.
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 16), 0u) << "a dismissed dialog is over";
    dialog->show();
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 16), dialog->handle()) << "until it is shown again";
}

TEST_F(Frames, TheSystemMenuOpensInsideTheScreenNearItsEdges)
{
    ServerGrab grab;
    const long width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), height = screenHeight();
    // Only the title bar on the screen: at its bottom edge, at its right edge.
    const IPoint places[] = {IPoint(300, 30 - 200), IPoint(width - 40, 300), IPoint(width - 40, 30 - 200)};
    for (IPoint place : places) {
        std::unique_ptr<IFrameWindow> frame(decoratedFrame());
        // The frame is 200 high, so y = -170 leaves its top 30 pixels on the screen, with the
        // title bar at y 3 to 26. At x = width - 40 the left 40 pixels stay visible, which is
        // enough for the system menu button at 4 to 27.
        frame->moveTo(place);
        ASSERT_TRUE(showAndActivate(*frame));
        clickAt(onDesktop(*frame, frame->layout().sysMenu.center()));
        ASSERT_TRUE(runUntil([] { return SystemMenu::openMenu() != 0; })) << place.x() << "," << place.y();
        SWP menu{};
        WinQueryWindowPos(SystemMenu::openMenu(), &menu);
        IRectangle at(IPoint(menu.x, menu.y), ISize(menu.cx, menu.cy));
        EXPECT_TRUE(at.minX() >= 0 && at.minY() >= 0 && at.maxX() <= width && at.maxY() <= height)
            << place.x() << "," << place.y() << ": menu at " << at.minX() << "," << at.minY();
        // The next round waits for any open menu, so one left open here would satisfy it at once.
        SystemMenu::close();
    }
}

// A frame that took the focus from the owner's button; the server held for the test.
class FocusReturn : public Frames {
protected:
    // A fatal failure in SetUp() keeps the test body from running, so the tests can take it that
    // the owner's second button has the focus.
    void SetUp() override { ASSERT_TRUE(owner.ready); }
    std::unique_ptr<IFrameWindow> focusedFrame(IWindow* frameOwner = nullptr)
    {
        std::unique_ptr<IFrameWindow> frame(
            new IFrameWindow(17, "Other", decorated, nullptr, frameOwner, IRectangle(200, 150, 500, 350)));
        // ASSERT macros need a function that returns void. This one records the failure and still
        // returns the frame.
        if (!showAndActivate(*frame)) ADD_FAILURE() << "the frame did not get the focus";
        return frame;
    }
    // Must stay before the owner: members are built in this order and destroyed in reverse, so the
    // server is held both while the owner gets its focus and until it is gone.
    ServerGrab grab;
    FocusedOwner owner;
};

TEST_F(FocusReturn, AFrameThatGoesOrHidesGivesTheFocusBackToTheWindowThatHadIt)
{
    for (bool destroy : {true, false}) {
        std::unique_ptr<IFrameWindow> other = focusedFrame();
        // Makes sure that the focus really left the button; otherwise the wait below would succeed
        // without anything having been given back.
        ASSERT_FALSE(hasFocus(owner.focusWindow()));
        if (destroy)
            other.reset();
        else
            other->hide();
        EXPECT_TRUE(runUntil([&] { return hasFocus(owner.focusWindow()); })) << (destroy ? "destroyed" : "hidden");
        EXPECT_TRUE(owner.frame->isActive());
    }
}

TEST_F(FocusReturn, WhenThatWindowIsGoneTheOwnersFocusWindowGetsIt)
{
    std::unique_ptr<IFrameWindow> first = focusedFrame();
    std::unique_ptr<IFrameWindow> dialog = focusedFrame(owner.frame.get());  // took the focus from the first
    // The order matters. The dialog took the focus from the first frame, so with that one gone
    // first there is no window to return to, and the focus has to fall back to the one last used
    // in the dialog's owner, button 102.
    first.reset();
    dialog.reset();
    EXPECT_TRUE(runUntil([&] { return hasFocus(owner.focusWindow()); }));
}

TEST_F(Frames, SaveApplicationReachesTheFrameHandler)
{
    std::unique_ptr<IFrameWindow> frame(decoratedFrame());
    Recording handler;
    handler.handleEventsFor(frame.get());
    // The event is sent, not posted, so the handler has run when the call returns and the count
    // needs no wait.
    frame->sendEvent(WM_SAVEAPPLICATION);
    EXPECT_EQ(handler.saves, 1);
}

}  // namespace
