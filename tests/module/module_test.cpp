/*
 * Tests a module that keeps at most one window: createWindow builds it through newWindow the first
 * time and moves it when called again with another parent. The parents are plain windows owned by
 * the tests, while CountingWindow stands for the saver's own window. Its lifetime is tied to the
 * parent's, so the tests destroy parents and module in different orders and use TestModule's
 * counter to tell a move from a rebuild.
 */
#include <gtest/gtest.h>

#include "module/module.hpp"
#include "platform/window/iwindow.hpp"
#include "tests/support/window_test_util.hpp"

namespace {

struct CountingWindow : IWindow {
    explicit CountingWindow(IWindow* parent)
    {
        create(5, "", WS_VISIBLE, nullptr, parent->handle(), parent->handle(), IRectangle(0, 0, 20, 10));
    }
};

struct TestModule : ScreenSaverWindowModule {
    TestModule() : ScreenSaverWindowModule("Test") {}
    void reserved1() override {}
    void reserved2() override {}
    IWindow* newWindow(IWindow* parent) override
    {
        ++made;
        return new CountingWindow(parent);
    }
    // Goes up once per window built: 1 after two createWindow calls means the window was moved, 2
    // that a second one was made.
    int made = 0;
};

HWND makeParent()
{
    return WinCreateWindow(HWND_DESKTOP, nullptr, "", WS_VISIBLE, 0, 0, 100, 100, 0, HWND_TOP, 9, nullptr, nullptr);
}

}  // namespace

TEST(ScreenSaverWindowModule, MovesALiveWindowIntoTheNewParent)
{
    TestModule module;
    HWND preview = makeParent();
    HWND saver = makeParent();
    HWND window = module.createWindow(preview);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(WinQueryWindow(window, QW_PARENT), preview);
    EXPECT_EQ(module.createWindow(saver), window) << "the same window, moved";
    EXPECT_EQ(WinQueryWindow(window, QW_PARENT), saver);
    EXPECT_EQ(WinQueryWindow(window, QW_OWNER), saver);
    EXPECT_EQ(module.made, 1);
    // Comes before the parents are destroyed, so that the window's end is the module's doing and
    // not its parent's.
    module.destroy();
    EXPECT_FALSE(WinIsWindow(0, window));
    WinDestroyWindow(preview);
    WinDestroyWindow(saver);
}

TEST(ScreenSaverWindowModule, MakesANewWindowWhenTheOldOneWentWithItsParent)
{
    TestModule module;
    HWND first = makeParent();
    HWND window = module.createWindow(first);
    WinDestroyWindow(first);  // the auto-delete window object goes with it
    EXPECT_FALSE(WinIsWindow(0, window));
    module.destroy();  // only clears the stale pointer
    HWND second = makeParent();
    HWND again = module.createWindow(second);
    EXPECT_NE(again, 0u);
    EXPECT_EQ(module.made, 2);
    EXPECT_EQ(WinQueryWindow(again, QW_PARENT), second);
    WinDestroyWindow(second);
    module.destroy();
    module.destroy();  // without a window: nothing
}
