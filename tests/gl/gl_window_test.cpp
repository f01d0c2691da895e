// The shared GL windows: the context at the first paint, its failures, and one window and
// context for every canvas of a flavour.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "gl/gl_canvas.hpp"
#include "gl/gl_window.hpp"
#include "platform/gl/glx_binding.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

// The process's child of that name; 0 when there is none.
pid_t childNamed(const std::string& name)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, comm, state;
        pid_t parent = 0;
        if (stat >> pid >> comm >> state >> parent && parent == getpid() && comm == "(" + name + ")")
            return std::stoi(pid);
    }
    return 0;
}

// A screen of the test's own for the whole process, so that no other test's window covers the
// canvases. The server must outlive the process (the GL windows go at exit, and GL and the
// window system's reader need the connection to the end), so a watcher stops it afterwards.
bool usePrivateScreen(const char* screen = "1024x768x24")
{
    static const bool started = [screen] {
        auto* server = new XvfbServer(screen);  // kept: the watcher stops it
        if (server->displayName().empty()) return false;
        setenv("DISPLAY", server->displayName().c_str(), 1);
        const pid_t serverPid = childNamed("Xvfb");
        int pipeEnds[2];
        if (!serverPid || pipe2(pipeEnds, O_CLOEXEC) != 0) return true;
        if (fork() == 0) {
            close(pipeEnds[1]);
            char byte;
            while (read(pipeEnds[0], &byte, 1) > 0) {}  // end of file: the test process has gone
            kill(serverPid, SIGTERM);
            _exit(0);
        }
        close(pipeEnds[0]);
        return true;
    }();
    return started;
}

// The GLX binding, counting what the windows ask of it; it can report another version or refuse
// to make a context current.
class RecordingBinding : public GLBinding {
public:
    RecordingBinding() { setGLBinding(this); }
    ~RecordingBinding() override { setGLBinding(nullptr); }

    LONG queryCapability(HAB hab) override { return glx().queryCapability(hab); }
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

    std::optional<std::pair<int, int>> version;
    bool refuseMakeCurrent = false;
    std::atomic<int> versionQueries{0}, contextsCreated{0}, contextsDestroyed{0}, swaps{0};

private:
    static GLBinding& glx() { return defaultGlxBinding(); }
};

class GLWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(usePrivateScreen()); }

    static GLWindow& windowOf(bool direct)
    {
        return direct ? static_cast<GLWindow&>(DirectGLWindow::instance()) : IndirectGLWindow::instance();
    }
    // Runs the loop until the window has been painted count times in all.
    bool paintedTimes(int count)
    {
        return wintest::runUntil([&] { return binding.versionQueries >= count; });
    }

    const IRectangle rectangle{10, 10, 170, 110};
    RecordingBinding binding;
};

TEST_F(GLWindowTest, PaintWithoutACanvasMakesTheContextAndStartsNothing)
{
    GLWindow& window = DirectGLWindow::instance();
    EXPECT_FALSE(window.isReady());
    EXPECT_EQ(window.parentHandle(), WinQueryObjectWindow(HWND_DESKTOP));
    window.sizeTo(ISize(50, 40));  // before the context: reaches no one
    WinInvalidateRect(window.handle(), nullptr, FALSE);
    ASSERT_TRUE(wintest::runUntil([&] { return window.isReady(); }));
    EXPECT_NE(window.context(), 0u);
    EXPECT_EQ(window.canvas(), nullptr);
    EXPECT_EQ(binding.swaps, 0);
}

class GLWindowFlavourTest : public GLWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GLWindowFlavourTest, SecondCanvasOfTheFlavourGetsTheSameWindowAndContext)
{
    const bool direct = GetParam();
    auto first = std::make_unique<GLCanvas>(1, IWindow::desktopWindow(), rectangle, direct);
    ASSERT_TRUE(wintest::runUntil([&] { return binding.swaps > 1; }));
    GLWindow* window = first->glWindow();
    EXPECT_EQ(window, &windowOf(direct));
    EXPECT_EQ(window->parentHandle(), first->handle());
    const HGC context = window->context();

    first.reset();
    EXPECT_EQ(window->canvas(), nullptr);
    EXPECT_EQ(window->parentHandle(), WinQueryObjectWindow(HWND_DESKTOP));
    EXPECT_FALSE(window->isVisible());

    const int swapsBefore = binding.swaps;
    GLCanvas second(1, IWindow::desktopWindow(), rectangle, direct);
    ASSERT_TRUE(wintest::runUntil([&] { return binding.swaps > swapsBefore + 1; }));
    EXPECT_EQ(second.glWindow(), window);
    EXPECT_EQ(window->context(), context);
    EXPECT_EQ(binding.contextsCreated, 1);
}

INSTANTIATE_TEST_SUITE_P(DirectAndIndirect, GLWindowFlavourTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "direct" : "indirect"; });

TEST_F(GLWindowTest, VersionBelowOneIsReportedAtEveryPaintAndNothingIsDrawn)
{
    binding.version = {0, 9};
    testing::internal::CaptureStderr();
    GLCanvas canvas(1, IWindow::desktopWindow(), rectangle, true);
    ASSERT_TRUE(paintedTimes(1));
    WinInvalidateRect(canvas.glWindow()->handle(), nullptr, FALSE);
    ASSERT_TRUE(paintedTimes(2));
    const std::string line = "<< OpenGL version is not 1.0 it is 0.9 >>\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line);
    EXPECT_FALSE(canvas.glWindow()->isReady());
    EXPECT_FALSE(canvas.isSetUp());
    EXPECT_EQ(binding.contextsCreated, 0);
    EXPECT_EQ(binding.swaps, 0);
}

TEST_F(GLWindowTest, ContextThatCannotBeMadeCurrentIsDestroyedAtEachAttempt)
{
    binding.refuseMakeCurrent = true;
    testing::internal::CaptureStderr();
    GLCanvas canvas(1, IWindow::desktopWindow(), rectangle, false);
    ASSERT_TRUE(paintedTimes(1));
    WinInvalidateRect(canvas.glWindow()->handle(), nullptr, FALSE);
    ASSERT_TRUE(paintedTimes(2));
    const std::string line = "<< OpenGL context could not be made current >>\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line);
    EXPECT_EQ(binding.contextsCreated, 2);
    EXPECT_EQ(binding.contextsDestroyed, 2);
    EXPECT_FALSE(canvas.glWindow()->isReady());
    EXPECT_FALSE(canvas.isSetUp());
}

// A window destroyed with the canvas's parent is made again for the next canvas, on the same
// context.
TEST_F(GLWindowTest, WindowGoneWithItsCanvasIsMadeAgain)
{
    HWND parentHandle = WinCreateWindow(HWND_DESKTOP, nullptr, nullptr, WS_VISIBLE, 0, 0, 300, 200, 0, HWND_TOP, 1,
                                        nullptr, nullptr);
    IWindow parent(parentHandle);
    auto* canvas = new GLCanvas(1, &parent, rectangle, true);
    canvas->setAutoDeleteObject(true);
    ASSERT_TRUE(wintest::runUntil([&] { return binding.swaps > 1; }));
    GLWindow& window = DirectGLWindow::instance();
    const HGC context = window.context();

    WinDestroyWindow(parentHandle);
    EXPECT_FALSE(IWindow::isLive(canvas));
    EXPECT_EQ(window.handle(), 0u);

    const int swapsBefore = binding.swaps;
    GLCanvas next(1, IWindow::desktopWindow(), rectangle, true);
    ASSERT_TRUE(wintest::runUntil([&] { return binding.swaps > swapsBefore + 1; }));
    EXPECT_NE(window.handle(), 0u);
    EXPECT_EQ(window.context(), context);
    EXPECT_EQ(binding.contextsCreated, 1);
}

}  // namespace
