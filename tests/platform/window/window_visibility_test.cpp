// What of a window shows on the screen: a window that asked is told at once when another
// client (a window manager) or this one unmaps, iconifies or covers its top-level window, and
// again when that is undone.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/window_manager.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>  // after gtest: Xlib defines None
#include <X11/Xutil.h>

using wintest::Recorder;
using wintest::runUntil;

namespace {

using Connection = std::unique_ptr<Display, int (*)(Display*)>;

// One way to hide a top-level window, and its undo. Both functions get the second connection; the
// pair that ignores it acts through this process's own window calls.
struct VisibilityCase {
    const char* name;
    std::function<void(Display*, ::Window top)> hide, reveal;
};

::Window cover = 0;

const VisibilityCase visibilityCases[] = {
    {"unmapped by another client", [](Display* other, ::Window top) { XUnmapWindow(other, top); },
     [](Display* other, ::Window top) { XMapWindow(other, top); }},
    {"hidden by us", [](Display*, ::Window top) { WinShowWindow(HWND(top), FALSE); },
     [](Display*, ::Window top) { WinShowWindow(HWND(top), TRUE); }},
    // A window manager may keep an iconified window mapped; its WM_STATE says iconic.
    {"iconic while mapped", [](Display* other, ::Window top) { writeWmState(other, top, IconicState); },
     [](Display* other, ::Window top) { writeWmState(other, top, NormalState); }},
    {"iconic, then a WM_STATE of another shape",
     [](Display* other, ::Window top) { writeWmState(other, top, IconicState); },
     [](Display* other, ::Window top) {
         // Replaces the iconic state by one character of type STRING in format 8. The character is
         // 3, the number of IconicState, yet the test expects the window to count as showing
         // again.
         Atom wmState = XInternAtom(other, "WM_STATE", False);
         XChangeProperty(other, top, wmState, XA_STRING, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*>("3"), 1);
     }},
    {"covered wholly by another client's window",
     [](Display* other, ::Window top) {
         XWindowAttributes attributes;
         XGetWindowAttributes(other, top, &attributes);
         XSetWindowAttributes unmanaged{};
         // Override-redirect keeps a window manager from placing or framing the cover.
         unmanaged.override_redirect = True;
         // Starts 10 pixels left and above and is 20 larger each way, so it overlaps by 10 on
         // every side: a 200 by 150 window gets a 220 by 170 cover. The id is kept in a global
         // because the reveal function has to destroy it.
         cover = XCreateWindow(other, DefaultRootWindow(other), attributes.x - 10, attributes.y - 10,
                               unsigned(attributes.width + 20), unsigned(attributes.height + 20), 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect, &unmanaged);
         XMapRaised(other, cover);
     },
     [](Display* other, ::Window) { XDestroyWindow(other, cover); }},
};

class Visibility : public ::testing::TestWithParam<VisibilityCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(usePrivateScreen());  // no other test's window covers these
        Recorder::registerClass();
    }
    static HWND recorder(HWND parent, LONG x, LONG y, LONG cx, LONG cy)
    {
        return WinCreateWindow(parent, Recorder::className, nullptr, WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, 1, nullptr,
                               nullptr);
    }
};

void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.name; }

TEST_P(Visibility, AWindowThatAskedIsToldAtOnceAndShowsAsItIs)
{
    const VisibilityCase& c = GetParam();
    Connection other(XOpenDisplay(DisplayString(platformDisplay())), XCloseDisplay);
    ASSERT_TRUE(other);
    HWND top = recorder(HWND_DESKTOP, 50, 50, 200, 150);
    // The window that asks is two levels below the one that gets hidden, so the news has to come
    // down through a parent that did not ask.
    HWND inner = recorder(recorder(top, 10, 10, 180, 130), 5, 5, 100, 100);
    HWND silent = recorder(top, 0, 0, 5, 5);
    ASSERT_TRUE(WinSetVisibleRegionNotify(inner, TRUE));
    ASSERT_TRUE(wintest::waitViewable(inner));
    // Hiding starts from a window known to show; otherwise the wait for the hidden state could
    // pass before anything was done.
    ASSERT_TRUE(runUntil([&] { return WinIsWindowShowing(inner); }));

    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "shown again");
        // Drops the messages of the step before, so the reveal round cannot pass on what the hide
        // round recorded.
        Recorder::clear();
        (hide ? c.hide : c.reveal)(other.get(), ::Window(top));
        // Xlib buffers requests, and nothing reads from this connection afterwards; unflushed,
        // they might not reach the server before the waits run out.
        XFlush(other.get());
        EXPECT_TRUE(runUntil([&] { return !Recorder::messages(inner, WM_VRNENABLED).empty(); }));
        EXPECT_TRUE(runUntil([&] { return bool(WinIsWindowShowing(inner)) != hide; }));
        EXPECT_TRUE(Recorder::messages(silent, WM_VRNENABLED).empty()) << "it did not ask";
    }
    WinDestroyWindow(top);
}

// GoogleTest takes letters, digits and underscores in a name, so other characters become
// underscores: "hidden by us" gives hidden_by_us.
INSTANTIATE_TEST_SUITE_P(Changes, Visibility, ::testing::ValuesIn(visibilityCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

}  // namespace
