// The DNA model on a headless context: settings, the random start, the first frame's rates and
// materials, the steady turn, the quality levels (hand-edited ones clamped) and the picture.
#include <gtest/gtest.h>

#include <cmath>

#include "models/dna.hpp"
#include "tests/support/model_host.hpp"

namespace {

constexpr std::array<std::uint8_t, 3> black{0, 0, 0};
constexpr std::uint32_t seed = 2024;

// What the model draws, in order: three start angles, two materials at initialize, then at the
// first frame two rates and two materials.
constexpr int drawsUpToTheFirstFrame = 9;

// A null material ends just this helper, because ASSERT returns from the function it stands in.
// The calling test goes on with its next check.
void expectPreset(const Material* material, int draw)
{
    ASSERT_NE(material, nullptr);
    const std::unique_ptr<Material> preset(newPresetMaterial(draw % materialPresetCount));
    const Material& expected = *preset;
    // The dynamic classes are compared, not the colours. Both operands are references to the base
    // class, and typeid looks through them to the preset's own type.
    EXPECT_EQ(typeid(*material), typeid(expected));
}

using DNATest = ModelTest<DNAMgr, seed>;

}  // namespace

TEST_F(DNATest, SettingsAddQualityAndChangeTheBuiltInDefaults)
{
    expectSettingsList(manager, "DNA",
                       {"DNA",
                        {{"Quality", "Quality (1 lowest, 10 highest)",
                          "Quality:  this setting affects the number of polygons used to render the model, 1 is "
                          "lowest quality, 10 is highest. The better the quality, the slower the simulation.",
                          2, 1, 10}},
                        4,
                        30});
}

TEST_F(DNATest, StandsStillAtRandomAnglesUntilTheFirstFrameChoosesRatesAndMaterials)
{
    // Indices 0 to 2 are the start angles, 3 and 4 the first materials, 5 and 6 the rates about x
    // and z, 7 and 8 the materials that replace the first ones.
    const auto draws = randomSequence(seed, drawsUpToTheFirstFrame);
    ModelHost host(manager, options);
    auto& dna = host.modelAs<DNA>();
    const float start[] = {scaledRandom(draws[0], 0, 360), scaledRandom(draws[1], 0, 360),
                           scaledRandom(draws[2], 0, 360)};
    EXPECT_EQ(dna.angleX(), start[0]);
    EXPECT_EQ(dna.angleY(), start[1]);
    EXPECT_EQ(dna.angleZ(), start[2]);
    EXPECT_EQ(dna.rateX(), 0.0f);
    EXPECT_EQ(dna.rateY(), 0.0f);
    EXPECT_EQ(dna.rateZ(), 0.0f);
    EXPECT_EQ(dna.timer(), 200.0f);
    expectPreset(dna.material1(), draws[3]);
    expectPreset(dna.material2(), draws[4]);

    // A step of no length is enough, since the timer already stands at 200. It also leaves the
    // angles unturned, so the cut to whole degrees can be checked by itself.
    host.step(0.0f);
    EXPECT_EQ(dna.rateX(), scaledRandom(draws[5], -30, 60));
    EXPECT_EQ(dna.rateY(), -60.0f);
    // The fixed rate about y takes no draw, so z uses the one right after x.
    EXPECT_EQ(dna.rateZ(), scaledRandom(draws[6], -30, 60));
    EXPECT_EQ(dna.angleX(), std::trunc(start[0]));
    EXPECT_EQ(dna.angleY(), start[1]);  // not cut to whole degrees
    EXPECT_EQ(dna.angleZ(), std::trunc(start[2]));
    EXPECT_EQ(dna.timer(), 0.0f);
    // The material is fetched again through the accessor because the first frame chose a new one.
    expectPreset(dna.material1(), draws[7]);
    expectPreset(dna.material2(), draws[8]);
}

TEST_F(DNATest, TurnsAtSixtyDegreesASecondAndKeepsTheAngleWithinATurn)
{
    ModelHost host(manager, options);
    auto& dna = host.modelAs<DNA>();
    host.step(0.0f);
    const double start = dna.angleY();
    constexpr int frames = 200;  // 2000 s: many rate changes, rateY stays -60
    host.steps(frames, 10.0f);
    EXPECT_EQ(dna.rateY(), -60.0f);
    EXPECT_LT(std::fabs(dna.angleY()), 360.0f);
    // The same direction as the unreduced angle.
    const double expected = std::fmod(start - 60.0 * 10.0 * frames, 360.0);
    // The remainder lies between -180 and 180, so two angles on either side of a full turn count
    // as close: 359.99 and 0 differ by 0.01, not by almost 360.
    const double difference = std::remainder(dna.angleY() - expected, 360.0);
    EXPECT_NEAR(difference, 0.0, 0.01);
}

// For a quality q from 1 to 10 the rows follow 9q segments, 4q slices and q stacks, so 2 gives 18,
// 8 and 2. The rung height is 0.9 at the lowest quality and 0.98 in the other rows.
struct QualityCase {
    int stored;
    int segments;
    float rungHeight;
    int slices;
    int stacks;
};

void PrintTo(const QualityCase& c, std::ostream* os) { *os << "quality " << c.stored; }

// The fixture already derives from the test base class, so the parameter comes in through the
// interface alone. TestWithParam would bring that base in a second time.
class DNAQualityTest : public DNATest, public testing::WithParamInterface<QualityCase> {};

TEST_P(DNAQualityTest, QualityChoosesTheShapesAndIsClampedToItsRange)
{
    const QualityCase c = GetParam();
    // This has to come before the host is built, because the model takes its shapes from the
    // setting when it is made.
    storeSetting(manager, "Quality", c.stored);
    ModelHost host(manager, options);
    const auto& dna = host.modelAs<DNA>();
    ASSERT_NE(dna.coil(), nullptr);
    EXPECT_EQ(dna.coil()->segments, c.segments);
    EXPECT_EQ(dna.coil()->height, 2.0f);
    EXPECT_EQ(dna.coil()->radius, 0.5f);
    EXPECT_EQ(dna.coil()->turns, 1.0f);
    ASSERT_NE(dna.rung(), nullptr);
    EXPECT_EQ(dna.rung()->height, c.rungHeight);
    EXPECT_EQ(dna.rung()->baseRadius, 0.05f);
    EXPECT_EQ(dna.rung()->topRadius, 0.05f);
    EXPECT_EQ(dna.rung()->slices, c.slices);
    EXPECT_EQ(dna.rung()->stacks, c.stacks);
    host.step(0.1f);  // draws within the coil's limits
}

// The rows below the range repeat the results of quality 1, those above it the results of quality
// 10.
INSTANTIATE_TEST_SUITE_P(Levels, DNAQualityTest,
                         testing::Values(QualityCase{1, 9, 0.9f, 4, 1}, QualityCase{2, 18, 0.98f, 8, 2},
                                         QualityCase{10, 90, 0.98f, 40, 10},
                                         // hand-edited values outside 1 to 10
                                         QualityCase{0, 9, 0.9f, 4, 1}, QualityCase{-7, 9, 0.9f, 4, 1},
                                         QualityCase{11, 90, 0.98f, 40, 10}, QualityCase{100000, 90, 0.98f, 40, 10}));

TEST_F(DNATest, HelixShowsInTheMiddleOnBlackAndTurns)
{
    ModelHost host(manager, options);
    host.step(0.0f);
    const auto first = host.frame();
    const auto lit = countPixelsNotOfColour(first, black);
    EXPECT_GT(lit, static_cast<std::size_t>(host.width() * host.height() / 20));
    EXPECT_LT(lit, static_cast<std::size_t>(host.width() * host.height() / 2));
    // The first element fixes the list's type as a pair of ints, which the second pair of braces
    // then takes on.
    for (auto [x, y] : {std::pair{0, 0}, {host.width() - 1, host.height() - 1}}) {
        const auto corner = host.pixel(x, y);
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
    }
    // Half a second at -60 degrees a second turns the helix by 30 degrees about y, enough to
    // change pixels.
    host.step(0.5f);
    EXPECT_GT(countChangedPixels(first, host.frame()), 0u);
}
