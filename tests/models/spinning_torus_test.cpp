// Spinning Torus on a headless context: its settings, the rings scattered on a shell and gathering,
// the steps of at most 0.1 s, the burst and the next gathering, and the picture.
#include <gtest/gtest.h>

#include <cmath>

#include "models/spinning_torus.hpp"
#include "tests/support/model_host.hpp"

namespace {

constexpr std::array<std::uint8_t, 3> black{0, 0, 0};
constexpr std::uint32_t seed = 77;
constexpr int ringCount = SpinningTorus::ringCount;

// What initialize draws: a direction (z, y, x) and a speed per ring, then a distance and an axis
// (x, y) per ring, the meeting point (z, y, x), a spin change per ring and the period.
constexpr int burstDraws = 4 * ringCount;
constexpr int initializeDraws = burstDraws + 3 * ringCount + 3 + ringCount + 1;

using SpinningTorusTest = ModelTest<SpinningTorusMgr, seed>;

Vector4 replayVector(const std::vector<int>& draws, int first, float low, float range)
{
    return Vector4(scaledRandom(draws[first + 2], low, range), scaledRandom(draws[first + 1], low, range),
                   scaledRandom(draws[first], low, range));
}

void expectNear(const Vector4& a, const Vector4& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Steps of 0.1 s until the phase changes; false when it does not within the limit.
bool runUntilThePhaseChanges(ModelHost& host, const SpinningTorus& torus, int limit)
{
    const bool bursting = torus.bursting();
    for (int i = 0; i < limit; ++i) {
        host.step(0.1f);
        if (torus.bursting() != bursting) return true;
    }
    return false;
}

}  // namespace

TEST_F(SpinningTorusTest, SettingsAreOnlyTheBuiltInOnesAtHalfScale)
{
    expectSettingsList(manager, "Spinning Torus", {"SpinningTorus", {}, 2, 0});
}

// A thin ring of 8 sides and 25 segments whose sides are turned by half a side, so that the middle
// of a side, not an edge, lies on its outer and inner rims: every vertex sits an odd number of
// half sides round the tube.
TEST_F(SpinningTorusTest, TheRingIsAThinTubeWithTheMiddleOfASideOnItsRims)
{
    std::unique_ptr<GLModel> model(manager.createModel());
    const ShapeGeometry ring = static_cast<SpinningTorus&>(*model).ring().geometry();
    ASSERT_EQ(ring.primitives().size(), 25u);
    const double halfSide = std::acos(-1.0) / 8;
    for (const auto& strip : ring.primitives()) {
        ASSERT_EQ(strip.count, 2u * (8 + 1));
        for (std::size_t i = 0; i < strip.count; ++i) {
            const Vector4& p = ring.vertex(strip, i).position;
            const float fromAxis = std::hypot(p.x, p.y);
            ASSERT_NEAR(std::hypot(fromAxis - 1.0f, p.z), 0.1f, 1e-5f);
            const double halfSides = std::atan2(p.z, fromAxis - 1.0f) / halfSide;
            ASSERT_NEAR(std::fabs(std::remainder(halfSides, 2.0)), 1.0, 1e-3) << "vertex " << strip.first + i;
        }
    }
}

TEST_F(SpinningTorusTest, InitializeScattersTheRingsOnAShellAndGathersThemAtARandomPoint)
{
    const auto draws = randomSequence(seed, initializeDraws);
    ModelHost host(manager, options);
    const auto& torus = host.modelAs<SpinningTorus>();

    EXPECT_FALSE(torus.bursting());
    EXPECT_EQ(torus.elapsed(), 0.0f);
    EXPECT_EQ(torus.period(), scaledRandom(draws[initializeDraws - 1], 20, 5));
    const int meetingDraw = burstDraws + 3 * ringCount;
    const Vector4 meeting = replayVector(draws, meetingDraw, -3, 6);
    const std::array<std::array<unsigned char, 3>, ringCount> colours{
        {{0, 0, 255}, {0, 0, 0}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}}};

    for (int i = 0; i < ringCount; ++i) {
        SCOPED_TRACE(i);
        const TorusRecord& record = torus.records()[i];
        EXPECT_EQ(record.colour, colours[i]);
        Vector4 scattered = replayVector(draws, 4 * i, -1, 2);
        scattered.normalize();
        scattered = scattered * scaledRandom(draws[burstDraws + 3 * i], 10, 5);
        expectNear(record.start, scattered, 1e-5f);
        expectNear(record.centre, meeting, 0.0f);
        EXPECT_NEAR(record.distance, (scattered - meeting).length(), 1e-4f);
        EXPECT_NEAR(record.direction.length(), 1.0f, 1e-5f);
        expectNear(record.position(), scattered, 1e-4f);
        EXPECT_EQ(record.speed, 0.0f);
        EXPECT_EQ(record.acceleration, 0.0f);
        EXPECT_EQ(record.axis[0], scaledRandom(draws[burstDraws + 3 * i + 1], -1, 2));
        EXPECT_EQ(record.axis[1], scaledRandom(draws[burstDraws + 3 * i + 2], -1, 2));
        EXPECT_EQ(record.axis[2], 0.0f);
        EXPECT_EQ(record.angle, 0.0f);
        EXPECT_EQ(record.spin, 0.0f);
        EXPECT_EQ(record.spinChange, scaledRandom(draws[meetingDraw + 3 + i], 10, 5));
    }
}

TEST_F(SpinningTorusTest, AFrameRunsInStepsOfAtMostATenthOfASecond)
{
    ModelHost host(manager, options);
    const auto& torus = host.modelAs<SpinningTorus>();
    const auto before = torus.records();

    host.step(0.0f);
    EXPECT_EQ(torus.elapsed(), 0.0f);
    for (int i = 0; i < ringCount; ++i) EXPECT_EQ(torus.records()[i].distance, before[i].distance);

    // Steps of 0.1, 0.1 and 0.05: the ring starts to move only in the third, the angle grows in
    // the second and third.
    host.step(0.25f);
    EXPECT_NEAR(torus.elapsed(), 0.25f, 1e-6f);
    for (int i = 0; i < ringCount; ++i) {
        SCOPED_TRACE(i);
        const TorusRecord& record = torus.records()[i];
        const float d = before[i].distance, change = before[i].spinChange;
        EXPECT_NEAR(record.spin, 0.25f * change, 1e-4f);
        EXPECT_NEAR(record.angle, 0.02f * change, 1e-4f);
        EXPECT_NEAR(record.acceleration, 5.0f / record.distance, 1e-6f);
        EXPECT_NEAR(record.speed, 0.75f / d, 1e-5f);
        EXPECT_NEAR(record.distance, d - 0.025f / d, 1e-5f);
    }
}

TEST_F(SpinningTorusTest, RingsRestAtTheMeetingPointThenBurstApartAndGatherAgainWithoutSpin)
{
    ModelHost host(manager, options);
    const auto& torus = host.modelAs<SpinningTorus>();
    const float gathering = torus.period();
    host.steps(static_cast<int>(gathering * 10.0f) - 1, 0.1f);
    ASSERT_FALSE(torus.bursting());
    for (const TorusRecord& record : torus.records()) {
        EXPECT_EQ(record.distance, 0.0f);
        EXPECT_EQ(record.speed, 0.0f);
        EXPECT_EQ(record.acceleration, 0.0f);
        EXPECT_GT(record.spin, 10.0f * (gathering - 1.0f));
        // Spun up for twenty seconds and more, yet within a turn.
        EXPECT_GE(record.angle, 0.0f);
        EXPECT_LT(record.angle, 360.0f);
    }
    const auto gathered = torus.records();

    ASSERT_TRUE(runUntilThePhaseChanges(host, torus, 20));
    EXPECT_EQ(torus.period(), 3.0f);
    EXPECT_EQ(torus.elapsed(), 0.0f);
    for (int i = 0; i < ringCount; ++i) {
        SCOPED_TRACE(i);
        const TorusRecord& record = torus.records()[i];
        EXPECT_EQ(record.distance, 0.0f);
        EXPECT_GE(record.speed, -7.5f);
        EXPECT_LE(record.speed, -5.0f);
        EXPECT_EQ(record.acceleration, record.speed);
        EXPECT_LT(record.spin, 0.0f);
        EXPECT_EQ(record.spinChange, record.spin);
        EXPECT_NEAR(record.direction.length(), 1.0f, 1e-5f);
        expectNear(record.centre, gathered[i].centre, 0.0f);
    }

    host.steps(10, 0.1f);
    for (const TorusRecord& record : torus.records()) EXPECT_GT(record.distance, 3.0f);

    ASSERT_TRUE(runUntilThePhaseChanges(host, torus, 25));
    EXPECT_GE(torus.period(), 20.0f);
    EXPECT_LE(torus.period(), 25.0f);
    EXPECT_EQ(torus.elapsed(), 0.0f);
    for (const TorusRecord& record : torus.records()) {
        EXPECT_EQ(record.speed, 0.0f);
        EXPECT_EQ(record.spin, 0.0f);
        EXPECT_EQ(record.acceleration, 0.0f);
        EXPECT_NEAR(record.distance, (record.start - record.centre).length(), 1e-4f);
        EXPECT_GE(record.spinChange, 10.0f);
        EXPECT_LE(record.spinChange, 15.0f);
    }
}

TEST_F(SpinningTorusTest, ThePhaseThatBeginsInsideALongFrameTakesTheRestOfIt)
{
    ModelHost host(manager, options);
    const auto& torus = host.modelAs<SpinningTorus>();
    host.step(torus.period() + 1.0f);
    EXPECT_TRUE(torus.bursting());
    EXPECT_EQ(torus.period(), 3.0f);
    EXPECT_NEAR(torus.elapsed(), 1.0f, 0.11f);
    for (const TorusRecord& record : torus.records()) EXPECT_GT(record.distance, 3.0f);
}

TEST_F(SpinningTorusTest, GatheredRingsShowInTheMiddleOnBlackAndSpin)
{
    options.width = 320;
    options.height = 240;
    ModelHost host(manager, options);
    const auto& torus = host.modelAs<SpinningTorus>();
    host.steps(static_cast<int>(torus.period() * 10.0f) - 1, 0.1f);
    const auto first = host.frame();
    EXPECT_GT(countPixelsNotOfColour(first, black), 200u);
    expectBlackCorners(host);
    host.step(0.05f);
    EXPECT_GT(countChangedPixels(first, host.frame()), 0u);
}
