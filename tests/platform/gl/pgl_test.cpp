// The GL binding over GLX on Xvfb (which refuses indirect contexts).
#include <cstdlib>
#include <map>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/base/ithread.hpp"
#include "platform/gl/glx_binding.hpp"
#include "platform/gl/pgl.hpp"
#include "tests/platform/gl/x_test_display.hpp"

namespace {

// Tests the pgl calls over GLX: choosing a config, creating a context, making it current, drawing,
// releasing and destroying. The fixture opens a private X server for each test, and its helpers do
// the config and context steps. The binding behind the calls is shared state: some tests replace
// it through setGLBinding with subclasses of GlxBinding that report an old or unusable GL, and
// TearDown puts the default back.
constexpr HAB hab = 1;
constexpr int windowSize = 32;

class PglTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(display.get(), nullptr);
        ASSERT_NE(glWindowVisual(display.get()), nullptr);
    }
    // A test's own binding lives on its stack and is gone by now: the GLX one releases.
    void TearDown() override
    {
        setGLBinding(nullptr);
        // Has to happen here, while the display is still set: the fixture's display member is
        // destroyed after TearDown and sets it to null.
        pglMakeCurrent(hab, 0, 0);
    }

    // The caller owns the result and releases it with std::free. The attribute list must end in
    // PGL_END.
    PVISUALCONFIG windowConfig()
    {
        int attributes[] = {PGL_DOUBLEBUFFER, PGL_RGBA, PGL_END};
        return pglChooseConfig(hab, attributes, FALSE);
    }

    HGC createContext(BOOL direct)
    {
        PVISUALCONFIG config = windowConfig();
        // EXPECT, not ASSERT, since GoogleTest's fatal checks return without a value and do not
        // compile in a function returning HGC. A failed creation comes back as 0 for the caller to
        // check.
        EXPECT_NE(config, nullptr);
        HGC context = pglCreateContext(hab, config, 0, direct);
        std::free(config);
        return context;
    }

    // Clears the window's back buffer to the colour and swaps it to the window.
    static void clearAndSwap(Window window, const Rgb& colour)
    {
        // The context must be current on the calling thread with this window. GL takes components
        // from 0 to 1, so 51 becomes 0.2.
        glClearColor(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pglSwapBuffers(hab, window);
        pglWaitGL(hab);
    }

    // Polls the middle pixel, since the swapped image may reach the window a little later; false
    // after waitUntil's 20 seconds.
    bool shows(Window window, const Rgb& colour)
    {
        return waitUntil([&] { return near(display.pixel(window, windowSize / 2, windowSize / 2), colour, 2); });
    }

    TestDisplay display{privateScreen};
};

TEST_F(PglTest, ReportsGLWithAVersionOfAtLeastOne)
{
    EXPECT_GT(pglQueryCapability(hab), 0);
    // -1 marks a value not written: left so, the sum below would be -101 and the check would fail.
    int major = -1, minor = -1;
    pglQueryVersion(hab, &major, &minor);
    EXPECT_GE(major * 100 + minor, 100) << major << "." << minor;
}

struct ConfigCase {
    const char* name;
    std::vector<int> attributes;
    bool found;
    LONG doubleBuffer;
    LONG minimumDepthSize;
};

TEST_F(PglTest, ChoosesConfigsThatAlwaysHaveADepthBuffer)
{
    const ConfigCase cases[] = {
        {"window list", {PGL_DOUBLEBUFFER, PGL_RGBA, PGL_END}, true, 1, 1},
        {"single buffered", {PGL_RGBA, PGL_END}, true, 0, 1},
        {"depth 0 asked", {PGL_RGBA, PGL_DOUBLEBUFFER, PGL_DEPTH_SIZE, 0, PGL_END}, true, 1, 1},
        {"depth 24 asked", {PGL_USE_GL, PGL_RGBA, PGL_DEPTH_SIZE, 24, PGL_DOUBLEBUFFER, PGL_END}, true, 1, 24},
        {"unknown attribute", {PGL_RGBA, 999, PGL_END}, false, 0, 0},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> list = c.attributes;
        PVISUALCONFIG config = pglChooseConfig(hab, list.data(), TRUE);
        ASSERT_EQ(config != nullptr, c.found);
        if (!config) continue;
        EXPECT_EQ(config->rgba, 1);
        EXPECT_EQ(config->doubleBuffer, c.doubleBuffer);
        EXPECT_GE(config->depthSize, c.minimumDepthSize);
        std::free(config);
    }
}

// GLX refuses to make a context current on a window whose visual does not fit it. Contexts here
// come from this config and windows from glWindowVisual, so the two must agree.
TEST_F(PglTest, WindowConfigIsTheVisualOfGLWindows)
{
    PVISUALCONFIG config = windowConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->visualId, glWindowVisual(display.get())->info.visualid);
    EXPECT_EQ(config->depth, glWindowVisual(display.get())->info.depth);
    std::free(config);
}

// Xvfb refuses indirect contexts: the indirect request gets a direct one that renders.
class PglFlavourTest : public PglTest, public ::testing::WithParamInterface<BOOL> {};

TEST_P(PglFlavourTest, ContextRendersIntoItsWindow)
{
    HGC context = createContext(GetParam());
    ASSERT_NE(context, 0u);
    EXPECT_EQ(pglIsIndirect(hab, context), 0);

    Window window = display.createGLWindow(windowSize, windowSize);
    ASSERT_TRUE(pglMakeCurrent(hab, context, window));
    const Rgb colour{51, 153, 255};
    clearAndSwap(window, colour);
    EXPECT_TRUE(shows(window, colour)) << display.pixel(window, windowSize / 2, windowSize / 2);

    EXPECT_TRUE(pglMakeCurrent(hab, 0, 0));
    EXPECT_TRUE(pglDestroyContext(hab, context));
}

INSTANTIATE_TEST_SUITE_P(DirectAndIndirect, PglFlavourTest, ::testing::Values(TRUE, FALSE),
                         [](const auto& info) { return info.param ? "direct" : "indirect"; });

TEST_F(PglTest, RenderThreadUsesTheContextAndReleasesIt)
{
    HGC context = createContext(TRUE);
    ASSERT_NE(context, 0u);
    Window window = display.createGLWindow(windowSize, windowSize);
    const Rgb colour{255, 102, 0};

    // Written by the render thread and read after join(), which orders the two, so a plain bool is
    // enough. It carries the result out because an ASSERT in the lambda would just leave the
    // lambda.
    bool current = false;
    IThread renderThread;
    renderThread.start([&] {
        current = pglMakeCurrent(hab, context, window);
        if (current) clearAndSwap(window, colour);
        // A context can be current on one thread at a time; without this release the main thread's
        // pglMakeCurrent below would fail.
        pglMakeCurrent(hab, 0, 0);
    });
    renderThread.join();
    ASSERT_TRUE(current);
    EXPECT_TRUE(shows(window, colour));
    // Released there, so this thread may take it.
    EXPECT_TRUE(pglMakeCurrent(hab, context, window));
    EXPECT_TRUE(pglDestroyContext(hab, context));
}

TEST_F(PglTest, RefusedMakeCurrentLeavesNoContext)
{
    HGC context = createContext(TRUE);
    ASSERT_NE(context, 0u);
    Window window = display.createGLWindow(windowSize, windowSize);
    ASSERT_TRUE(pglMakeCurrent(hab, context, window));
    // A window that someone else has destroyed meanwhile.
    Window gone = display.createGLWindow(windowSize, windowSize);
    XDestroyWindow(display.get(), gone);
    XSync(display.get(), False);

    // The refused call also drops the context that was current before, so later GL calls cannot go
    // on drawing into the old window.
    EXPECT_FALSE(pglMakeCurrent(hab, context, gone));
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    EXPECT_FALSE(pglMakeCurrent(hab, context, 0));
    // The refusals leave the context itself intact: it can be made current again.
    EXPECT_TRUE(pglMakeCurrent(hab, context, window));
    EXPECT_TRUE(pglDestroyContext(hab, context));
}

TEST_F(PglTest, NoContextAnswersAreFailures)
{
    EXPECT_TRUE(pglMakeCurrent(hab, 0, 0));  // releasing with nothing current
    EXPECT_EQ(pglCreateContext(hab, nullptr, 0, TRUE), 0u);
    EXPECT_EQ(pglIsIndirect(hab, 0), 0);
    EXPECT_FALSE(pglDestroyContext(hab, 0));
    pglWaitGL(hab);  // nothing current: nothing to wait for
}

// A Mesa that offers GL 0.9.
class OldGLBinding : public GlxBinding {
protected:
    // Reports 0.9 for whatever context it is given; the rest of GlxBinding works as usual.
    std::optional<Version> contextVersion(Display*, XVisualInfo*, GLXContext) override { return Version{0, 9}; }
};

TEST_F(PglTest, BindingOfTheTestSeamAnswersItsVersion)
{
    OldGLBinding old;
    setGLBinding(&old);
    int major = -1, minor = -1;
    pglQueryVersion(hab, &major, &minor);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 9);

    // Null brings the GLX binding back, and the next query must ask it rather than repeat the 0.9
    // found before.
    setGLBinding(nullptr);
    pglQueryVersion(hab, &major, &minor);
    EXPECT_GE(major, 1);
}

// A server that makes the contexts asked for, some of them without a usable GL.
class UnusableContextBinding : public GlxBinding {
public:
    UnusableContextBinding(bool indirectUsable, bool directUsable)
        : indirectUsable_(indirectUsable), directUsable_(directUsable)
    {
    }
    std::vector<GLXContext> madeIndirect, madeDirect;

protected:
    GLXContext newContext(Display* display, XVisualInfo* visual, GLXContext share, bool direct) override
    {
        // Xvfb makes no indirect context, so a direct one stands for it.
        GLXContext context = GlxBinding::newContext(display, visual, share, true);
        (direct ? madeDirect : madeIndirect).push_back(context);
        // A context destroyed as unusable may leave its address to the next one: the latest
        // creation decides what a context stands for.
        directAt_[context] = direct;
        return context;
    }
    // No version marks a context as one without usable GL. A context that newContext did not
    // record counts as direct.
    std::optional<Version> contextVersion(Display* display, XVisualInfo* visual, GLXContext context) override
    {
        auto made = directAt_.find(context);
        bool direct = made == directAt_.end() || made->second;
        if (direct ? !directUsable_ : !indirectUsable_) return std::nullopt;
        return GlxBinding::contextVersion(display, visual, context);
    }

private:
    bool indirectUsable_, directUsable_;
    std::map<GLXContext, bool> directAt_;
};

TEST_F(PglTest, IndirectContextWithoutUsableGLFallsBackToDirect)
{
    UnusableContextBinding server(false, true);
    setGLBinding(&server);
    // The context recorded as indirect reports no version, so it is given up and a direct one is
    // made: one entry in each list.
    HGC context = createContext(FALSE);
    ASSERT_NE(context, 0u);
    ASSERT_EQ(server.madeIndirect.size(), 1u);
    ASSERT_EQ(server.madeDirect.size(), 1u);
    // An HGC is the GLXContext itself in integer form.
    EXPECT_EQ(context, reinterpret_cast<HGC>(server.madeDirect[0]));

    Window window = display.createGLWindow(windowSize, windowSize);
    EXPECT_TRUE(pglMakeCurrent(hab, context, window));
    EXPECT_TRUE(pglDestroyContext(hab, context));
}

TEST_F(PglTest, ContextsWithoutUsableGLAreNotHandedOut)
{
    UnusableContextBinding server(false, false);
    setGLBinding(&server);
    EXPECT_EQ(createContext(TRUE), 0u);
    EXPECT_EQ(server.madeIndirect.size(), 0u);  // a direct request is not tried indirectly
    // This request tries both kinds, and with neither usable the answer is still 0.
    EXPECT_EQ(createContext(FALSE), 0u);
    int major = -1, minor = -1;
    pglQueryVersion(hab, &major, &minor);
    EXPECT_EQ(major * 100 + minor, 0);
}

}  // namespace
