// The shared GL windows: the context at the first paint, its failures, and one window and
// context for every canvas of a flavour.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/xvfb_server.hpp"

#include "gl/gl_canvas.hpp"
#include "gl/gl_window.hpp"
#include "platform/gl/glx_binding.hpp"
#include "tests/support/window_test_util.hpp"

namespace {

// The GLX binding, counting what the windows ask of it; it can report another version or refuse
// to make a context current.
class RecordingBinding : public GLBinding {
public:
    // Takes effect on construction, so the binding made last is the one in force.
    RecordingBinding() { setGLBinding(this); }
    // Sets null, not the binding that was installed before this one.
    ~RecordingBinding() override { setGLBinding(nullptr); }

    LONG queryCapability(HAB hab) override { return glx().queryCapability(hab); }
    // With no version set, the real GLX answer passes through; a set pair such as {0, 9} replaces
    // it. The query is counted either way, which lets the failure test use the count to tell how
    // many paints have tried to make a context.
    void queryVersion(HAB hab, int* major, int* minor) override
    {
        ++versionQueries;
        if (!version) return glx().queryVersion(hab, major, minor);
        *major = version->first;
        *minor = version->second;
    }
    PVISUALCONFIG chooseConfig(HAB hab, const int* attributes, BOOL best) override
    {
        return glx().chooseConfig(hab, attributes, best);
    }
    HGC createContext(HAB hab, PVISUALCONFIG config, HGC share, BOOL direct) override
    {
        ++contextsCreated;
        return glx().createContext(hab, config, share, direct);
    }
    LONG isIndirect(HAB hab, HGC context) override { return glx().isIndirect(hab, context); }
    // The refusal covers calls that carry a context. A call with a zero context, which releases
    // the current one, still reaches GLX, so clean-up works while making current fails.
    BOOL makeCurrent(HAB hab, HGC context, HWND window) override
    {
        return refuseMakeCurrent && context ? FALSE : glx().makeCurrent(hab, context, window);
    }
    void swapBuffers(HAB hab, HWND window) override
    {
        ++swaps;
        glx().swapBuffers(hab, window);
    }
    void waitGL(HAB hab) override { glx().waitGL(hab); }
    BOOL destroyContext(HAB hab, HGC context) override
    {
        ++contextsDestroyed;
        return glx().destroyContext(hab, context);
    }
    BOOL swapInterval(HAB hab, HWND window, int interval) override { return glx().swapInterval(hab, window, interval); }
    double refreshRate(HAB hab, HWND window) override { return glx().refreshRate(hab, window); }

    std::optional<std::pair<int, int>> version;
    bool refuseMakeCurrent = false;
    // Atomic because the render thread raises counts such as swaps while the test thread polls
    // them.
    std::atomic<int> versionQueries{0}, contextsCreated{0}, contextsDestroyed{0}, swaps{0};

private:
    static GLBinding& glx() { return defaultGlxBinding(); }
};

// Each test starts without the shared windows, and ends by destroying what it made while its
// binding is still there.
class GLWindowTest : public ::testing::Test {
protected:
    // The GL windows are shared instances that would carry a context over from an earlier test,
    // and the checks for exactly one created context need a fresh start.
    void SetUp() override
    {
        ASSERT_TRUE(usePrivateScreen());
        destroyGLWindows();
    }
    void TearDown() override { destroyGLWindows(); }

    // The two window classes are different types, so one arm is cast to the common base to give
    // the conditional a single type.
    static GLWindow& windowOf(bool direct)
    {
        return direct ? static_cast<GLWindow&>(DirectGLWindow::instance()) : IndirectGLWindow::instance();
    }
    const IRectangle rectangle{10, 10, 170, 110};
    // As a member it is constructed before SetUp and destroyed after TearDown, so it covers the
    // windows' whole life within a test.
    RecordingBinding binding;
};

TEST_F(GLWindowTest, PaintWithoutACanvasMakesTheContextAndStartsNothing)
{
    GLWindow& window = DirectGLWindow::instance();
    EXPECT_FALSE(window.isReady());
    // Without a canvas the window hangs under the object window, which keeps it off the screen.
    EXPECT_EQ(window.parentHandle(), WinQueryObjectWindow(HWND_DESKTOP));
    window.sizeTo(ISize(50, 40));  // before the context: reaches no one
    // Getting the instance makes no context; the paint that this invalidation causes does.
    WinInvalidateRect(window.handle(), nullptr, FALSE);
    ASSERT_TRUE(wintest::runUntil([&] { return window.isReady(); }));
    EXPECT_NE(window.context(), 0u);
    EXPECT_EQ(window.canvas(), nullptr);
    EXPECT_EQ(binding.swaps, 0);
}

class GLWindowFlavourTest : public GLWindowTest, public ::testing::WithParamInterface<bool> {};

// Follows one shared window through two canvases. It is a child of the first, goes back hidden
// under the object window when that canvas is destroyed, and is taken over by the second with its
// context unchanged.
TEST_P(GLWindowFlavourTest, SecondCanvasOfTheFlavourGetsTheSameWindowAndContext)
{
    const bool direct = GetParam();
    auto first = std::make_unique<GLCanvas>(IWindow::desktopWindow(), rectangle, direct);
    ASSERT_TRUE(wintest::runUntil([&] { return binding.swaps > 1; }));
    GLWindow* window = first->glWindow();
    EXPECT_EQ(window, &windowOf(direct));
    EXPECT_EQ(window->parentHandle(), first->handle());
    const HGC context = window->context();

    first.reset();
    EXPECT_EQ(window->canvas(), nullptr);
    EXPECT_EQ(window->parentHandle(), WinQueryObjectWindow(HWND_DESKTOP));
    EXPECT_FALSE(window->isVisible());

    // Taken after the first canvas is gone, because the count runs on. If it stood at 12, the wait
    // below would end at 14, so at least two swaps belong to the second canvas.
    const int swapsBefore = binding.swaps;
    GLCanvas second(IWindow::desktopWindow(), rectangle, direct);
    ASSERT_TRUE(wintest::runUntil([&] { return binding.swaps > swapsBefore + 1; }));
    EXPECT_EQ(second.glWindow(), window);
    EXPECT_EQ(window->context(), context);
    EXPECT_EQ(binding.contextsCreated, 1);
}

INSTANTIATE_TEST_SUITE_P(DirectAndIndirect, GLWindowFlavourTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "direct" : "indirect"; });

// Each failure leaves the window without a context: every paint tries again and reports again,
// and the canvas never starts.
TEST_F(GLWindowTest, ContextFailuresAreReportedAtEveryPaintAndNothingIsDrawn)
{
    // The version is checked before a context is made, so the first case creates none. In the
    // second case each paint creates a context, fails to make it current and destroys it, which
    // gives 2 of each over two paints.
    const struct {
        const char* line;
        std::function<void(RecordingBinding&)> arrange;
        int contextsMade;  // and destroyed again, in the two paints
    } cases[] = {
        {"<< OpenGL version is not 1.0 it is 0.9 >>",
         [](RecordingBinding& b) {
             b.version = {0, 9};
         },
         0},
        {"<< OpenGL context could not be made current >>", [](RecordingBinding& b) { b.refuseMakeCurrent = true; }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Replaces the fixture's binding and is arranged before the canvas exists, so the very
        // first paint already meets the failure.
        RecordingBinding failing;
        c.arrange(failing);
        testing::internal::CaptureStderr();
        GLCanvas canvas(IWindow::desktopWindow(), rectangle, true);
        // The first attempt must have begun before the window is invalidated again, or both
        // requests could merge into a single paint and a single report.
        ASSERT_TRUE(wintest::runUntil([&] { return failing.versionQueries == 1; }));
        WinInvalidateRect(canvas.glWindow()->handle(), nullptr, FALSE);
        ASSERT_TRUE(wintest::runUntil([&] { return failing.versionQueries == 2; }));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("nimgl: ") + c.line + "\n" + "nimgl: " + c.line + "\n");
        EXPECT_EQ(failing.contextsCreated, c.contextsMade);
        EXPECT_EQ(failing.contextsDestroyed, c.contextsMade);
        EXPECT_EQ(failing.swaps, 0);
        EXPECT_FALSE(canvas.glWindow()->isReady());
        EXPECT_FALSE(canvas.isSetUp());
    }
}

// A window destroyed with the canvas's parent is made again for the next canvas, on the same
// context.
TEST_F(GLWindowTest, WindowGoneWithItsCanvasIsMadeAgain)
{
    HWND parentHandle =
        WinCreateWindow(HWND_DESKTOP, nullptr, nullptr, WS_VISIBLE, 0, 0, 300, 200, 0, HWND_TOP, 1, nullptr, nullptr);
    IWindow parent(parentHandle);
    auto* canvas = new GLCanvas(&parent, rectangle, true);
    // Makes the canvas delete itself along with its window, so the test must not delete it.
    canvas->setAutoDeleteObject(true);
    ASSERT_TRUE(wintest::runUntil([&] { return binding.swaps > 1; }));
    GLWindow& window = DirectGLWindow::instance();
    const HGC context = window.context();

    WinDestroyWindow(parentHandle);
    // The canvas has been deleted by now, so its pointer is merely asked about and not used.
    EXPECT_FALSE(IWindow::isLive(canvas));
    // The GL window was a child of the canvas and went down with it. The shared GLWindow object
    // remains, with a zero handle until the next canvas needs a window.
    EXPECT_EQ(window.handle(), 0u);

    const int swapsBefore = binding.swaps;
    GLCanvas next(IWindow::desktopWindow(), rectangle, true);
    ASSERT_TRUE(wintest::runUntil([&] { return binding.swaps > swapsBefore + 1; }));
    EXPECT_NE(window.handle(), 0u);
    // A GLX context does not belong to one window, so it survives the loss of the old one and
    // serves the new.
    EXPECT_EQ(window.context(), context);
    EXPECT_EQ(binding.contextsCreated, 1);
}

}  // namespace
