// The host's lock-up command end to end, on a virtual X server of the test's own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "tests/host/running_nimgl.hpp"

namespace {

using namespace hosttest;

// The key and the click are made by the XTest extension, so the server delivers them as if they
// came from devices.
class Lockup : public NimglRun {
protected:
    // The lock-up of the slide show (plain black: nothing to load), with the daemon's variable.
    void startHost(std::vector<std::string> arguments, const char* saverWindow = nullptr)
    {
        // start clears this variable in the child and then applies the environment, so the value
        // set here survives. Without a window the environment stays as an earlier call left it.
        if (saverWindow) environment = {{"XSCREENSAVER_WINDOW", saverWindow}};
        arguments.insert(arguments.begin(), {"lockup", "--module", "Slide Show"});
        start(arguments, "");
    }
    void pressKey()
    {
        KeyCode key = XKeysymToKeycode(display, XK_space);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        // Nothing here waits for a reply, so without the flush the requests could stay in Xlib's
        // buffer.
        XFlush(display);
    }
    void click()
    {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    }
};

}  // namespace

TEST_F(Lockup, TheHostsOwnWindowEndsOnTheFirstKey)
{
    startHost({});
    ASSERT_TRUE(waitFor([&] { return viewableChildren(DefaultRootWindow(display)) > 0; }));
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 320, 240);
    pressKey();
    EXPECT_EQ(exitStatus(), 0);
}

TEST_F(Lockup, AForeignWindowGetsTheInputBackAndItsDestructionEndsTheHost)
{
    // The variable's round comes second because nothing clears the environment between the rounds.
    for (bool byVariable : {false, true}) {
        Window foreign = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
        XSelectInput(display, foreign, KeyPressMask | ButtonPressMask | SubstructureNotifyMask);
        XMapWindow(display, foreign);
        // The server must have made the window before another client is given its id.
        XSync(display, False);
        std::string id = std::to_string(foreign);
        if (byVariable)
            startHost({}, id.c_str());
        else
            startHost({"--window-id", id});
        ASSERT_TRUE(waitFor([&] { return viewableChildren(foreign) > 0; })) << "the saver runs inside the window";

        bool gotKey = false, gotClick = false;
        pressKey();
        click();
        waitFor([&] {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                // Only events passed on with XSendEvent count. A real event that reaches the
                // window by itself does not show that the saver hands input back.
                if (event.xany.window != foreign || !event.xany.send_event) continue;
                gotKey |= event.type == KeyPress;
                gotClick |= event.type == ButtonPress;
            }
            return gotKey && gotClick;
        });
        EXPECT_TRUE(gotKey) << byVariable;
        EXPECT_TRUE(gotClick) << byVariable;
        EXPECT_EQ(viewableChildren(foreign), 1u) << "input does not end a lock-up saver";

        XDestroyWindow(display, foreign);
        XSync(display, False);
        EXPECT_EQ(exitStatus(), 0) << byVariable;
    }
}

TEST_F(Lockup, AWindowIdThatNamesNoWindowIsRefused)
{
    // The number is well formed, so the status is 1, not the 2 of an id that cannot be read.
    startHost({"--window-id", "0x7fffff0"});
    EXPECT_EQ(exitStatus(), 1);
}
