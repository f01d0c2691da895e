// The preview of a configuration window that nobody sees draws nothing: unmapped by another
// client, as a window manager minimises it, or iconic in WM_STATE. It draws again as soon as the
// window shows, not when the visibility timer next looks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/app_state.hpp"
#include "app/nimbra.hpp"
#include "app/preview_pane.hpp"
#include "gl/gl_canvas.hpp"
#include "platform/resource/iapplication.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/window_manager.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

#include <X11/Xlib.h>  // after gtest: Xlib defines None
#include <X11/Xutil.h>

namespace {

using Connection = std::unique_ptr<Display, int (*)(Display*)>;

// How another client (a window manager) takes the window from the screen and gives it back.
struct HidingCase {
    const char* name;
    std::function<void(Display*other, ::Window top)> hide, show;
};

const HidingCase hidingCases[] = {
    {"unmapped and mapped again", [](Display* other, ::Window top) { XUnmapWindow(other, top); },
     [](Display* other, ::Window top) { XMapWindow(other, top); }},
    // A window manager may keep an iconified window mapped.
    {"iconic and normal in WM_STATE", [](Display* other, ::Window top) { writeWmState(other, top, IconicState); },
     [](Display* other, ::Window top) { writeWmState(other, top, NormalState); }},
};

void PrintTo(const HidingCase& c, std::ostream* os) { *os << c.name; }

class PreviewVisibility : public ::testing::TestWithParam<HidingCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(usePrivateScreen());
        dir = scratch.path();
        ASSERT_EQ(chdir(dir.c_str()), 0);
        setenv("USER_INI", (dir + "/user.ini").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);   // a token of this test's own
        setenv("HELP", NIMGL_BINARY_DIR "/bin", 1);  // no message box that the help is missing
        IApplication::current().setUserResourceLibrary("nimgl");
        appState() = AppState{};
        // Only the window system's notice can pause or resume the preview within the test.
        GLCanvas::setVisibilityTimerPeriod(3600000);
    }
    void TearDown() override
    {
        GLCanvas::setVisibilityTimerPeriod(0);
        ASSERT_EQ(chdir("/"), 0);
    }
    static GLCanvas* previewCanvas(const Nimbra& window)
    {
        HWND canvas = WinWindowFromID(window.previewPane()->handle(), 333);
        return dynamic_cast<GLCanvas*>(IWindow::windowWithHandle(canvas));
    }
    ScratchFolder scratch{"nimgl-preview"};
    std::string dir;
};

TEST_P(PreviewVisibility, AHiddenWindowsPreviewDrawsNothingUntilItShowsAgain)
{
    const HidingCase& c = GetParam();
    ASSERT_FALSE(WindowManager::runs()) << "the other client plays the window manager";
    Connection other(XOpenDisplay(DisplayString(platformDisplay())), XCloseDisplay);
    ASSERT_TRUE(other);

    Nimbra window("Nimbra GL 97c", false);
    window.selectModule("Warp");
    GLCanvas* canvas = previewCanvas(window);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(wintest::runUntil([&] { return canvas->framesPresented() > 1; }));
    ASSERT_TRUE(wintest::waitViewable(window.handle()));

    const ::Window top = platformXWindow(window.handle());
    c.hide(other.get(), top);
    XFlush(other.get());
    const std::uint64_t pausedBefore = canvas->hiddenWaits();
    ASSERT_TRUE(wintest::runUntil([&] { return canvas->hiddenWaits() > pausedBefore; })) << "the preview pauses";
    // A frame under way when it paused is done by now; none follows over the next waits.
    const std::uint64_t frames = canvas->framesPresented(), waits = canvas->hiddenWaits();
    ASSERT_TRUE(wintest::runUntil([&] { return canvas->hiddenWaits() >= waits + 2; }));
    EXPECT_EQ(canvas->framesPresented(), frames);

    c.show(other.get(), top);
    XFlush(other.get());
    EXPECT_TRUE(wintest::runUntil([&] { return canvas->framesPresented() > frames + 1; })) << "it draws again";
    EXPECT_EQ(previewCanvas(window), canvas) << "the same preview goes on";
}

INSTANTIATE_TEST_SUITE_P(Hidings, PreviewVisibility, ::testing::ValuesIn(hidingCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += *p == ' ' ? '_' : *p;
    return name;
});

}  // namespace
