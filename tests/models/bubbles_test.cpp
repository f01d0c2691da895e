// Bubbles on a headless context: its settings, the frame rate (hand-edited values clamped), the
// random background, each frame's bubble and the picture that only the first frame clears.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "models/bubbles.hpp"
#include "tests/support/model_host.hpp"

namespace {

// Fixes the draws, so that the tests can work out the background and the bubbles beforehand.
constexpr std::uint32_t seed = 31;
constexpr int drawsAtInitialize = 3;  // blue, green, red of the background
// Bubble n, counted from 0, starts at draw 3 + 6 * n, the second one therefore at draw 9.
constexpr int drawsPerBubble = 6;     // radius, y, x, blue, green, red

using BubblesTest = ModelTest<BubblesMgr, seed>;

// The model draws into the front buffer.
std::vector<std::uint8_t> frontFrame(const ModelHost& host)
{
    // The front buffer stays selected for reading after the call.
    glReadBuffer(GL_FRONT);
    return host.frame();
}

}  // namespace

TEST_F(BubblesTest, SettingsAddTheFrameRate)
{
    expectSettingsList(manager, "Bubbles",
                       {"Bubbles",
                        {{"FPS", "Frames Per Second",
                          "Frames Per Second:  desired number of frames per second, higher numbers yield faster "
                          "animations with system performance being the maximum limit",
                          4, 1, 50}},
                        1,
                        0});
}

TEST_F(BubblesTest, DrawsSinglyBufferedAtTheFrameRateWithinItsRange)
{
    const struct {
        std::int32_t stored;
        int framesPerSecond;
    } cases[] = {{INT_MIN, 1}, {0, 1}, {1, 1}, {4, 4}, {50, 50}, {51, 50}, {INT_MAX, 50}};
    // A value outside 1 to 50 is moved to the nearer end, so 0 gives 1 and 51 gives 50.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        storeSetting(manager, "FPS", c.stored);
        // Rate and buffering are asked of a bare model with no host. The caller owns what
        // createModel returns.
        std::unique_ptr<GLModel> model(manager.createModel());
        EXPECT_EQ(model->framesPerSecond(), c.framesPerSecond);
        EXPECT_FALSE(model->doubleBuffered());
    }
}

TEST_F(BubblesTest, InitializeChoosesTheBackgroundAndEachFrameOneBubble)
{
    // 3 + 2 * 6 = 15 draws, enough for the background and two frames.
    const auto draws = randomSequence(seed, drawsAtInitialize + 2 * drawsPerBubble);
    ModelHost host(manager, options);
    const auto& bubbles = host.modelAs<Bubbles>();
    EXPECT_TRUE(bubbles.firstFrame());
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // Blue is drawn first and red last, so the red component is checked against the third draw.
    // The bubbles take their colours in the same order.
    EXPECT_FLOAT_EQ(clear[0], scaledRandom(draws[2], 0, 1));
    EXPECT_FLOAT_EQ(clear[1], scaledRandom(draws[1], 0, 1));
    EXPECT_FLOAT_EQ(clear[2], scaledRandom(draws[0], 0, 1));
    EXPECT_EQ(clear[3], 0.0f);
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // OpenGL may report the front buffer under either name.
    EXPECT_TRUE(drawBuffer == GL_FRONT || drawBuffer == GL_FRONT_LEFT);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Without a depth test a new bubble covers the older ones wherever it lies, though all have
    // the same depth.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        host.step(0.25f);
        EXPECT_FALSE(bubbles.firstFrame());
        EXPECT_EQ(bubbles.bubblesDrawn(), frame + 1);
        const int* d = &draws[static_cast<std::size_t>(drawsAtInitialize + frame * drawsPerBubble)];
        const Bubbles::Bubble& b = bubbles.lastBubble();
        EXPECT_EQ(b.radius, scaledRandom(d[0], 0.5f, 0.5f));
        EXPECT_EQ(b.y, scaledRandom(d[1], -3, 6));
        EXPECT_EQ(b.x, scaledRandom(d[2], -4, 8));
        EXPECT_EQ(b.blue, scaledRandom(d[3], 0, 1));
        EXPECT_EQ(b.green, scaledRandom(d[4], 0, 1));
        EXPECT_EQ(b.red, scaledRandom(d[5], 0, 1));
    }
}

// The first frame shows the background with one bubble; every later frame changes the picture
// only where its own bubble lies.
TEST_F(BubblesTest, BubblesPileUpOnTheBackgroundWithoutErasing)
{
    ModelHost host(manager, options);
    const auto& bubbles = host.modelAs<Bubbles>();
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // The clear colour is a float and the picture has bytes, so each component is rounded to the
    // nearest of 255 steps: 0.2 becomes 51.
    const std::array<std::uint8_t, 3> background{static_cast<std::uint8_t>(std::lround(clear[0] * 255)),
                                                 static_cast<std::uint8_t>(std::lround(clear[1] * 255)),
                                                 static_cast<std::uint8_t>(std::lround(clear[2] * 255))};
    const int w = host.width(), h = host.height();

    host.step(0.25f);
    auto previous = frontFrame(host);
    const std::size_t covered = countPixelsNotOfColour(previous, background);
    // The single bubble must cover more than a hundredth of the picture and less than half, which
    // shows that the first frame did clear to the background.
    EXPECT_GT(covered, static_cast<std::size_t>(w * h / 100));
    EXPECT_LT(covered, static_cast<std::size_t>(w * h / 2));

    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The bubble's coordinates are already relative to the eye, at depth -8, so only the
    // projection and the viewport are left to apply.
    const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Pixels per unit in the bubbles' plane, from the 40-degree field of view.
    const double scale = h / 2.0 / (8.0 * std::tan(20.0 * M_PI / 180.0));

    std::size_t changedInAll = 0;
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        host.step(0.25f);
        const auto current = frontFrame(host);
        const Bubbles::Bubble& b = bubbles.lastBubble();
        GLdouble cx, cy, cz;
        ASSERT_TRUE(gluProject(b.x, b.y, -8.0, identity, projection, viewport, &cx, &cy, &cz));
        // Off the axis a sphere's outline stretches a little: allow a third more and a pixel.
        const double reach = b.radius * scale * 4.0 / 3.0 + 1.5;
        // Counts the pixels that differ from the frame before, and those of them too far from the
        // new bubble's centre to belong to it.
        std::size_t changed = 0, outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = 4 * static_cast<std::size_t>(y * w + x);
                // Alpha is left out of the comparison.
                if (current[i] == previous[i] && current[i + 1] == previous[i + 1] && current[i + 2] == previous[i + 2])
                    continue;
                ++changed;
                // The half moves the measurement from a pixel's corner to its centre.
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > reach) ++outside;
            }
        EXPECT_EQ(outside, 0u);
        changedInAll += changed;
        // Each frame is compared with the one just before it, so the difference holds one bubble
        // and not the whole pile.
        previous = current;
    }
    // Checked over all ten frames, so a single bubble may leave the picture unchanged, but the run
    // as a whole may not.
    EXPECT_GT(changedInAll, 0u);
}
