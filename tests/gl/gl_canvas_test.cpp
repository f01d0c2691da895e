// The canvas's render thread on a screen of the test's own: frame periods, elapsed time, stop,
// size changes and the three ways a frame reaches the screen.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <GL/gl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "gl/gl_canvas.hpp"
#include "gl/gl_window.hpp"
#include "platform/gl/glx_binding.hpp"
#include "tests/support/window_manager.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using wintest::screenPixel;

struct Colour {
    float red, green, blue;
};

bool near(const std::array<int, 3>& pixel, const Colour& colour)
{
    const float wanted[3] = {colour.red, colour.green, colour.blue};
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - int(wanted[i] * 255)) > 12) return false;
    return true;
}

// A scene that clears to one colour and records what the render thread asks of it.
class ProbeCanvas : public GLCanvas {
public:
    struct Options {
        bool direct = true;
        int framesPerSecond = 0;
        bool doubleBuffered = true;
        Colour colour{0.0f, 1.0f, 0.0f};
    };
    ProbeCanvas(IWindow* parent, const IRectangle& rectangle, Options options)
        : GLCanvas(parent, rectangle, options.direct), options_(options)
    {
    }
    ~ProbeCanvas() override { stop(); }

    void resetViewport(long width, long height) override
    {
        GLCanvas::resetViewport(width, height);
        std::lock_guard lock(mutex_);
        viewports_.push_back(ISize(width, height));
    }
    void setupModel() override
    {
        if (!options_.doubleBuffered) glDrawBuffer(GL_FRONT);
        if (onSetup) onSetup();
    }
    void clearFrame() override
    {
        glClearColor(options_.colour.red, options_.colour.green, options_.colour.blue, 1.0f);
        GLCanvas::clearFrame();
    }
    void advance(float seconds) override
    {
        std::lock_guard lock(mutex_);
        steps_.push_back(seconds);
    }
    void drawFrame() override
    {
        std::function<void()> draw;
        {
            std::lock_guard lock(mutex_);
            draw = onDraw;
        }
        if (draw) draw();
        ++frames;
    }
    bool isDoubleBuffered() override { return options_.doubleBuffered; }
    int framesPerSecond() override { return options_.framesPerSecond; }

    std::vector<ISize> viewports() const
    {
        std::lock_guard lock(mutex_);
        return viewports_;
    }
    std::vector<float> steps() const
    {
        std::lock_guard lock(mutex_);
        return steps_;
    }

    std::atomic<int> frames{0};
    // Called on the render thread; set before it starts (or onDraw through setOnDraw).
    std::function<void()> onSetup;
    std::function<void()> onDraw;
    // The main thread changes what a running render thread draws.
    void setOnDraw(std::function<void()> draw)
    {
        std::lock_guard lock(mutex_);
        onDraw = std::move(draw);
    }

private:
    Options options_;
    mutable std::mutex mutex_;
    std::vector<ISize> viewports_;
    std::vector<float> steps_;
};

class GLCanvasTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(usePrivateScreen()); }
    void TearDown() override { GLCanvas::setVisibilityTimerPeriod(0); }

    static std::unique_ptr<ProbeCanvas> runningCanvas(ProbeCanvas::Options options = {},
                                                      IRectangle rectangle = IRectangle(100, 100, 340, 256))
    {
        auto canvas = std::make_unique<ProbeCanvas>(IWindow::desktopWindow(), rectangle, options);
        EXPECT_TRUE(wintest::runUntil([&] { return canvas->frames > 1; }));
        return canvas;
    }
};

TEST_F(GLCanvasTest, FrameRateGivesTheFramePeriod)
{
    const struct {
        int framesPerSecond;
        int msPerFrame;
    } cases[] = {{15, 66}, {4, 250}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesPerSecond);
        auto canvas = runningCanvas({.framesPerSecond = c.framesPerSecond});
        EXPECT_EQ(canvas->msPerFrame(), c.msPerFrame);
    }
    EXPECT_EQ(GLCanvas::framePeriod(-3), 0);
}

std::atomic<std::uint64_t> fakeNow{1000000};

TEST_F(GLCanvasTest, ElapsedTimeComesFromTheFullTickDifferenceCappedAtTenSeconds)
{
    GLCanvas::setTimerReading([] { return fakeNow.load(); });
    const struct {
        const char* name;
        std::uint64_t ticksInSetup;
        float firstStep;
    } cases[] = {
        {"2.5 s", 2500000, 2.5f},
        {"12 s", 12000000, 10.0f},
        {"beyond 32 bits", (std::uint64_t(1) << 32) + 1000, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeCanvas canvas(IWindow::desktopWindow(), IRectangle(0, 0, 64, 64), {});
        canvas.onSetup = [&] { fakeNow += c.ticksInSetup; };  // a long set-up before the first frame
        ASSERT_TRUE(wintest::runUntil([&] { return canvas.frames > 2; }));
        canvas.stop();
        const std::vector<float> steps = canvas.steps();
        EXPECT_FLOAT_EQ(steps.at(0), c.firstStep);
        EXPECT_FLOAT_EQ(steps.at(1), 0.0f);  // the clock stood still since
    }
    GLCanvas::setTimerReading(nullptr);
    EXPECT_FLOAT_EQ(GLCanvas::elapsedSeconds(5, 3, 1e-6), 10.0f);  // a reading behind: as far as it goes
}

TEST_F(GLCanvasTest, StopWhileDrawingReturnsOnceTheThreadHasEnded)
{
    auto canvas = runningCanvas();
    std::atomic<bool> inDraw{false}, drawDone{false};
    canvas->setOnDraw([&] {
        inDraw = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        drawDone = true;
    });
    ASSERT_TRUE(wintest::runUntil([&] { return inDraw.load(); }));
    canvas->stop();
    EXPECT_TRUE(drawDone);
    EXPECT_FALSE(canvas->isRendering());
    const int frames = canvas->frames;
    canvas->stop();  // again: nothing to wait for
    EXPECT_EQ(canvas->frames, frames);
}

// A scene that throws is never left as a silent still picture: it starts again from its set-up,
// saying so, and after three restarts it stops for good, saying that too.
TEST_F(GLCanvasTest, AThrowingSceneStartsAgainAndSaysSo)
{
    const struct {
        const char* name;
        int throws;
        int setups;
        bool rendersOn;
    } cases[] = {{"once", 1, 2, true}, {"always", 1000, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeCanvas canvas(IWindow::desktopWindow(), IRectangle(0, 0, 64, 64), {});
        std::atomic<int> setups{0}, thrown{0};
        canvas.onSetup = [&] { ++setups; };
        canvas.onDraw = [&] {
            if (thrown < c.throws) {
                ++thrown;
                throw std::runtime_error("scene fault");
            }
        };
        testing::internal::CaptureStderr();
        if (c.rendersOn)
            ASSERT_TRUE(wintest::runUntil([&] { return canvas.frames > 1 && setups == c.setups; }));
        else
            ASSERT_TRUE(wintest::runUntil([&] { return setups == c.setups && !canvas.isRendering(); }));
        canvas.stop();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(setups, c.setups);
        // Each start gets the size before its set-up, the restarts too.
        EXPECT_EQ(canvas.viewports().size(), std::size_t(c.setups));
        EXPECT_NE(log.find("nimgl: the scene stopped on an error: scene fault"), std::string::npos) << log;
        EXPECT_EQ(log.find("not started again") != std::string::npos, !c.rendersOn) << log;
    }
}

// Minimised through a window manager, a canvas draws nothing, and it draws again as soon as it is
// restored: the window system tells it at once, the visibility timer is not waited for.
TEST_F(GLCanvasTest, AMinimisedCanvasDrawsNothingUntilItIsRestored)
{
    WindowManager manager;
    ASSERT_TRUE(WindowManager::runs());
    GLCanvas::setVisibilityTimerPeriod(3600000);
    auto canvas = runningCanvas();
    Display* display = platformDisplay();
    const ::Window top = platformXWindow(canvas->handle());
    ASSERT_TRUE(wintest::waitViewable(canvas->glWindow()->handle()));

    // As a frame minimises and restores itself.
    XIconifyWindow(display, top, DefaultScreen(display));
    XFlush(display);
    const std::uint64_t pausedBefore = canvas->hiddenWaits();
    ASSERT_TRUE(wintest::runUntil([&] { return canvas->hiddenWaits() > pausedBefore; })) << "it pauses";
    // A frame under way when it paused is done by now; none follows over the next waits.
    const std::uint64_t frames = canvas->framesPresented(), waits = canvas->hiddenWaits();
    ASSERT_TRUE(wintest::runUntil([&] { return canvas->hiddenWaits() >= waits + 2; }));
    EXPECT_EQ(canvas->framesPresented(), frames);

    XMapWindow(display, top);
    XFlush(display);
    EXPECT_TRUE(wintest::runUntil([&] { return canvas->framesPresented() > frames + 1; })) << "it draws again";
}

TEST_F(GLCanvasTest, SizeChangesReachTheViewportOnTheRenderThread)
{
    auto canvas = runningCanvas({}, IRectangle(0, 0, 240, 156));
    // The drawing window starts 2 pixels smaller; its full size comes before the first frame.
    EXPECT_EQ(canvas->viewports().at(0), ISize(240, 156));
    EXPECT_EQ(canvas->glWindow()->size(), ISize(240, 156));

    canvas->sizeTo(ISize(200, 100));
    EXPECT_TRUE(wintest::runUntil([&] { return canvas->viewports().back() == ISize(200, 100); }));
    EXPECT_EQ(canvas->glWindow()->size(), ISize(200, 100));
}

TEST_F(GLCanvasTest, CanvasBelowTheMarginGetsADrawingWindowOfOnePixel)
{
    ProbeCanvas canvas(IWindow::desktopWindow(), IRectangle(0, 0, 1, 1), {});
    EXPECT_EQ(canvas.glWindow()->size(), ISize(1, 1));
}

// The frame clock scripted from fakeNow, and the pacing as the test wants it, for the life of
// the object.
class ScriptedClock {
public:
    explicit ScriptedClock(bool paced = true)
    {
        GLCanvas::setTimerReading([] { return fakeNow.load(); });
        GLCanvas::setPacing(paced);
    }
    ~ScriptedClock()
    {
        GLCanvas::setPacing(true);
        GLCanvas::setTimerReading(nullptr);
    }
    ScriptedClock(const ScriptedClock&) = delete;
    ScriptedClock& operator=(const ScriptedClock&) = delete;
};

// The GLX binding on a display of the test's choosing: whether it offers a swap interval,
// whether its swaps wait for the display (each moves the scripted clock on by a refresh period)
// and the refresh rate it reports.
class ScriptedDisplay : public GlxBinding {
public:
    struct Options {
        bool swapControl = false;
        bool swapsWait = false;
        double refreshRate = 50.0;
    };
    explicit ScriptedDisplay(Options options) : options_(options) { setGLBinding(this); }
    ~ScriptedDisplay() override { setGLBinding(nullptr); }

    BOOL swapInterval(HAB, HWND, int interval) override
    {
        std::lock_guard lock(mutex_);
        intervals_.push_back(interval);
        return options_.swapControl;
    }
    double refreshRate(HAB, HWND) override { return options_.refreshRate; }
    void swapBuffers(HAB hab, HWND window) override
    {
        GlxBinding::swapBuffers(hab, window);
        if (options_.swapsWait) fakeNow += std::uint64_t(1000000 / options_.refreshRate);
    }
    std::vector<int> intervals() const
    {
        std::lock_guard lock(mutex_);
        return intervals_;
    }

private:
    Options options_;
    mutable std::mutex mutex_;
    std::vector<int> intervals_;
};

struct PacingCase {
    const char* name;
    ScriptedDisplay::Options display;
    ProbeCanvas::Options scene;
    bool paced;
    GLCanvas::Pacing pacing;
    double periodSeconds;        // of the canvas's own wait
    std::vector<int> intervals;  // asked of the binding
};

// A swap interval where the swap waits; the canvas's own wait at the refresh rate where there is
// none, where the swap returns at once and where nothing swaps; the lower of the scene's and the
// display's rates; and only the scene's own limit when a benchmark lifts the pacing.
TEST_F(GLCanvasTest, FramesAreHeldToTheDisplaysRefreshUnlessTheSwapWaits)
{
    using P = GLCanvas::Pacing;
    const PacingCase cases[] = {
        {"no swap control", {}, {}, true, P::deadline, 0.020, {1}},
        {"a swap that returns at once", {.swapControl = true}, {}, true, P::deadline, 0.020, {1}},
        {"a swap that waits", {.swapControl = true, .swapsWait = true}, {}, true, P::swapInterval, 0.0, {1}},
        {"an unknown refresh rate", {.refreshRate = 0.0}, {}, true, P::deadline, 1.0 / 60.0, {1}},
        {"a scene's lower limit", {}, {.framesPerSecond = 15}, true, P::deadline, 0.066, {1}},
        {"a scene's higher limit", {}, {.framesPerSecond = 100}, true, P::deadline, 0.020, {1}},
        {"a scene's limit and a swap that waits",
         {.swapControl = true, .swapsWait = true},
         {.framesPerSecond = 15},
         true,
         P::swapInterval,
         0.066,
         {1}},
        {"a flush", {.swapControl = true, .swapsWait = true}, {.doubleBuffered = false}, true, P::deadline, 0.020, {}},
        {"lifted", {.swapControl = true, .swapsWait = true}, {}, false, P::unpaced, 0.0, {0}},
        {"lifted with a scene's limit", {.swapControl = true}, {.framesPerSecond = 15}, false, P::unpaced, 0.066, {0}},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClock clock(c.paced);
        ScriptedDisplay display(c.display);
        ProbeCanvas canvas(IWindow::desktopWindow(), IRectangle(0, 0, 64, 64), c.scene);
        ASSERT_TRUE(wintest::runUntil([&] { return canvas.frames > 1; }));
        canvas.stop();
        EXPECT_EQ(canvas.pacing(), c.pacing);
        EXPECT_NEAR(canvas.framePeriodSeconds(), c.periodSeconds, 1e-9);
        EXPECT_EQ(display.intervals(), c.intervals);
    }
}

// However often frames are drawn, the scene advances by the clock: 7 ms of scripted time per
// frame give steps of exactly 7 ms, paced or not.
TEST_F(GLCanvasTest, PacingLeavesTheElapsedTimeAlone)
{
    for (bool paced : {true, false}) {
        SCOPED_TRACE(paced ? "paced" : "unpaced");
        ScriptedClock clock(paced);
        ProbeCanvas canvas(IWindow::desktopWindow(), IRectangle(0, 0, 64, 64), {});
        canvas.onDraw = [] { fakeNow += 7000; };
        ASSERT_TRUE(wintest::runUntil([&] { return canvas.frames > 5; }));
        canvas.stop();
        const std::vector<float> steps = canvas.steps();
        ASSERT_GT(steps.size(), 5u);
        for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_FLOAT_EQ(steps[i], 0.007f) << i;
    }
}

// Deadlines keep to a grid of whole periods while frames end within a period of theirs, so the
// rate does not drift; a frame that starts later than that (a slow frame, a pause) starts a new
// grid a period after its start.
TEST(GLCanvasDeadline, StaysOnItsGridAndReBasesWhenLate)
{
    const struct {
        double frameStart;
        double deadline;
    } frames[] = {{1000, 1010}, {1010.5, 1020}, {1027, 1030}, {1030.2, 1040}, {1075, 1085}, {1085.1, 1095}};
    double deadline = 0;
    for (const auto& frame : frames) {
        deadline = GLCanvas::nextDeadline(deadline, 10, frame.frameStart);
        EXPECT_DOUBLE_EQ(deadline, frame.deadline) << frame.frameStart;
    }
    EXPECT_DOUBLE_EQ(GLCanvas::heldRefreshRate(75.0), 75.0);
    EXPECT_DOUBLE_EQ(GLCanvas::heldRefreshRate(0.0), 60.0);
    EXPECT_DOUBLE_EQ(GLCanvas::heldRefreshRate(1e6), 60.0);
}

struct PresentCase {
    const char* name;
    const char* screen;
    ProbeCanvas::Options options;
    GLCanvas::Present present;
};

void PrintTo(const PresentCase& c, std::ostream* os) { *os << c.name; }

class PresentTest : public ::testing::TestWithParam<PresentCase> {};

// Indirect canvases on a 65536-colour display read the frame back and blit it, even for a
// double-buffered scene; the others swap or flush. Each way, the colour appears on the screen.
TEST_P(PresentTest, FrameAppearsOnTheScreen)
{
    const PresentCase& c = GetParam();
    if (!privateScreenIs(c.screen) && !runningAloneInNewProcess()) {
        EXPECT_TRUE(passesAloneInNewProcess()) << "alone on a " << c.screen << " screen";
        return;
    }
    const IRectangle rectangle(40, 30, 200, 130);
    ProbeCanvas canvas(IWindow::desktopWindow(), rectangle, c.options);
    ASSERT_TRUE(wintest::runUntil([&] { return canvas.frames > 1; }));
    EXPECT_EQ(canvas.presentStep(), c.present);
    EXPECT_TRUE(wintest::runUntil([&] { return near(screenPixel(rectangle.center()), c.options.colour); }))
        << screenPixel(rectangle.center())[0] << " " << screenPixel(rectangle.center())[1];
}

const Colour orange{1.0f, 0.5f, 0.0f};

INSTANTIATE_TEST_SUITE_P(
    Flavours, PresentTest,
    ::testing::Values(
        PresentCase{"indirect_16_bit", "640x480x16", {.direct = false, .colour = orange}, GLCanvas::Present::readBack},
        PresentCase{"indirect_single_buffered_16_bit",
                    "640x480x16",
                    {.direct = false, .doubleBuffered = false, .colour = orange},
                    GLCanvas::Present::readBack},
        PresentCase{"direct_16_bit", "640x480x16", {.direct = true, .colour = orange}, GLCanvas::Present::swap},
        PresentCase{"indirect_24_bit", "640x480x24", {.direct = false, .colour = orange}, GLCanvas::Present::swap},
        PresentCase{"single_buffered_24_bit",
                    "640x480x24",
                    {.direct = true, .doubleBuffered = false, .colour = orange},
                    GLCanvas::Present::flush}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
