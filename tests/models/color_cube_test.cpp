// The colour cube on a headless context: settings, the lattice, the random start and the minute's
// new rates, the picture, and hand-edited divisions.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "models/color_cube.hpp"
#include "tests/support/model_host.hpp"

namespace {

constexpr std::array<std::uint8_t, 3> black{0, 0, 0};
// Tests draw the same sequence from this seed to predict the model's random values, so an extra
// draw or a changed order in the model makes them fail.
constexpr std::uint32_t seed = 4711;

using CubeTest = ModelTest<CubeMgr, seed>;

}  // namespace

TEST_F(CubeTest, SettingsAddDivisionsAndChangeTheBuiltInDefaults)
{
    expectSettingsList(manager, "Color Cube",
                       {"Cube", {{"div", "Divisions", "Divisions:  number of color cube divisions", 3, 1, 8}}, 4, 30});
}

// With n divisions there are n cubed cells. Along one side n cells and n - 1 gaps of equal width
// fill a length of 1, so an edge is 1 / (2n - 1): 3 divisions give 1/5 = 0.2 and 8 give 1/15.
struct LatticeCase {
    int divisions;
    std::size_t cells;
    float edge;
};

void PrintTo(const LatticeCase& c, std::ostream* os) { *os << c.divisions << " divisions"; }

class CubeLatticeTest : public testing::TestWithParam<LatticeCase> {};

TEST_P(CubeLatticeTest, SmallCubesSpanTheWholeCubeWithEqualGaps)
{
    const LatticeCase c = GetParam();
    const ColorCubeShape shape(1.0f, c.divisions);
    const auto cells = shape.cells();
    ASSERT_EQ(cells.size(), c.cells);
    if (cells.empty()) return;
    float lowest = 1, highest = -1;
    for (const auto& cell : cells) {
        EXPECT_NEAR(cell.x2 - cell.x1, c.edge, 1e-6);
        EXPECT_NEAR(cell.y2 - cell.y1, c.edge, 1e-6);
        // Along z the first coordinate is the greater one, unlike x and y. The extremes below
        // therefore take z2 for the lowest and z1 for the highest.
        EXPECT_NEAR(cell.z1 - cell.z2, c.edge, 1e-6);
        lowest = std::min({lowest, cell.x1, cell.y1, cell.z2});
        highest = std::max({highest, cell.x2, cell.y2, cell.z1});
    }
    EXPECT_NEAR(lowest, -0.5f, 1e-6);
    EXPECT_NEAR(highest, 0.5f, 1e-6);
    if (cells.size() > 1) {
        EXPECT_NEAR(cells[0].z2 - cells[1].z1, c.edge, 1e-6);  // a gap of one edge
    }
}

INSTANTIATE_TEST_SUITE_P(Divisions, CubeLatticeTest,
                         testing::Values(LatticeCase{1, 1, 1.0f}, LatticeCase{3, 27, 0.2f},
                                         LatticeCase{8, 512, 1.0f / 15.0f}, LatticeCase{0, 0, 0.0f}));

TEST_F(CubeTest, StartsAtRandomAnglesAndTheFirstFrameChoosesRates)
{
    // The order matters: two start angles before the first frame, then two rates during it.
    const auto draws = randomSequence(seed, 4);
    ModelHost host(manager, options);
    auto& cube = host.modelAs<Cube>();
    const float startX = scaledRandom(draws[0], 0, 360), startY = scaledRandom(draws[1], 0, 360);
    EXPECT_EQ(cube.angleX(), startX);
    EXPECT_EQ(cube.angleY(), startY);
    EXPECT_EQ(cube.rateX(), 0.0f);
    EXPECT_EQ(cube.rateY(), 0.0f);
    // The timer starts far above the 60 seconds that trigger new rates, so the first frame makes
    // the change whatever its length.
    EXPECT_EQ(cube.timer(), 200.0f);
    EXPECT_EQ(cube.shape().divisions, 3);

    // The old rates of zero apply to this frame. The new ones first turn the cube in the next
    // step, so the angles here are just the start angles cut to whole degrees.
    host.step(0.5f);
    const float rateX = scaledRandom(draws[2], -45, 90), rateY = scaledRandom(draws[3], -45, 90);
    EXPECT_EQ(cube.rateX(), rateX);
    EXPECT_EQ(cube.rateY(), rateY);
    EXPECT_EQ(cube.angleX(), std::trunc(startX));
    EXPECT_EQ(cube.angleY(), std::trunc(startY));
    EXPECT_EQ(cube.timer(), 0.0f);

    host.step(2.0f);
    EXPECT_FLOAT_EQ(cube.angleX(), std::trunc(startX) + 2 * rateX);
    EXPECT_FLOAT_EQ(cube.angleY(), std::trunc(startY) + 2 * rateY);
    EXPECT_EQ(cube.timer(), 2.0f);
}

TEST_F(CubeTest, RatesChangeOnlyOnceMoreThanAMinuteHasGathered)
{
    ModelHost host(manager, options);
    auto& cube = host.modelAs<Cube>();
    host.step(0.0f);
    const float firstRateX = cube.rateX();
    // Tens add up exactly in float, so the timer can be compared for equality. The limit itself
    // does not trigger a change.
    host.steps(6, 10.0f);  // exactly 60 s: not yet
    EXPECT_EQ(cube.rateX(), firstRateX);
    EXPECT_EQ(cube.timer(), 60.0f);
    // At 60.5 seconds the timer goes back to 0, and the half second beyond the limit is dropped.
    host.step(0.5f);
    EXPECT_NE(cube.rateX(), firstRateX);
    EXPECT_EQ(cube.timer(), 0.0f);
    EXPECT_EQ(cube.angleX(), std::trunc(cube.angleX()));
    EXPECT_LT(std::fabs(cube.angleX()), 360.0f);
    EXPECT_LT(std::fabs(cube.angleY()), 360.0f);
}

TEST_F(CubeTest, CubeShowsInTheMiddleOnBlackAndTumbles)
{
    ModelHost host(manager, options);
    host.step(0.0f);
    const auto first = host.frame();
    const auto middle = host.pixel(host.width() / 2, host.height() / 2);
    EXPECT_GT(middle[0] + middle[1] + middle[2], 0);
    EXPECT_EQ(host.pixel(0, 0)[0] + host.pixel(0, 0)[1] + host.pixel(0, 0)[2], 0);
    // The lit area must lie between a twentieth and a half of the picture, which rules out an
    // empty frame as well as one that the cube fills.
    const auto lit = countPixelsNotOfColour(first, black);
    EXPECT_GT(lit, static_cast<std::size_t>(host.width() * host.height() / 20));
    EXPECT_LT(lit, static_cast<std::size_t>(host.width() * host.height() / 2));
    host.step(1.0f);
    EXPECT_GT(countChangedPixels(first, host.frame()), 0u);
}

TEST_F(CubeTest, HandEditedDivisionsAreClampedToTheirRange)
{
    const std::pair<int, int> cases[] = {{0, 1}, {-5, 1}, {9, 8}, {1000000, 8}, {5, 5}};
    for (auto [stored, used] : cases) {
        storeSetting(manager, "div", stored);
        // The stored value is read when a model is made, so each case needs a new one, which the
        // test owns.
        std::unique_ptr<GLModel> model(manager.createModel());
        EXPECT_EQ(dynamic_cast<Cube&>(*model).shape().divisions, used) << stored;
    }
}
