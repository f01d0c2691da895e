// Which swap-interval extension is used, and the refresh rate of the monitor under a window.
#include <vector>

#include <X11/extensions/randr.h>
#include <gtest/gtest.h>

#include "platform/gl/display_timing.hpp"
#include "platform/gl/pgl.hpp"
#include "tests/platform/gl/x_test_display.hpp"

namespace {

// Checks the choice of swap extension and the refresh-rate arithmetic with tables of plain values,
// without opening a display. The last two tests open a private X server and ask about real
// windows. They cover the answers for a window that is destroyed or None, and for a thread with no
// current GL context.
TEST(SwapControl, PrefersEXTThenMESAThenSGIByWholeNames)
{
    // Names must match whole: GLX_EXT_swap_control_tear begins with a wanted name and
    // GLX_XGLX_MESA_swap_control ends with one, so a plain substring search would choose wrongly.
    // Their order in the string does not matter.
    const struct {
        const char* extensions;
        SwapControl chosen;
    } cases[] = {
        {"GLX_SGI_swap_control GLX_MESA_swap_control GLX_EXT_swap_control", SwapControl::ext},
        {"GLX_ARB_multisample GLX_SGI_swap_control GLX_MESA_swap_control ", SwapControl::mesa},
        {"GLX_SGI_swap_control", SwapControl::sgi},
        {"GLX_EXT_swap_control_tear GLX_SGI_swap_control", SwapControl::sgi},  // another extension
        {"GLX_EXT_swap_control_tear GLX_XGLX_MESA_swap_control", SwapControl::none},
        {"GLX_ARB_create_context GLX_EXT_visual_info", SwapControl::none},
        {"", SwapControl::none},
        {nullptr, SwapControl::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extensions ? c.extensions : "null");
        EXPECT_EQ(chooseSwapControl(c.extensions), c.chosen);
    }
}

TEST(RefreshRate, ComesFromTheModesDotClockAndTotals)
{
    // The rate is the dot clock over the product of the totals: 148500000 / (2200 * 1125) = 60.
    // Double scan doubles the vertical total, 262 to 524; interlace doubles the rate, 30 to 60. A
    // zero clock or total gives 0.
    const struct {
        const char* name;
        unsigned long dotClock;
        unsigned horizontal, vertical;
        unsigned long flags;
        double rate;
    } cases[] = {
        {"1920x1080 at 60", 148500000, 2200, 1125, 0, 60.0},
        {"2560x1440 at 144", 586590000, 2720, 1497, 0, 586590000.0 / (2720.0 * 1497.0)},
        {"double scan", 25175000, 800, 262, RR_DoubleScan, 25175000.0 / (800.0 * 524.0)},
        {"interlaced", 74250000, 2200, 1125, RR_Interlace, 60.0},
        {"no timings (virtual server)", 0, 0, 0, 0, 0.0},
        {"no totals", 148500000, 0, 1125, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(modeRefreshRate(c.dotClock, c.horizontal, c.vertical, c.flags), c.rate, 1e-9);
    }
}

TEST(RefreshRate, IsThatOfTheMonitorUnderThePoint)
{
    // Areas include their left and top edges but not the far ones: x 1919 is the first monitor's
    // last column and 1920 the second's first.
    const std::vector<MonitorArea> monitors = {{0, 0, 1920, 1080, 60.0}, {1920, 0, 2560, 1440, 144.0}};
    EXPECT_EQ(refreshRateAt(monitors, 960, 540), 60.0);
    EXPECT_EQ(refreshRateAt(monitors, 1920, 0), 144.0);
    EXPECT_EQ(refreshRateAt(monitors, 1919, 1079), 60.0);
    EXPECT_EQ(refreshRateAt(monitors, 1000, 1200), 0.0);  // below the first, left of the second
    EXPECT_EQ(refreshRateAt(monitors, -1, 10), 0.0);
    EXPECT_EQ(refreshRateAt({}, 0, 0), 0.0);
}

TEST(RefreshRate, OfAWindowThatHasGoneIsUnknown)
{
    TestDisplay display{privateScreen};
    ASSERT_NE(display.get(), nullptr);
    Window window = display.createGLWindow(16, 16);
    EXPECT_GE(monitorRefreshRate(display.get(), window), 0.0);
    XDestroyWindow(display.get(), window);
    XSync(display.get(), False);
    EXPECT_EQ(monitorRefreshRate(display.get(), window), 0.0);
    EXPECT_EQ(monitorRefreshRate(display.get(), None), 0.0);
}

TEST(SwapInterval, NeedsAContextCurrentOnTheCallingThread)
{
    TestDisplay display{privateScreen};
    ASSERT_NE(display.get(), nullptr);
    Window window = display.createGLWindow(16, 16);
    // Releases any context still current on this thread, so that the refusals below come from
    // having none.
    pglMakeCurrent(1, 0, 0);
    EXPECT_FALSE(pglSwapInterval(1, window, 1));
    EXPECT_FALSE(pglSwapInterval(1, 0, 1));
}

}  // namespace
