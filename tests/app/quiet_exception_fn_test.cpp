/*
 * Tests the function that takes exceptions leaving a window's message dispatch, and how several of
 * them share the one process-wide place. ThrowingWindow throws for commands 1 and 3: posted
 * commands show that the loop goes on, a sent one that the exception reaches the caller when no
 * function is installed.
 */
#include <gtest/gtest.h>

#include "app/quiet_exception_fn.hpp"
#include "platform/window/ihandler.hpp"
#include "platform/window/iwindow.hpp"
#include "tests/support/window_test_util.hpp"

namespace {

// A window whose command handler throws for command 1 and counts command 2.
struct ThrowingWindow : IWindow, ICommandHandler {
    ThrowingWindow()
    {
        create(7, "", 0, nullptr, HWND_DESKTOP, 0, IRectangle(0, 0, 10, 10));
        handleEventsFor(this);
    }
    ~ThrowingWindow() override { stopHandlingEventsFor(this); }
    bool command(ICommandEvent& event) override
    {
        if (event.commandId() == 1) throw IAccessError("profile could not be opened");
        if (event.commandId() == 3) throw IException();  // no text at all
        ++handled;
        return true;
    }
    int handled = 0;
};

}  // namespace

TEST(QuietExceptionFn, AbsorbsEveryExceptionAndTheLoopGoesOn)
{
    ThrowingWindow window;
    QuietExceptionFn quiet(&window);
    quiet.install();
    // Command 2 is posted last, so handled reaches 1 only if the loop has outlived both
    // exceptions.
    for (ULONG id : {1u, 3u, 2u}) window.postEvent(WM_COMMAND, MPFROMSHORT(USHORT(id)));
    ASSERT_TRUE(wintest::runUntil([&] { return window.handled == 1; }));
    EXPECT_TRUE(WinIsWindow(0, window.handle()));
    EXPECT_EQ(IWindow::exceptionFunction(), &quiet);
}

TEST(QuietExceptionFn, WithoutItTheExceptionLeavesTheDispatch)
{
    ThrowingWindow window;
    EXPECT_THROW(window.sendEvent(WM_COMMAND, MPFROMSHORT(1)), IAccessError);
}

TEST(QuietExceptionFn, OwnersGiveTheirFunctionsBackInAnyOrder)
{
    ThrowingWindow window;
    auto older = std::make_unique<QuietExceptionFn>(&window);
    auto newer = std::make_unique<QuietExceptionFn>(&window);
    older->install();
    newer->install();
    // The older function is not the one in force, so its end must leave the newer in place. The
    // newer must afterwards not put back a pointer to it.
    older.reset();  // gone while the newer one is in force
    EXPECT_EQ(IWindow::exceptionFunction(), newer.get());
    newer.reset();
    EXPECT_EQ(IWindow::exceptionFunction(), nullptr) << "nobody points at a destroyed function";
}
