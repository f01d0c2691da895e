// A model in its canvas: placement by "Scale", repositioning, the order in which the model is
// called, its frames on the screen, and many canvases made and destroyed in turn.
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "tests/support/xvfb_server.hpp"

#include "gl/gl_window.hpp"
#include "gl/model_canvas.hpp"
#include "platform/base/random.hpp"
#include "tests/support/window_test_util.hpp"

namespace {

// The defaults describe a model that fills its parent and stays put, so a test names just the
// fields it is about.
struct ProbeOptions {
    double scale = 1.0;
    // In seconds: 30 here comes back from repositionInterval() as 30000.
    int repositionDelay = 0;
    bool bounce = false;
};

// Draws red and blue frames in turn, ten a second, and records what it is asked, on which thread.
class ProbeModel : public GLModel {
public:
    struct Call {
        std::string what;
        std::thread::id thread;
    };

    // The counter is borrowed and must outlive the model, because the destructor adds to it. Null
    // turns the counting off.
    explicit ProbeModel(ProbeOptions options, std::atomic<int>* deleted = nullptr)
        : GLModel(nullptr), options_(options), deleted_(deleted)
    {
    }
    ~ProbeModel() override
    {
        if (deleted_) ++*deleted_;
    }

    double scale() override { return options_.scale; }
    int repositionDelay() override { return options_.repositionDelay; }
    bool bounce() override { return options_.bounce; }
    int framesPerSecond() override { return 10; }
    void reshape(long width, long height) override
    {
        // The base class goes first, since it sets the viewport and the projection that the
        // following frames are drawn with.
        GLModel::reshape(width, height);
        record("reshape " + std::to_string(width) + "x" + std::to_string(height));
    }
    void initialize() override { record("initialize"); }
    void update(float) override { record("update"); }
    void draw() override
    {
        // The old value of frames decides the colour: 0 gives red, 1 blue, 2 red. Being atomic,
        // the counter can be polled by the test while the render thread draws.
        const bool red = frames++ % 2 == 0;
        glClearColor(red ? 1.0f : 0.0f, 0.0f, red ? 0.0f : 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Returns a copy made under the lock, because the render thread may still be appending while
    // the test reads.
    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::atomic<int> frames{0};

private:
    void record(const std::string& what)
    {
        std::lock_guard lock(mutex_);
        // Keeps the first 20 calls and drops the rest: the order at the start is what is checked,
        // and updates go on for as long as the canvas runs.
        if (calls_.size() < 20) calls_.push_back({what, std::this_thread::get_id()});
    }

    ProbeOptions options_;
    std::atomic<int>* deleted_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// Makes probes of the given options; the canvas asks it for each model it runs.
class ProbeMgr : public GLModelMgr {
public:
    explicit ProbeMgr(ProbeOptions options = {}, std::atomic<int>* deleted = nullptr)
        : options_(options), deleted_(deleted)
    {
    }
    const char* title() override { return "Probe"; }
    GLSettings* createSettings() override { return nullptr; }
    GLModel* createModel() override
    {
        auto* model = new ProbeModel(options_, deleted_);
        latest = model;
        return model;
    }
    // The model made last.
    std::atomic<ProbeModel*> latest{nullptr};

private:
    ProbeOptions options_;
    std::atomic<int>* deleted_;
};

class ModelCanvasTest : public ::testing::Test {
protected:
    // The placements below are those of the private screen's 1024 x 768 (tests that need another
    // screen run alone in a process of their own).
    void SetUp() override { ASSERT_TRUE(usePrivateScreen("1024x768x24")); }
    void TearDown() override
    {
        for (HWND window : windows_) WinDestroyWindow(window);
    }

    // A top-level window of that size, as a preview pane or a host's window would be.
    IWindow* parentOfSize(long width, long height)
    {
        HWND handle = WinCreateWindow(HWND_DESKTOP, nullptr, nullptr, WS_VISIBLE, 20, 20, width, height, 0, HWND_TOP, 1,
                                      nullptr, nullptr);
        windows_.push_back(handle);
        return new IWindow(handle);  // a wrapper; its window goes in TearDown
    }

    IWindow* desktop() const { return IWindow::desktopWindow(); }

private:
    std::vector<HWND> windows_;
};

TEST_F(ModelCanvasTest, PreviewPaneIsFilledAndTheModelIsCalledInOrderWithFramesThatChange)
{
    IWindow* preview = parentOfSize(240, 156);
    ProbeMgr manager({.scale = 2.0});
    ModelCanvas canvas(preview, manager, false);
    ProbeModel* model = manager.latest;
    EXPECT_EQ(canvas.rect(), IRectangle(0, 0, 240, 156));

    bool sawRed = false, sawBlue = false;
    ASSERT_TRUE(wintest::runUntil([&] {
        const auto pixel = wintest::screenPixel(IPoint(20 + 120, 20 + 78));  // the pane's centre
        sawRed |= pixel == std::array<int, 3>{255, 0, 0};
        sawBlue |= pixel == std::array<int, 3>{0, 0, 255};
        return sawRed && sawBlue;
    }));

    EXPECT_NEAR(canvas.framePeriodSeconds(), 0.1, 1e-9);  // the model's 10 a second are fewer than the display's

    const std::vector<ProbeModel::Call> calls = model->calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].what, "reshape 240x156");
    EXPECT_EQ(calls[1].what, "initialize");
    EXPECT_EQ(calls[2].what, "update");
    for (const ProbeModel::Call& call : calls) {
        EXPECT_EQ(call.thread, calls[1].thread) << call.what;  // all on the render thread
        EXPECT_NE(call.thread, std::this_thread::get_id()) << call.what;
    }
}

TEST(ModelCanvasPlacement, ScaleDividesLargeParentsAndCentresTheCanvas)
{
    // The expected rectangle gives two corners, not a size. 1024 by 768 at scale 3 makes 341 by
    // 256; the left edge is (1024 - 341) / 2 = 341, rounded down, and the right edge 341 + 341 =
    // 682.
    const struct {
        ISize parent;
        double scale;
        IRectangle expected;
    } cases[] = {
        // One case a line.
        // clang-format off
        {{1024, 768}, 2.0, {256, 192, 768, 576}},
        {{1024, 768}, 3.0, {341, 256, 682, 512}},
        {{1024, 768}, 1.0, {0, 0, 1024, 768}},
        {{1024, 768}, 0.0, {0, 0, 1024, 768}},  // below 1 counts as 1
        {{500, 300}, 2.0, {125, 75, 375, 225}},
        {{499, 300}, 2.0, {0, 0, 499, 300}},    // narrow parents are filled
        {{240, 156}, 8.0, {0, 0, 240, 156}},
        {{1024, 0}, 2.0, {256, 0, 768, 0}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parent.width() << "x" << c.parent.height() << " scale " << c.scale);
        const IRectangle placed = ModelCanvas::placement(c.parent, c.scale);
        EXPECT_EQ(placed, c.expected) << placed.minX() << "," << placed.minY() << " " << placed.width() << "x"
                                      << placed.height();
    }
}

TEST_F(ModelCanvasTest, ScaledCanvasIsCentredOnTheDesktop)
{
    ProbeMgr manager({.scale = 2.0});
    ModelCanvas half(desktop(), manager, true);
    EXPECT_EQ(half.rect(), IRectangle(256, 192, 768, 576));
    EXPECT_FALSE(half.isRepositioning());  // no delay, no bounce: it stays centred
}

TEST_F(ModelCanvasTest, RepositionMovesAScaledCanvasWithinItsParent)
{
    sysSrand(7);
    ProbeMgr manager({.scale = 2.0, .repositionDelay = 30});
    ModelCanvas canvas(desktop(), manager, true);
    EXPECT_TRUE(canvas.isRepositioning());
    EXPECT_EQ(canvas.repositionInterval(), 30000u);
    EXPECT_EQ(canvas.size(), ISize(512, 384));

    std::vector<IPoint> places{canvas.position()};
    for (int i = 0; i < 10; ++i) {
        canvas.reposition();
        places.push_back(canvas.position());
    }
    for (const IPoint& place : places) {
        EXPECT_GE(place.x(), 0);
        EXPECT_LT(place.x(), 512);
        EXPECT_GE(place.y(), 0);
        EXPECT_LT(place.y(), 384);
    }
    EXPECT_GT(std::count_if(places.begin() + 1, places.end(), [&](IPoint p) { return p != places[0]; }), 5);
    EXPECT_EQ(canvas.size(), ISize(512, 384));
}

TEST_F(ModelCanvasTest, RepositionLeavesACanvasThatFillsItsParent)
{
    ProbeMgr manager({.scale = 1.0, .repositionDelay = 30});
    ModelCanvas canvas(desktop(), manager, true);
    EXPECT_TRUE(canvas.isRepositioning());
    canvas.reposition();
    EXPECT_EQ(canvas.rect(), IRectangle(0, 0, 1024, 768));
}

TEST_F(ModelCanvasTest, BouncingCanvasStepsFivePixelsAndTurnsAtTheEdges)
{
    ProbeMgr manager({.scale = 2.0, .bounce = true});
    ModelCanvas canvas(desktop(), manager, true);
    EXPECT_EQ(canvas.repositionInterval(), 100u);
    IPoint previous = canvas.position();
    bool turnedX = false, turnedY = false;
    long stepX = 5, stepY = 5;
    for (int i = 0; i < 250; ++i) {
        canvas.reposition();
        const IPoint now = canvas.position();
        const IPoint step = now - previous;
        ASSERT_EQ(std::abs(step.x()), 5);
        ASSERT_EQ(std::abs(step.y()), 5);
        turnedX |= step.x() != stepX;
        turnedY |= step.y() != stepY;
        stepX = step.x();
        stepY = step.y();
        ASSERT_TRUE(now.x() >= -5 && now.x() <= 517 && now.y() >= -5 && now.y() <= 389) << now.x() << "," << now.y();
        previous = now;
    }
    EXPECT_TRUE(turnedX);
    EXPECT_TRUE(turnedY);
}

// Canvases made and destroyed in turn, some before their first frame: every model is deleted,
// every render thread ends (and under the sanitizers nothing leaks or is touched after its end).
TEST_F(ModelCanvasTest, ManyCanvasesInTurnLeaveNothingBehind)
{
    IWindow* preview = parentOfSize(240, 156);
    std::atomic<int> deleted{0};
    ProbeMgr manager({}, &deleted);
    constexpr int rounds = 50;
    for (int i = 0; i < rounds; ++i) {
        auto canvas = std::make_unique<ModelCanvas>(preview, manager, i % 3 != 0);
        ProbeModel* model = manager.latest;
        if (i % 2 == 0) {
            ASSERT_TRUE(wintest::runUntil([&] { return model->frames > 1; })) << i;
        }
        canvas.reset();
        ASSERT_EQ(deleted, i + 1);
    }
    EXPECT_EQ(DirectGLWindow::instance().canvas(), nullptr);
    EXPECT_EQ(IndirectGLWindow::instance().canvas(), nullptr);
}

}  // namespace
