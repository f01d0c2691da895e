// Real scenes on model canvases: a scene that throws from a frame starts again on a fresh model of
// its manager, holding what a first start holds and nothing of the failed run besides; and two
// canvases of one scene (a preview and a test saver) run side by side, each render thread on what
// the scene's models share (under ThreadSanitizer, a shared value written unguarded fails it).
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gl/model_canvas.hpp"
#include "models/asteroids.hpp"
#include "models/droplets.hpp"
#include "models/shark_tank.hpp"
#include "models/warp.hpp"
#include "tests/support/model_host.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

// The objects of a list with all their children.
std::size_t countObjects(const SceneObjectList& list)
{
    std::size_t count = 0;
    for (const SceneObjectList::Element& object : list)
        count += 1 + (object->hasChildren() ? countObjects(object->children()) : 0);
    return count;
}

using Contents = std::function<std::size_t(GLModel&)>;

// Measures the running model's contents at the first frame of each start, on the render thread,
// and throws from the third frame of the first start.
class FaultyCanvas : public ModelCanvas {
public:
    FaultyCanvas(IWindow* parent, GLModelMgr& manager, Contents contents)
        : ModelCanvas(parent, manager, false), contents_(std::move(contents))
    {
    }
    ~FaultyCanvas() override { stop(); }  // before the members go: the render thread calls drawFrame

    void setupModel() override
    {
        ModelCanvas::setupModel();
        framesOfThisStart_ = 0;
    }
    void drawFrame() override
    {
        ModelCanvas::drawFrame();
        ++framesOfThisStart_;
        if (framesOfThisStart_ == 1) {
            (thrown ? restart : firstStart) = contents_(model());
        }
        if (!thrown && framesOfThisStart_ == 3) {
            thrown = true;
            throw std::runtime_error("scene fault");
        }
        if (thrown) ++framesAfterTheRestart;
    }

    std::atomic<bool> thrown{false};
    std::atomic<std::size_t> firstStart{0};
    std::atomic<std::size_t> restart{0};
    std::atomic<int> framesAfterTheRestart{0};

private:
    Contents contents_;
    int framesOfThisStart_ = 0;  // render thread only
};

struct Scene {
    const char* name;
    std::function<std::unique_ptr<GLModelMgr>()> manager;
    Contents contents;
};

// Counts the frames it draws.
class CountingCanvas : public ModelCanvas {
public:
    CountingCanvas(IWindow* parent, GLModelMgr& manager, bool direct) : ModelCanvas(parent, manager, direct) {}
    ~CountingCanvas() override { stop(); }
    void drawFrame() override
    {
        ModelCanvas::drawFrame();
        ++frames;
    }
    std::atomic<int> frames{0};
};

class SceneCanvas : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(usePrivateScreen()); }
    void TearDown() override
    {
        for (HWND window : windows_) WinDestroyWindow(window);
    }
    // A top-level window as large as the preview pane, at x.
    HWND pane(long x)
    {
        HWND window = WinCreateWindow(HWND_DESKTOP, nullptr, nullptr, WS_VISIBLE, x, 0, 240, 156, 0, HWND_TOP, 1,
                                      nullptr, nullptr);
        windows_.push_back(window);
        return window;
    }

    PrivateWorkingDirectory directory;

private:
    std::vector<HWND> windows_;
};

TEST_F(SceneCanvas, ARestartedSceneHoldsWhatAFirstStartHolds)
{
    const Scene scenes[] = {
        {"Warp", [] { return std::make_unique<WarpMgr>(); },
         [](GLModel& model) { return countObjects(dynamic_cast<Warp&>(model).stars()); }},
        {"Asteroids", [] { return std::make_unique<AsteroidsMgr>(); },
         [](GLModel& model) { return countObjects(dynamic_cast<Asteroids&>(model).objects()); }},
        {"Droplets", [] { return std::make_unique<DropletsMgr>(); },
         [](GLModel& model) { return countObjects(dynamic_cast<Droplets&>(model).objects()); }},
    };
    IWindow parent(pane(0));
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const std::unique_ptr<GLModelMgr> manager = scene.manager();
        testing::internal::CaptureStderr();
        std::string log;
        {
            FaultyCanvas canvas(&parent, *manager, scene.contents);
            const bool restarted = wintest::runUntil([&] { return canvas.framesAfterTheRestart > 2; });
            canvas.stop();
            log = testing::internal::GetCapturedStderr();
            ASSERT_TRUE(restarted) << log;
            EXPECT_GT(canvas.firstStart, 0u);
            EXPECT_EQ(canvas.restart, canvas.firstStart);
        }
        EXPECT_NE(log.find("nimgl: the scene starts again"), std::string::npos) << log;
    }
}

// Warp's roll and Shark Tank's turn flag and mesh are the scenes' own beyond one model. The preview
// draws on the indirect drawing window, the saver on the direct one, as by the "DIVE" defaults.
TEST_F(SceneCanvas, TwoCanvasesOfOneSceneRunSideBySide)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<GLModelMgr>()> manager;
    } scenes[] = {
        {"Warp", [] { return std::make_unique<WarpMgr>(); }},
        {"Shark Tank", [] { return std::make_unique<AtlantisMgr>(); }},
    };
    IWindow left(pane(0)), right(pane(300));
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const std::unique_ptr<GLModelMgr> manager = scene.manager();
        CountingCanvas preview(&left, *manager, false), saver(&right, *manager, true);
        EXPECT_TRUE(wintest::runUntil([&] { return preview.frames > 20 && saver.frames > 20; }))
            << preview.frames << " and " << saver.frames << " frames";
    }
}

}  // namespace
