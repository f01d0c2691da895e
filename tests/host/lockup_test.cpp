// The host's lock-up command end to end, on a virtual X server of the test's own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/xvfb_server.hpp"

namespace {

constexpr auto generous = std::chrono::seconds(20);

template <typename Condition>
bool waitFor(Condition condition)
{
    auto deadline = std::chrono::steady_clock::now() + generous;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class Lockup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(server.displayName().empty());
        display = XOpenDisplay(server.displayName().c_str());
        ASSERT_NE(display, nullptr);
        char pattern[] = "/tmp/nimgl-lockup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        if (host > 0) {
            kill(host, SIGKILL);
            waitpid(host, nullptr, 0);
        }
        XCloseDisplay(display);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    void startHost(const std::string& arguments, const char* saverWindow = nullptr)
    {
        host = fork();
        if (host == 0) {
            setenv("DISPLAY", server.displayName().c_str(), 1);
            setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            unsetenv("USER_INI");
            if (saverWindow) setenv("XSCREENSAVER_WINDOW", saverWindow, 1); else unsetenv("XSCREENSAVER_WINDOW");
            std::string command = std::string("exec '") + NIMGL_BINARY_DIR + "/bin/nimgl' lockup --module 'Slide Show' " + arguments;
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // The host's exit status once it has ended, or -1.
    int hostExit()
    {
        int status = 0;
        bool ended = waitFor([&] { return waitpid(host, &status, WNOHANG) == host; });
        if (!ended) return -1;
        host = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    unsigned childCount(Window window)
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, window, &root, &parent, &children, &count);
        unsigned viewable = 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                ++viewable;
        }
        if (children) XFree(children);
        return viewable;
    }
    void pressKey()
    {
        KeyCode key = XKeysymToKeycode(display, XK_space);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
    }
    void click()
    {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    }

    XvfbServer server{"640x480x24"};
    Display* display = nullptr;
    std::string dir;
    pid_t host = -1;
};

}  // namespace

TEST_F(Lockup, TheHostsOwnWindowEndsOnTheFirstKey)
{
    startHost("");
    ASSERT_TRUE(waitFor([&] { return childCount(DefaultRootWindow(display)) > 0; }));
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 320, 240);
    pressKey();
    EXPECT_EQ(hostExit(), 0);
}

TEST_F(Lockup, AForeignWindowGetsTheInputBackAndItsDestructionEndsTheHost)
{
    for (bool byVariable : {false, true}) {
        Window foreign = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
        XSelectInput(display, foreign, KeyPressMask | ButtonPressMask | SubstructureNotifyMask);
        XMapWindow(display, foreign);
        XSync(display, False);
        std::string id = std::to_string(foreign);
        if (byVariable)
            startHost("", id.c_str());
        else
            startHost("--window-id " + id);
        ASSERT_TRUE(waitFor([&] { return childCount(foreign) > 0; })) << "the saver runs inside the window";

        bool gotKey = false, gotClick = false;
        pressKey();
        click();
        waitFor([&] {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.xany.window != foreign || !event.xany.send_event) continue;
                gotKey |= event.type == KeyPress;
                gotClick |= event.type == ButtonPress;
            }
            return gotKey && gotClick;
        });
        EXPECT_TRUE(gotKey) << byVariable;
        EXPECT_TRUE(gotClick) << byVariable;
        EXPECT_EQ(childCount(foreign), 1u) << "input does not end a lock-up saver";

        XDestroyWindow(display, foreign);
        XSync(display, False);
        EXPECT_EQ(hostExit(), 0) << byVariable;
    }
}

TEST_F(Lockup, AWindowIdThatNamesNoWindowIsRefused)
{
    startHost("--window-id 0x7fffff0");
    EXPECT_EQ(hostExit(), 1);
}
