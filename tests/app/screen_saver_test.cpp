/*
 * Drives ScreenSaver by sending window messages straight to its handle, then reads the results
 * from the host's message recorder, the module's counters and whether the saver's window still
 * exists. The fixture registers one counting module, makes a fresh host window for each test and
 * names the module in appState before a test builds its saver. The saver's third argument selects
 * its kind: 0 gives a lock-up saver that hands input to the host, a positive limit gives a test
 * saver that ends on a key, a click or when the limit runs out. A derived fixture repeats the
 * setup on a private screen to follow the keyboard focus.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/app_state.hpp"
#include "app/screen_saver.hpp"
#include "module/registry.hpp"
#include "platform/controls/icanvas.hpp"
#include "platform/controls/ipushbutton.hpp"
#include "platform/resource/iapplication.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

#include <X11/Xlib.h>  // after gtest: Xlib defines None

namespace {

// A module whose window is a plain child; it counts its windows and their destruction.
struct CountingModule : ScreenSaverWindowModule {
    CountingModule() : ScreenSaverWindowModule("Counting") {}
    void reserved1() override {}
    void reserved2() override {}
    IWindow* newWindow(IWindow* parent) override
    {
        ++made;
        struct Child : IWindow {
            explicit Child(IWindow* p)
            {
                create(9, "", WS_VISIBLE, nullptr, p->handle(), p->handle(), IRectangle(0, 0, 5, 5));
            }
        };
        return new Child(parent);
    }
    // Counts the call, then leaves the real work to the base class, so the module behaves as it
    // would without the counter.
    void destroy() override
    {
        ++destroyed;
        ScreenSaverWindowModule::destroy();
    }
    int made = 0;
    int destroyed = 0;
};

// Outlives the single tests: the first SetUp makes it and later ones reuse it. Its counts
// therefore add up from test to test, and a test compares them with a value it took beforehand.
CountingModule* counting = nullptr;

class ScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        setenv("USER_INI", (dir + "/user.ini").c_str(), 1);
        IApplication::current().setUserResourceLibrary("nimgl");
        // The fixture object is new for each test but this pointer is not, so the check keeps the
        // module from being registered twice.
        if (!counting) {
            counting = new CountingModule;
            addModule(counting);
        }
        // The host uses the recorder's class, so the class must exist before the window is
        // created. Messages the saver passes to its host can then be read back by handle.
        wintest::Recorder::registerClass();
        host = WinCreateWindow(HWND_DESKTOP, wintest::Recorder::className, "", WS_VISIBLE, 0, 0, 300, 200, 0, HWND_TOP,
                               1, nullptr, nullptr);
        ASSERT_NE(host, 0u);
        hostWindow = new IWindow(host);
        appState().currentModuleName = "Counting";
    }
    void TearDown() override { WinDestroyWindow(host); }
    // WinSendMsg returns after the window has handled the message, so a test can check direct
    // effects on the next line.
    static void send(const ScreenSaver* saver, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr)
    {
        WinSendMsg(saver->handle(), msg, mp1, mp2);
    }
    ScratchFolder scratch{"nimgl-saver"};
    std::string dir;
    HWND host = 0;
    IWindow* hostWindow = nullptr;
};

}  // namespace

TEST_F(ScreenSaverTest, ALockupSaverPassesEveryKeyClickAndMoveToTheHost)
{
    auto* saver = new ScreenSaver(hostWindow, hostWindow, 0);
    // The handle is copied because the saver deletes itself when it ends; afterwards the pointer
    // must not be used, while WinIsWindow can still be asked about the handle.
    HWND frame = saver->handle();
    EXPECT_EQ(saver->size(), ISize(300, 200)) << "fills its parent";
    EXPECT_EQ(saver->moduleIndex(), screenSaverModules().indexOf("Counting"));
    // Drops what the host received while the saver was being built, so the counts of exactly one
    // below cover just the three messages sent here.
    wintest::Recorder::clear();
    send(saver, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 30), MPFROM2SHORT('a', 0));
    send(saver, WM_BUTTON1DOWN, MPFROM2SHORT(10, 20), nullptr);
    send(saver, WM_MOUSEMOVE, MPFROM2SHORT(11, 21), nullptr);
    for (ULONG msg : {WM_CHAR, WM_BUTTON1DOWN, WM_MOUSEMOVE})
        ASSERT_EQ(wintest::Recorder::messages(host, msg).size(), 1u) << msg;
    EXPECT_EQ(LONGFROMMP(wintest::Recorder::messages(host, WM_BUTTON1DOWN)[0].mp1), LONGFROMMP(MPFROM2SHORT(10, 20)));
    EXPECT_TRUE(WinIsWindow(0, frame)) << "input never ends a lock-up saver";

    // Losing the activation stops the module but leaves the black window.
    int destroyedBefore = counting->destroyed;
    // FALSE in the first parameter means that the window is losing the activation.
    send(saver, WM_ACTIVATE, MPFROMLONG(FALSE), MPFROMHWND(frame));
    EXPECT_EQ(counting->destroyed, destroyedBefore + 1);
    EXPECT_EQ(saver->moduleIndex(), -1);
    EXPECT_TRUE(WinIsWindow(0, frame));
    WinDestroyWindow(host);  // the host ends it, and the saver deletes itself
    EXPECT_FALSE(WinIsWindow(0, frame));
}

// Each ending gets a saver of its own, since the one before is gone. The mouse move goes first and
// must leave the window standing, so the end can be put down to the key or click that follows.
TEST_F(ScreenSaverTest, ATestSaverEndsOnAKeyOrAClickButNotOnAMove)
{
    for (ULONG ending : {WM_CHAR, WM_BUTTON1DOWN, WM_BUTTON2DOWN}) {
        auto* saver = new ScreenSaver(hostWindow, hostWindow, 30);
        HWND frame = saver->handle();
        send(saver, WM_MOUSEMOVE, MPFROM2SHORT(3, 4), nullptr);
        ASSERT_TRUE(WinIsWindow(0, frame));
        send(saver, ending, ending == WM_CHAR ? MPFROMSH2CH(KC_CHAR, 1, 30) : MPFROM2SHORT(1, 1), nullptr);
        // Polls instead of checking at once, so an end that comes after the send has returned
        // passes as well.
        EXPECT_TRUE(wintest::runUntil([&] { return !WinIsWindow(0, frame); })) << ending;
    }
}

TEST_F(ScreenSaverTest, ATestSaverEndsAfterItsTimeLimit)
{
    // No input is sent here, which leaves the limit of 1 as the thing that ends the saver.
    auto* saver = new ScreenSaver(hostWindow, hostWindow, 1);
    HWND frame = saver->handle();
    EXPECT_TRUE(wintest::runUntil([&] { return !WinIsWindow(0, frame); }));
}

TEST_F(ScreenSaverTest, AnUnknownModuleGivesABlackSaverWithoutModule)
{
    // The last name differs from the registered "Counting" just in its first letter, so the lookup
    // has to respect case.
    for (const char* name : {" << Inactive >>", "", "counting"}) {
        appState().currentModuleName = name;
        int made = counting->made;
        auto* saver = new ScreenSaver(hostWindow, hostWindow, 0);
        EXPECT_EQ(saver->moduleIndex(), -1) << name;
        EXPECT_EQ(counting->made, made);
        // The filler window stands where the module's window would be, so moduleWindow() can be
        // used even with index -1.
        EXPECT_EQ(saver->moduleWindow()->id(), ScreenSaver::fillerId);
        WinDestroyWindow(saver->handle());
    }
}

TEST_F(ScreenSaverTest, LockupDuringATestStartOnlyRecordsTheRequest)
{
    // While a test is starting, Lockup moves the state from starting to requested and makes no
    // window. Back at idle, the same call creates the saver as a child of the host, found by its
    // frame id.
    appState().lockupRequest = AppState::starting;
    Lockup(host);
    EXPECT_EQ(appState().lockupRequest, AppState::requested);
    EXPECT_EQ(WinWindowFromID(host, ScreenSaver::frameId), 0u) << "no saver was made";
    appState().lockupRequest = AppState::idle;
    Lockup(host);
    EXPECT_NE(WinWindowFromID(host, ScreenSaver::frameId), 0u);
}

namespace {

// Where the focus goes is asked of X too: on a screen of its own no other test takes it.
class ScreenSaverAloneTest : public ScreenSaverTest {
protected:
    // The private screen has to be in place before the base SetUp creates the host window on it.
    void SetUp() override
    {
        ASSERT_TRUE(usePrivateScreen());
        ScreenSaverTest::SetUp();
    }
    // Asks the X server itself, whose answer can differ from the toolkit's own record in
    // WinQueryFocus. The X window id is compared directly with window handles.
    static HWND xFocus()
    {
        ::Window window = 0;
        int revert = 0;
        XGetInputFocus(platformDisplay(), &window, &revert);
        return HWND(window);
    }
};

}  // namespace

TEST_F(ScreenSaverAloneTest, ATestSaverGivesTheFocusBackWhenItEnds)
{
    IFrameWindow owner(16, "Owner", FCF_TITLEBAR | FCF_DLGBORDER, nullptr, nullptr, IRectangle(100, 100, 400, 300));
    auto* client = new ICanvas(2, &owner, &owner);
    client->setAutoDeleteObject();
    owner.setClient(client);
    auto* button =
        new IPushButton(1088, client, client, IRectangle(10, 10, 90, 34), IPushButton::classDefaultStyle | WS_TABSTOP);
    button->setAutoDeleteObject();
    owner.show();
    // X refuses the input focus to a window that is not viewable, so the button must wait for its
    // frame to be mapped.
    ASSERT_TRUE(wintest::waitViewable(owner.handle()));
    button->setFocus();
    ASSERT_TRUE(wintest::runUntil([&] { return xFocus() == button->handle(); }));

    auto* saver = new ScreenSaver(IWindow::desktopWindow(), &owner, 30);
    HWND frame = saver->handle();
    // The key is sent once the saver is active; otherwise there might be no change of focus to
    // undo.
    ASSERT_TRUE(wintest::runUntil([&] { return WinQueryActiveWindow(HWND_DESKTOP) == frame; }));
    send(saver, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 30), MPFROM2SHORT('a', 0));
    ASSERT_TRUE(wintest::runUntil([&] { return !WinIsWindow(0, frame); }));
    // Both views must agree: the toolkit's focus window and the X focus are each the button, while
    // the active window checked last is the frame around it.
    EXPECT_TRUE(wintest::runUntil([&] {
        return WinQueryFocus(HWND_DESKTOP) == button->handle() && xFocus() == button->handle();
    })) << "keys reach the window again without a click";
    EXPECT_TRUE(WinQueryActiveWindow(HWND_DESKTOP) == owner.handle());
}
