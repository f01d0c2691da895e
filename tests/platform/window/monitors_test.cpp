// The monitors from XRandR's areas, the monitor a window opens on, centring on it, and bringing a
// stored position that lies off every monitor back onto one.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/window/monitors.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

// Two monitors side by side on a 2048 x 768 screen, the right one the primary, in X's and in the
// system's coordinates.
const std::vector<MonitorArea> sideBySide = {{0, 0, 1024, 768, 60, false}, {1024, 0, 1024, 768, 0, true}};
const std::vector<Monitor> twoMonitors = {{IRectangle(0, 0, 1024, 768), false}, {IRectangle(1024, 0, 2048, 768), true}};

}  // namespace

TEST(Monitors, AreasTurnIntoSystemCoordinatesAndAnEmptyListIsTheWholeScreen)
{
    EXPECT_EQ(systemMonitors(sideBySide, ISize(2048, 768)), twoMonitors);
    // A 1280 x 1024 monitor beside a 1024 x 768 one at X's top: the smaller starts 256 above the bottom.
    EXPECT_EQ(systemMonitors({{0, 0, 1280, 1024, 0, true}, {1280, 0, 1024, 768, 0, false}}, ISize(2304, 1024)),
              (std::vector<Monitor>{{IRectangle(0, 0, 1280, 1024), true}, {IRectangle(1280, 256, 2304, 1024), false}}));
    const std::vector<Monitor> wholeScreen = {{IRectangle(0, 0, 1024, 768), false}};
    EXPECT_EQ(systemMonitors({}, ISize(1024, 768)), wholeScreen);
    EXPECT_EQ(systemMonitors({{0, 0, 0, 768, 0, true}, {0, 0, 1024, 0, 0, false}}, ISize(1024, 768)), wholeScreen);
}

TEST(Monitors, AWindowOpensOnThePointersMonitorElseThePrimaryElseTheFirst)
{
    const std::vector<Monitor> noPrimary = {{IRectangle(0, 0, 1024, 768), false},
                                            {IRectangle(1024, 0, 2048, 768), false}};
    const struct {
        const char* name;
        const std::vector<Monitor>& monitors;
        std::optional<IPoint> pointer;
        std::size_t chosen;
    } cases[] = {
        {"pointer on the left one", twoMonitors, IPoint(10, 700), 0},
        {"pointer on the seam's right side", twoMonitors, IPoint(1024, 0), 1},
        {"pointer on the left one's last column", noPrimary, IPoint(1023, 767), 0},
        {"pointer on no monitor: the primary", twoMonitors, IPoint(3000, 10), 1},
        {"no pointer: the primary", twoMonitors, std::nullopt, 1},
        {"no pointer, no primary: the first", noPrimary, std::nullopt, 0},
        {"pointer on no monitor, no primary: the first", noPrimary, IPoint(-1, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseMonitor(c.monitors, c.pointer), c.chosen);
    }
}

TEST(Monitors, CentringTruncatesWithinTheMonitor)
{
    EXPECT_EQ(centredIn(IRectangle(0, 0, 1024, 768), ISize(249, 201)), IPoint(387, 283));
    EXPECT_EQ(centredIn(IRectangle(1024, 0, 2048, 768), ISize(248, 200)), IPoint(1412, 284));
    EXPECT_EQ(centredIn(IRectangle(1280, 256, 2304, 1024), ISize(1024, 768)), IPoint(1280, 256));
    // Larger than the monitor: it overhangs both sides alike.
    EXPECT_EQ(centredIn(IRectangle(0, 0, 640, 480), ISize(800, 600)), IPoint(-80, -60));
}

TEST(Monitors, APositionOffEveryMonitorComesBackOntoTheChosenOne)
{
    // An L-shaped screen: a 1280 x 1024 monitor and a 1024 x 768 one at the top right, which
    // leaves a hole below the smaller one.
    const std::vector<Monitor> lShaped = {{IRectangle(0, 0, 1280, 1024), true},
                                          {IRectangle(1280, 256, 2304, 1024), false}};
    const struct {
        const char* name;
        const std::vector<Monitor>& monitors;
        IRectangle stored;
        std::size_t into;
        IRectangle restored;
    } cases[] = {
        {"wholly on one", twoMonitors, IRectangle(IPoint(100, 100), ISize(248, 200)), 1,
         IRectangle(IPoint(100, 100), ISize(248, 200))},
        {"across the seam", twoMonitors, IRectangle(IPoint(900, 100), ISize(248, 200)), 0,
         IRectangle(IPoint(900, 100), ISize(248, 200))},
        {"partly off the screen", twoMonitors, IRectangle(IPoint(-200, -100), ISize(248, 200)), 1,
         IRectangle(IPoint(-200, -100), ISize(248, 200))},
        {"right of the screen", twoMonitors, IRectangle(IPoint(3000, 100), ISize(248, 200)), 1,
         IRectangle(IPoint(1800, 100), ISize(248, 200))},
        {"below the screen's left", twoMonitors, IRectangle(IPoint(-500, -900), ISize(248, 200)), 0,
         IRectangle(IPoint(0, 0), ISize(248, 200))},
        {"in the hole below the smaller monitor", lShaped, IRectangle(IPoint(1600, 10), ISize(248, 200)), 1,
         IRectangle(IPoint(1600, 256), ISize(248, 200))},
        {"touching a monitor's edge is off it", twoMonitors, IRectangle(IPoint(2048, 768), ISize(248, 200)), 0,
         IRectangle(IPoint(776, 568), ISize(248, 200))},
        {"larger than the monitor: its lower left inside", twoMonitors, IRectangle(IPoint(5000, 0), ISize(1500, 900)),
         1, IRectangle(IPoint(1024, 0), ISize(1500, 900))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ontoMonitors(c.monitors, c.stored, c.into), c.restored);
    }
}

TEST(Monitors, AScreenOfOneOutputIsOneMonitor)
{
    ASSERT_TRUE(usePrivateScreen());
    std::vector<Monitor> monitors = platformMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].area, IRectangle(0, 0, 1024, 768));
    EXPECT_EQ(platformSaverMonitor(), IRectangle(0, 0, 1024, 768));
    EXPECT_EQ(platformCentredPosition(ISize(248, 200)), IPoint(388, 284));
}
