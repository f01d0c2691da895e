// Paper Airplanes on a headless context: its settings, the darts launched at initialize, their
// glide, the stall and dive limits, the replacement of a dart at the end of its path and the
// picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>

#include "models/paper_airplanes.hpp"
#include "tests/support/model_host.hpp"

namespace {

// Tests the darts at two levels: whole models run on a seeded host, and glide called directly on
// hand-made records for its limits. A launch fills a record from nine draws; at initialize an
// extra draw before them staggers the start. An update then either glides a dart or, if it was
// already past the end, launches a new one into the same record. The order of draws matters
// throughout, because the expected records are rebuilt from the same sequence by index.
constexpr std::array<std::uint8_t, 3> black{0, 0, 0};
constexpr std::uint32_t seed = 77;
constexpr int drawsPerLaunch = 9;

using PaperPlanesTest = ModelTest<PaperPlanesMgr, seed>;

// The dart that launch makes from the draws at `first`, starting at `start`.
PlaneRecord expectedLaunch(const std::vector<int>& draws, std::size_t first, float start)
{
    PlaneRecord plane;
    plane.red = scaledRandom(draws[first], 0, 1);
    plane.green = scaledRandom(draws[first + 1], 0, 1);
    plane.blue = scaledRandom(draws[first + 2], 0, 1);
    // The arguments are lowest value and span, so speeds run from 3 to 5, and the pitch below from
    // -45 to 45.
    plane.speed = scaledRandom(draws[first + 3], 3, 2);
    plane.pitch = scaledRandom(draws[first + 4], -45, 90);
    plane.heading = scaledRandom(draws[first + 5], 25, 130);
    // The sign has a draw of its own, used up for either result, so a launch takes nine numbers in
    // both cases.
    if (draws[first + 6] % 2 != 0) plane.heading = -plane.heading;
    plane.side = scaledRandom(draws[first + 7], -2.5f, 5);
    // A start of 0 puts the dart at -15; a negative one puts it further back.
    plane.travel = start - 15.0f;
    plane.lift = scaledRandom(draws[first + 8], -5, 10);
    return plane;
}

void expectRecord(const PlaneRecord& actual, const PlaneRecord& expected)
{
    // Exact comparison works because the expected record goes through the same float operations in
    // the same order.
    EXPECT_EQ(actual.speed, expected.speed);
    EXPECT_EQ(actual.red, expected.red);
    EXPECT_EQ(actual.green, expected.green);
    EXPECT_EQ(actual.blue, expected.blue);
    EXPECT_EQ(actual.pitch, expected.pitch);
    EXPECT_EQ(actual.side, expected.side);
    EXPECT_EQ(actual.travel, expected.travel);
    EXPECT_EQ(actual.lift, expected.lift);
    EXPECT_EQ(actual.heading, expected.heading);
}

int planesInUse(const PaperPlanes& planes)
{
    int inUse = 0;
    // A speed of zero marks a record that holds no dart. The comparison adds 1 or 0.
    for (int i = 0; i < PaperPlanes::maximumPlanes; ++i) inUse += planes.record(i).speed != 0.0f;
    return inUse;
}

}  // namespace

TEST_F(PaperPlanesTest, SettingsAreTheCountAtDoubleScale)
{
    expectSettingsList(
        manager, "Paper Airplanes",
        {"PaperPlanes", {{"Count", "Number of Planes", "Number of Planes:  number of paper planes", 4, 1, 15}}, 2, 0});
}

TEST_F(PaperPlanesTest, InitializeLaunchesTheCountedDartsWithStaggeredStartsInFog)
{
    const auto draws = randomSequence(seed, 4 * (1 + drawsPerLaunch));
    ModelHost host(manager, options);
    const auto& planes = host.modelAs<PaperPlanes>();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Ten draws a dart: for dart 2 the start is draw 20 and the launch uses 21 to 29.
        const std::size_t first = static_cast<std::size_t>(i) * (1 + drawsPerLaunch);
        const float start = scaledRandom(draws[first], -20, 20);
        expectRecord(planes.record(i), expectedLaunch(draws, first + 1, start));
        EXPECT_GE(planes.record(i).travel, -35.0f);
        EXPECT_LE(planes.record(i).travel, -15.0f);
    }
    // Records beyond the count must be untouched, not just out of sight.
    for (int i = 4; i < PaperPlanes::maximumPlanes; ++i) expectRecord(planes.record(i), PlaneRecord{});
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLfloat start = 0.0f, end = 0.0f;
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(start, 15.0f);
    EXPECT_EQ(end, 20.0f);
}

TEST_F(PaperPlanesTest, HandEditedCountIsTakenWithinItsRange)
{
    const struct {
        std::int32_t stored;
        int inUse;
    } cases[] = {{INT_MIN, 1}, {0, 1}, {1, 1}, {4, 4}, {15, 15}, {16, 15}, {INT_MAX, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        storeSetting(manager, "Count", c.stored);
        ModelHost host(manager, options);
        EXPECT_EQ(planesInUse(host.modelAs<PaperPlanes>()), c.inUse);
    }
}

TEST_F(PaperPlanesTest, AnUpdateGlidesEveryDartByTheFrameTime)
{
    ModelHost host(manager, options);
    const auto& planes = host.modelAs<PaperPlanes>();
    std::array<PlaneRecord, PaperPlanes::maximumPlanes> before;
    // Copies, since the update changes the records in place.
    for (int i = 0; i < PaperPlanes::maximumPlanes; ++i) before[i] = planes.record(i);
    host.step(0.5f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        PlaneRecord expected = before[i];
        // The order counts: the dart travels at its old speed, then the nose drops, then the speed
        // changes. With speed 4 and pitch 40 it moves 2, the pitch becomes 37.5 and the speed 4 -
        // 0.375 = 3.625.
        expected.travel += expected.speed * 0.5f;
        expected.pitch -= 2.5f;
        expected.speed -= expected.pitch * 0.02f * 0.5f;  // with the new pitch
        expectRecord(planes.record(i), expected);
    }
    EXPECT_EQ(planesInUse(planes), 4);
}

TEST(PaperPlanesGlide, AStalledDartKeepsTheLeastSpeedAndDropsItsNoseFaster)
{
    PlaneRecord plane;
    plane.speed = 0.01f;
    plane.pitch = 40.0f;
    plane.travel = 1.0f;
    // The pitch falls to 37.5 and the speed would be 0.01 - 0.375, below zero, so it is raised to
    // the stall speed and the nose drops 5 degrees more. The travel still uses the old 0.01.
    PaperPlanes::glide(plane, 0.5f);
    EXPECT_EQ(plane.speed, PaperPlanes::stallSpeed);
    EXPECT_EQ(plane.pitch, 40.0f - 2.5f - 5.0f);
    EXPECT_EQ(plane.travel, 1.0f + 0.01f * 0.5f);
}

TEST(PaperPlanesGlide, ALongFrameIsOneStepAndThePitchStopsAtStraightDown)
{
    PlaneRecord plane;
    plane.speed = 4.0f;
    plane.pitch = -60.0f;
    plane.travel = -10.0f;
    PaperPlanes::glide(plane, 10.0f);
    EXPECT_EQ(plane.travel, 30.0f);
    // The pitch reaches -60 - 50 = -110 before it is limited, so the speed gains 22. Limiting it
    // first would give a gain of 18.
    EXPECT_EQ(plane.speed, 4.0f + 110.0f * 0.02f * 10.0f);  // sped up by the unclamped pitch
    EXPECT_EQ(plane.pitch, -90.0f);
}

TEST_F(PaperPlanesTest, ADartPastTheEndIsReplacedInItsRecordAtTheNextUpdateWithoutMoving)
{
    storeSetting(manager, "Count", 15);
    constexpr int launchDraws = 15 * (1 + drawsPerLaunch);
    // 150 draws for the launches and up to 135 for replacements. That is enough, because the loop
    // stops after the first frame with a replacement and a frame can replace no more than fifteen.
    const auto draws = randomSequence(seed, launchDraws + 15 * drawsPerLaunch);
    ModelHost host(manager, options);
    const auto& planes = host.modelAs<PaperPlanes>();
    std::size_t next = launchDraws;
    int replaced = 0;
    for (int frame = 0; frame < 200 && replaced == 0; ++frame) {
        // Gathered before the step: a dart that crosses 15 during a step is not replaced until the
        // next one.
        std::vector<int> retired;
        for (int i = 0; i < PaperPlanes::maximumPlanes; ++i)
            if (planes.record(i).travel > 15.0f) retired.push_back(i);
        host.step(0.1f);
        for (int i : retired) {
            SCOPED_TRACE(i);
            // Launched at travel -15 and not yet moved.
            expectRecord(planes.record(i), expectedLaunch(draws, next, 0.0f));
            // Replacements take nine draws, without one for the start, and follow the order of the
            // records.
            next += drawsPerLaunch;
            ++replaced;
        }
        EXPECT_EQ(planesInUse(planes), 15);
    }
    // Without this the test would pass even if no dart had reached the end in 200 frames.
    EXPECT_GT(replaced, 0);
}

TEST_F(PaperPlanesTest, DartsShowOnBlackAndMove)
{
    storeSetting(manager, "Count", 15);
    ModelHost host(manager, options);
    host.steps(60, 0.1f);  // the first darts come into view
    const auto first = host.frame();
    EXPECT_GT(countPixelsNotOfColour(first, black), static_cast<std::size_t>(host.width() * host.height() / 50));
    host.step(0.1f);
    EXPECT_GT(countChangedPixels(first, host.frame()), 0u);
}
