// 3D Lines on a headless context: its settings, the random picture, four segments a frame that
// pile up on the front buffer, and the restart after 750 segments.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "models/lines_3d.hpp"
#include "tests/support/model_host.hpp"

namespace {

// Runs the line model frame by frame and compares its state with values worked out from the same
// seed. A picture uses sixteen random draws, taken when it starts; the frames that follow only add
// fixed rates to the angles and draw segments over what is already there. The pixel checks
// therefore read the front buffer, where the segments collect. The frame that takes the count past
// the limit also wipes the screen and draws the next sixteen numbers.
constexpr std::array<std::uint8_t, 3> black{0, 0, 0};
constexpr std::uint32_t seed = 11;
// Five numbers for each of the two ends, then three colour channels for each end: 10 + 6.
constexpr int drawsPerPicture = 16;
constexpr float twoPi = 6.2831855f;
// After 187 frames the count is 748, still within the limit, so the restart falls in frame 188.
constexpr int framesPerPicture = 188;  // 752 segments, the first count past 750

class LinesTest : public ModelTest<LinesMgr, seed> {
protected:
    // What the model draws: the front buffer.
    std::vector<std::uint8_t> frontBuffer(const ModelHost& host)
    {
        // Selects the source of later pixel reads, so it has to come before the frame is fetched.
        // The choice stays set in the context.
        glReadBuffer(GL_FRONT);
        return host.frame();
    }
};

// The picture as the generator gives it from draw `first` on.
void expectPicture(const Lines& lines, const std::vector<int>& draws, int first)
{
    // Sixteen entries are read from here on, so the sequence must hold at least first + 16
    // numbers. In scaledRandom the second argument is the lowest value and the third the span:
    // -0.1 and 0.2 give rates from -0.1 to 0.1.
    const int* d = &draws[first];
    EXPECT_FLOAT_EQ(lines.azimuthA(), scaledRandom(d[0], 0, twoPi));
    EXPECT_FLOAT_EQ(lines.azimuthRateA(), scaledRandom(d[1], -0.1f, 0.2f));
    EXPECT_FLOAT_EQ(lines.polarA(), scaledRandom(d[2], 0, twoPi));
    EXPECT_FLOAT_EQ(lines.polarRateA(), scaledRandom(d[3], -0.1f, 0.2f));
    EXPECT_FLOAT_EQ(lines.radiusA(), scaledRandom(d[4], 1, 3));
    EXPECT_FLOAT_EQ(lines.azimuthB(), scaledRandom(d[5], 0, twoPi));
    EXPECT_FLOAT_EQ(lines.azimuthRateB(), scaledRandom(d[6], -0.1f, 0.2f));
    EXPECT_FLOAT_EQ(lines.polarB(), scaledRandom(d[7], 0, twoPi));
    EXPECT_FLOAT_EQ(lines.polarRateB(), scaledRandom(d[8], -0.1f, 0.2f));
    EXPECT_FLOAT_EQ(lines.radiusB(), scaledRandom(d[9], 1, 3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(lines.colourA()[i], scaledRandom(d[10 + i], 0, 1)) << i;
        EXPECT_FLOAT_EQ(lines.colourB()[i], scaledRandom(d[13 + i], 0, 1)) << i;
    }
    // Alpha is fixed at 1 and uses up no draw.
    EXPECT_EQ(lines.colourA()[3], 1.0f);
    EXPECT_EQ(lines.colourB()[3], 1.0f);
    EXPECT_EQ(lines.segments(), 0);
}

}  // namespace

TEST_F(LinesTest, SettingsAreOnlyTheBuiltInOnes) { expectSettingsList(manager, "3D Lines", {"Lines", {}, 1, 0}); }

TEST_F(LinesTest, DrawsIntoTheFrontBufferAtFifteenFramesASecond)
{
    ModelHost host(manager, options);
    EXPECT_FALSE(host.model().doubleBuffered());
    EXPECT_EQ(host.model().framesPerSecond(), 15);
    GLint buffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    EXPECT_EQ(buffer, GL_FRONT);
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(LinesTest, InitializeDrawsTheEndsThenTheColours)
{
    const auto draws = randomSequence(seed, drawsPerPicture);
    ModelHost host(manager, options);
    expectPicture(host.modelAs<Lines>(), draws, 0);
}

TEST_F(LinesTest, EachFrameMovesBothEndsFourSteps)
{
    ModelHost host(manager, options);
    const auto& lines = host.modelAs<Lines>();
    const float azimuthA = lines.azimuthA(), polarB = lines.polarB();
    host.step(0.0f);
    float expectedAzimuth = azimuthA, expectedPolar = polarB;
    // Adds the rate four times instead of adding four times the rate: float rounding depends on
    // the steps, and the comparison below is exact.
    for (int i = 0; i < Lines::segmentsPerFrame; ++i) {
        expectedAzimuth += lines.azimuthRateA();
        expectedPolar += lines.polarRateB();
    }
    EXPECT_EQ(lines.azimuthA(), expectedAzimuth);
    EXPECT_EQ(lines.polarB(), expectedPolar);
    EXPECT_EQ(lines.segments(), 4);
    host.step(5.0f);  // frames, not seconds, drive it
    EXPECT_EQ(lines.segments(), 8);
}

TEST_F(LinesTest, TheWebPilesUpAndIsWipedAfterTheLastFrameOfAPicture)
{
    // Two pictures' worth of numbers. The second picture must begin at draw 16, which also proves
    // that the frames in between take none.
    const auto draws = randomSequence(seed, 2 * drawsPerPicture);
    ModelHost host(manager, options);
    const auto& lines = host.modelAs<Lines>();
    host.step(0.0f);
    const auto first = frontBuffer(host);
    EXPECT_GT(countPixelsNotOfColour(first, black), 0u);

    // With the frame already drawn this makes 187 frames and 748 segments, one frame short of the
    // restart.
    host.steps(framesPerPicture - 2, 0.0f);
    EXPECT_EQ(lines.segments(), 4 * (framesPerPicture - 1));
    const auto web = frontBuffer(host);
    // Nothing is cleared between frames, so the lit area has to grow.
    EXPECT_GT(countPixelsNotOfColour(web, black), countPixelsNotOfColour(first, black));
    EXPECT_GT(countChangedPixels(first, web), 0u);

    host.step(0.0f);  // the last frame: 752 segments, then a wiped screen and a new picture
    expectPicture(lines, draws, drawsPerPicture);
    EXPECT_EQ(countPixelsNotOfColour(frontBuffer(host), black), 0u);

    host.step(0.0f);
    EXPECT_EQ(lines.segments(), 4);
    EXPECT_GT(countPixelsNotOfColour(frontBuffer(host), black), 0u);
}

TEST_F(LinesTest, TheAnglesStayWithinWhatOnePictureAddsToThem)
{
    ModelHost host(manager, options);
    const auto& lines = host.modelAs<Lines>();
    // An angle starts at no more than a full turn and gains at most 0.1 a segment: 6.28 + 0.1 * 4
    // * 188 is about 81.5. The loop runs through five pictures, so the bound holds only if a
    // restart draws the angles afresh.
    const float bound = twoPi + 0.1f * 4 * framesPerPicture;
    for (int frame = 0; frame < 5 * framesPerPicture; ++frame) {
        host.step(0.0f);
        ASSERT_LT(std::fabs(lines.azimuthA()), bound);
        ASSERT_LT(std::fabs(lines.polarB()), bound);
    }
}
