// Pointer and keyboard grabs, read back through a second X connection. On a screen of the
// process's own: a grab would take the clicks of other tests that share a server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/window/window_grab.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

#include <X11/Xlib.h>  // after gtest: Xlib defines None

using wintest::Recorder;

namespace {

// Another client of our server with a mapped window of its own, for grabs that compete with ours.
class OtherClient {
public:
    // Connects to the display that the platform's own connection names, so both talk to the same
    // server. The server counts each connection as a client of its own, which is why the grabs
    // taken here compete with ours.
    OtherClient() : display_(XOpenDisplay(DisplayString(platformDisplay())))
    {
        // After a failed open, window_ stays 0 and connected() is false. The other methods hand
        // display_ to Xlib unchecked, so SetUp asserts connected() before a test can call them.
        if (!display_) return;
        XSetWindowAttributes attributes{};
        // A window manager leaves an override-redirect window alone, so the map request takes
        // effect directly. X refuses a grab for a window that is not viewable.
        attributes.override_redirect = True;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(display_, window_);
        // Waits until the server has processed the map request, so the window is there for the
        // first grab.
        XSync(display_, False);
    }
    ~OtherClient()
    {
        if (display_) XCloseDisplay(display_);  // and its grabs with it
    }
    // A copy would close the same connection a second time.
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool connected() const { return display_ != nullptr; }
    // Grabs and at once releases what it got: whether the device was free.
    bool canGrab(unsigned devices)
    {
        bool free = true;
        // The call stands before "&& free", so the keyboard is still tried after the pointer was
        // refused.
        if (devices & PointerKeyboardGrab::pointer) free = grab(PointerKeyboardGrab::pointer) && free;
        if (devices & PointerKeyboardGrab::keyboard) free = grab(PointerKeyboardGrab::keyboard) && free;
        // Lets go of both devices whatever the mask says, so a grab that an earlier grab() of this
        // client took is gone as well. A client may also grab again what it already holds, so ask
        // this only while this client holds nothing.
        release();
        return free;
    }
    // True if every device in the mask was taken. After a partial success the device that was got
    // stays grabbed until release(). The grab calls wait for the server's answer, so no sync is
    // needed here.
    bool grab(unsigned devices)
    {
        bool taken = true;
        if (devices & PointerKeyboardGrab::pointer)
            taken = XGrabPointer(display_, window_, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                 CurrentTime) == GrabSuccess &&
                    taken;
        if (devices & PointerKeyboardGrab::keyboard)
            taken = XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess &&
                    taken;
        return taken;
    }
    void release()
    {
        XUngrabPointer(display_, CurrentTime);
        XUngrabKeyboard(display_, CurrentTime);
        // The ungrab requests are only queued by Xlib. The round trip makes the server process
        // them before our own connection asks for the devices.
        XSync(display_, False);
    }

private:
    Display* display_;
    ::Window window_ = 0;
};

// Gives each test a viewable window of ours and a competing client. If an assertion in SetUp
// fails, googletest skips the test body but still runs TearDown, so that has to cope with a window
// that was never made.
class Grab : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: OtherClient takes the name of its display from platformDisplay().
        ASSERT_TRUE(usePrivateScreen());
        Recorder::registerClass();
        other = std::make_unique<OtherClient>();
        ASSERT_TRUE(other->connected());
        window = WinCreateWindow(HWND_DESKTOP, Recorder::className, nullptr, WS_VISIBLE, 0, 0, 40, 30, 0, HWND_TOP, 1,
                                 nullptr, nullptr);
        // Without this wait a grab could be refused because the window is not viewable yet, which
        // would look like a competing client.
        ASSERT_TRUE(window && wintest::waitViewable(window));
    }
    void TearDown() override
    {
        if (window) WinDestroyWindow(window);
        XSync(platformDisplay(), False);
    }
    // Our releases are flushed only; the other client must see them processed.
    static void sync() { XSync(platformDisplay(), False); }

    std::unique_ptr<OtherClient> other;
    // A test that destroys the window itself sets this to 0, so TearDown does not destroy it
    // again.
    HWND window = 0;
};

TEST_F(Grab, HoldsBothDevicesUntilTheLastOwnerGoes)
{
    {
        // The inner scope ends the life of the last owner before the final check asks for the
        // devices.
        PointerKeyboardGrab grab(window, PointerKeyboardGrab::pointerAndKeyboard, "the test window");
        EXPECT_TRUE(grab.taken());
        EXPECT_TRUE(grab.pointerTaken() && grab.keyboardTaken());
        EXPECT_FALSE(other->canGrab(PointerKeyboardGrab::pointer));
        EXPECT_FALSE(other->canGrab(PointerKeyboardGrab::keyboard));

        PointerKeyboardGrab moved(std::move(grab));
        // Reading the moved-from object is intended: it must report that it holds nothing.
        EXPECT_FALSE(grab.taken());
        EXPECT_TRUE(moved.taken());
        grab = PointerKeyboardGrab();  // the moved-from object holds nothing to release
        // If the assignment had wrongly sent an ungrab, the server has processed it by now and the
        // next check would see the pointer free.
        sync();
        EXPECT_FALSE(other->canGrab(PointerKeyboardGrab::pointer));
    }
    sync();
    EXPECT_TRUE(other->canGrab(PointerKeyboardGrab::pointerAndKeyboard));
}

TEST_F(Grab, AWindowThatWentTookItsGrabsWithIt)
{
    PointerKeyboardGrab grab(window, PointerKeyboardGrab::pointer, "the test window");
    ASSERT_TRUE(grab.pointerTaken());
    // The grab object outlives its window here and still has to be released or destroyed later.
    WinDestroyWindow(std::exchange(window, 0));
    sync();
    EXPECT_TRUE(other->canGrab(PointerKeyboardGrab::pointer));

    // A later grab of ours survives the release of the one that went with its window.
    window = WinCreateWindow(HWND_DESKTOP, Recorder::className, nullptr, WS_VISIBLE, 0, 0, 40, 30, 0, HWND_TOP, 1,
                             nullptr, nullptr);
    ASSERT_TRUE(window && wintest::waitViewable(window));
    PointerKeyboardGrab later(window, PointerKeyboardGrab::pointer, "the test window");
    ASSERT_TRUE(later.pointerTaken());
    // An X ungrab request names no window; it ends whatever pointer grab the client has. If the
    // stale object sent one now, it would end the grab that later holds.
    grab.release();
    sync();
    EXPECT_FALSE(grab.pointerTaken());
    EXPECT_FALSE(other->canGrab(PointerKeyboardGrab::pointer));
}

// One case of a refused grab: the devices the other client holds, and the end of the log line
// expected for them. The closing newline is part of the text, so the case with the pointer alone
// does not match a line that goes on to name the keyboard.
struct Held {
    unsigned byOther;
    const char* logged;
};

class GrabRefused : public Grab, public ::testing::WithParamInterface<Held> {};

TEST_P(GrabRefused, IsReportedAsNotTakenAndLogged)
{
    const unsigned held = GetParam().byOther;
    ASSERT_TRUE(other->grab(held));
    testing::internal::CaptureStderr();
    {
        // Asks for both devices in each case. With the pointer held elsewhere, pointerTaken() is
        // false, keyboardTaken() is true and taken() is false: a partial grab counts as not taken,
        // yet the free device is kept.
        PointerKeyboardGrab grab(window, PointerKeyboardGrab::pointerAndKeyboard, "the test window");
        EXPECT_FALSE(grab.taken());
        EXPECT_EQ(grab.pointerTaken(), !(held & PointerKeyboardGrab::pointer));
        EXPECT_EQ(grab.keyboardTaken(), !(held & PointerKeyboardGrab::keyboard));
    }
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(std::string("nimgl: the test window runs without a grab of ") + GetParam().logged),
              std::string::npos)
        << log;
    // What we took is free again once our object went.
    sync();
    // The other client gives up its own share first, so the final check covers the devices of both
    // sides.
    other->release();
    EXPECT_TRUE(other->canGrab(PointerKeyboardGrab::pointerAndKeyboard));
}

INSTANTIATE_TEST_SUITE_P(
    ByAnotherClient, GrabRefused,
    ::testing::Values(Held{PointerKeyboardGrab::pointer, "the pointer (another client holds it)\n"},
                      Held{PointerKeyboardGrab::keyboard, "the keyboard (another client holds it)\n"},
                      Held{PointerKeyboardGrab::pointerAndKeyboard,
                           "the pointer (another client holds it) and the keyboard (another client holds it)\n"}));

TEST_F(Grab, TheLockWindowRunsWithoutAGrabThatAnotherClientHolds)
{
    ASSERT_TRUE(other->grab(PointerKeyboardGrab::keyboard));
    testing::internal::CaptureStderr();
    // The result is false although the pointer was taken: one refused device is enough.
    EXPECT_FALSE(platformShowLockWindow(window));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("the lock-up runs without a grab of the keyboard (another client holds it)"), std::string::npos)
        << log;
    other->release();
    // Only the pointer is asked for, since the keyboard was refused to us and has just been given
    // up by the other client.
    EXPECT_FALSE(other->canGrab(PointerKeyboardGrab::pointer));  // the lock window has it
    // Destroying the window is all that gives the pointer back here; no grab object is in the
    // test's hands.
    WinDestroyWindow(std::exchange(window, 0));
    sync();
    EXPECT_TRUE(other->canGrab(PointerKeyboardGrab::pointerAndKeyboard));
}

}  // namespace
