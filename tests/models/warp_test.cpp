// Warp on a headless context with a scripted clock: its settings, the stars' start, the frame time
// and its limits, the roll, the streak's geometry and the picture.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "models/warp.hpp"
#include "tests/support/model_host.hpp"

namespace {

constexpr std::array<std::uint8_t, 3> black{0, 0, 0};
constexpr std::uint32_t seed = 77;
constexpr int drawsPerStar = 4;
constexpr int defaultCount = 100;  // y, x, speed, then the spread in depth

const Star& starAt(const Warp& warp, std::size_t i)
{
    return static_cast<const Star&>(**(warp.stars().begin() + static_cast<std::ptrdiff_t>(i)));
}

class WarpTest : public ModelTest<WarpMgr, seed> {
protected:
    // A Warp built by hand, running on the test's clock.
    ModelHost hostOnTestClock()
    {
        return ModelHost(new Warp(new WarpSettings, [this] { return now; }), options);
    }

    long now = 0;
};

}  // namespace

TEST_F(WarpTest, SettingsAddTheStarCountAtDoubleScale)
{
    expectSettingsList(
        manager, "Warp",
        {"Warp",
         {{"Count", "Number of Stars",
           "Number of Stars:  total number of stars warping through space at any point in time", 100, 50, 500}},
         2,
         0});
}

TEST_F(WarpTest, HandEditedCountIsTakenWithinItsRangeAndNeverChanges)
{
    const struct {
        std::int32_t stored;
        int count;
    } cases[] = {{INT_MIN, 50}, {0, 50}, {49, 50}, {50, 50}, {100, 100}, {500, 500}, {501, 500}, {INT_MAX, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        storeSetting(manager, "Count", c.stored);
        ModelHost host(manager, options);
        const auto& warp = host.modelAs<Warp>();
        EXPECT_EQ(warp.count(), c.count);
        EXPECT_EQ(warp.stars().numberOfElements(), static_cast<std::size_t>(c.count));
        host.steps(3, 0.5f);
        EXPECT_EQ(warp.stars().numberOfElements(), static_cast<std::size_t>(c.count));
    }
}

TEST_F(WarpTest, TheFirstStarsAreSpreadOverTheWholeDepth)
{
    const auto draws = randomSequence(seed, drawsPerStar * defaultCount);
    ModelHost host = hostOnTestClock();
    const auto& warp = host.modelAs<Warp>();
    ASSERT_EQ(warp.count(), defaultCount);
    for (int i = 0; i < warp.count(); ++i) {
        SCOPED_TRACE(i);
        const Star& star = starAt(warp, static_cast<std::size_t>(i));
        const int* d = &draws[static_cast<std::size_t>(drawsPerStar * i)];
        EXPECT_TRUE(star.positioned);
        EXPECT_FALSE(star.useList);
        EXPECT_EQ(star.position.y, scaledRandom(d[0], -5, 10));
        EXPECT_EQ(star.position.x, scaledRandom(d[1], -5, 10));
        EXPECT_EQ(star.speed, scaledRandom(d[2], 1, 3));
        EXPECT_EQ(star.position.z, -25.0f * scaledRandom(d[3], 0, 1));
        EXPECT_EQ(star.position.w, 1.0f);
    }
    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

// The clock, not the canvas's seconds, times the frames: the first frame, a pause and a clock
// that stands still or goes back all take a tiny step, and a long pause at most two seconds.
TEST_F(WarpTest, TheFrameStepComesFromTheClockWithinItsLimits)
{
    // Drawn first: replaying the sequence leaves the generator after it.
    int nextDraw = drawsPerStar * defaultCount;
    const auto draws = randomSequence(seed, nextDraw + 3 * 3 * defaultCount);  // three frames can reset every star
    ModelHost host = hostOnTestClock();
    const auto& warp = host.modelAs<Warp>();
    ASSERT_EQ(warp.count(), defaultCount);

    const struct {
        long advance;  // milliseconds
        float step;    // seconds
    } frames[] = {{0, 0.00001f}, {100, 0.1f}, {0, 0.00001f}, {-50, 0.00001f}, {5000, 2.0f}, {2000, 2.0f}, {16, 0.016f}};
    int resets = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(f.advance);
        now += f.advance;
        std::vector<Vector4> before;
        std::vector<float> speeds;
        for (std::size_t i = 0; i < static_cast<std::size_t>(warp.count()); ++i) {
            before.push_back(starAt(warp, i).position);
            speeds.push_back(starAt(warp, i).speed);
        }
        const float roll = Warp::roll();

        host.step(7.0f);  // ignored

        EXPECT_FLOAT_EQ(Warp::roll(), std::fmod(roll + f.step * 25.0f, 360.0f));
        for (std::size_t i = 0; i < before.size(); ++i) {
            const Star& star = starAt(warp, i);
            const float travelled = before[i].z + speeds[i] * f.step * 15.0f;
            if (travelled <= 10.0f) {
                EXPECT_FLOAT_EQ(star.position.z, travelled);
                EXPECT_EQ(star.position.x, before[i].x);
                EXPECT_EQ(star.position.y, before[i].y);
                continue;
            }
            // Restarted at the far end in the same update, with the next three draws.
            ++resets;
            const int* d = &draws[static_cast<std::size_t>(nextDraw)];
            nextDraw += 3;
            EXPECT_EQ(star.position.z, -25.0f);
            EXPECT_EQ(star.position.y, scaledRandom(d[0], -5, 10));
            EXPECT_EQ(star.position.x, scaledRandom(d[1], -5, 10));
            EXPECT_EQ(star.speed, scaledRandom(d[2], 1, 3));
        }
    }
    EXPECT_GT(resets, warp.count() / 2);  // two seconds take every star at least 30 units
}

TEST_F(WarpTest, TheRollStaysWithinATurnAndGoesOnInTheNextWarp)
{
    const double start = Warp::roll();
    {
        ModelHost host = hostOnTestClock();
        host.step(0.0f);                 // the first frame's tiny step
        for (int i = 0; i < 100; ++i) {  // 100 x 2 s at 25 degrees per second: 5000 degrees
            now += 2000;
            host.step(0.0f);
            ASSERT_GE(Warp::roll(), 0.0f);
            ASSERT_LT(Warp::roll(), 360.0f);
        }
    }
    EXPECT_NEAR(Warp::roll(), std::fmod(start + 5000.0, 360.0), 0.01);
    const float left = Warp::roll();
    ModelHost host = hostOnTestClock();
    EXPECT_EQ(Warp::roll(), left);
    host.step(0.0f);
    now += 1000;
    host.step(0.0f);
    EXPECT_NEAR(Warp::roll(), std::fmod(left + 25.0f, 360.0f), 0.01);
}

TEST_F(WarpTest, AStreakRunsFromTwiceTheStarsPositionForItsSpeedIntoTheDepth)
{
    ModelHost host = hostOnTestClock();
    Star star;
    star.position.set(1.0f, 1.0f, -20.0f);
    star.speed = 2.5f;

    GLfloat buffer[64] = {};
    glFeedbackBuffer(64, GL_3D, buffer);
    glRenderMode(GL_FEEDBACK);
    star.draw(1.0f);
    const GLint values = glRenderMode(GL_RENDER);
    ASSERT_EQ(values, 7);  // one line: its token and two vertices
    EXPECT_TRUE(buffer[0] == GL_LINE_TOKEN || buffer[0] == GL_LINE_RESET_TOKEN);

    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double ends[2][3] = {{2, 2, -40}, {2, 2, -42.5}};
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        GLdouble x, y, z;
        ASSERT_TRUE(gluProject(ends[e][0], ends[e][1], ends[e][2], modelview, projection, viewport, &x, &y, &z));
        EXPECT_NEAR(buffer[1 + 3 * e], x, 0.01);
        EXPECT_NEAR(buffer[2 + 3 * e], y, 0.01);
        EXPECT_NEAR(buffer[3 + 3 * e], z, 1e-4);
    }
}

TEST_F(WarpTest, StreaksShowInTheMiddleOnBlackAndMove)
{
    ModelHost host = hostOnTestClock();
    now += 40;
    host.step(0.0f);
    const auto first = host.frame();
    const std::size_t lit = countPixelsNotOfColour(first, black);
    EXPECT_GT(lit, 50u);
    EXPECT_LT(lit, static_cast<std::size_t>(host.width() * host.height() / 2));
    expectBlackCorners(host);
    now += 40;
    host.step(0.0f);
    EXPECT_GT(countChangedPixels(first, host.frame()), 0u);
}
