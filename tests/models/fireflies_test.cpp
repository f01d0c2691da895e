// Fireflies on a headless context: its settings, the tumbling doughnut, the sparks with their
// lights, the change of rates every minute and the picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "models/fireflies.hpp"
#include "platform/base/random.hpp"
#include "tests/support/model_host.hpp"

namespace {

constexpr std::uint32_t seed = 11;

// White without fireflies, white with two, coloured with three.
struct Mode {
    // The values go into the settings as they are: colors is 0 for white or 1 for coloured, lights
    // is the number of fireflies from 0 to 3.
    int colors, lights;
};
constexpr Mode modes[] = {{0, 0}, {0, 2}, {1, 3}};

class FirefliesTest : public ModelTest<FirefliesMgr, seed> {
protected:
    // Colours and number of fireflies as a hand edit would store them.
    void configure(int colors, int lights)
    {
        // Both values must be stored before a model or host is made, because the model reads them
        // at its creation.
        storeSetting(manager, "Colors", colors);
        storeSetting(manager, "Lights", lights);
    }
};

void expectColour(const Vector4& actual, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(actual.x, r);
    EXPECT_FLOAT_EQ(actual.y, g);
    EXPECT_FLOAT_EQ(actual.z, b);
}

// OpenGL writes four values for a light's colours, so the array needs four places although the
// last is not compared.
void expectLight(GLenum light, GLenum parameter, float r, float g, float b)
{
    GLfloat value[4];
    glGetLightfv(light, parameter, value);
    EXPECT_FLOAT_EQ(value[0], r);
    EXPECT_FLOAT_EQ(value[1], g);
    EXPECT_FLOAT_EQ(value[2], b);
}

// Negative angles pass too: -359 is a whole angle within a turn, while 360 and 12.5 are not.
bool isWholeTurnFraction(float angle) { return angle == std::trunc(angle) && std::abs(angle) < 360.0f; }

}  // namespace

TEST_F(FirefliesTest, SettingsAreColorsLightsAndQualityAtThirdScale)
{
    expectSettingsList(
        manager, "Fireflies",
        {"Fireflies",
         {{"Quality", "Quality (1 lowest, 10 highest)",
           "Quality:  this setting affects the number of polygons used to render the doughnut, 1 is lowest "
           "quality, 10 is highest. The better the quality, the slower the simulation.",
           3, 1, 10},
          {"Lights", "Number of Fireflies",
           "Number of Fireflies:  number of fireflies used, more yield better, although slower, results.", 2, 0, 3},
          {"Colors", "Colored Fireflies (0 no, 1 yes)",
           "Colored Lights:  indicates if colored fireflies should be used or white fireflies.", 0, 0, 1}},
         3,
         30});
}

TEST_F(FirefliesTest, HandEditedSettingsAreTakenWithinTheirRanges)
{
    using Read = std::function<int(const Fireflies&)>;
    // The lambdas give the three getters one signature, so a row of the table can name the value
    // it checks. The coloured flag becomes 0 or 1 to fit.
    const Read lights = [](const Fireflies& f) { return f.lights(); };
    const Read coloured = [](const Fireflies& f) { return f.coloured() ? 1 : 0; };
    const Read quality = [](const Fireflies& f) { return f.quality(); };
    const struct {
        const char* key;
        std::int32_t stored;
        Read read;
        int expected;
    } cases[] = {
        {"Lights", INT_MIN, lights, 0}, {"Lights", -1, lights, 0},    {"Lights", 0, lights, 0},
        {"Lights", 3, lights, 3},       {"Lights", 4, lights, 3},     {"Lights", INT_MAX, lights, 3},
        {"Colors", -1, coloured, 0},    {"Colors", 1, coloured, 1},   {"Colors", 2, coloured, 1},
        {"Quality", 0, quality, 1},     {"Quality", 11, quality, 10}, {"Quality", INT_MAX, quality, 10},
    };
    for (const auto& c : cases) {
        storeSetting(manager, c.key, c.stored);
        // Settings from earlier rows stay stored, which does no harm as a row reads just the value
        // of its own key.
        std::unique_ptr<GLModel> model(manager.createModel());
        EXPECT_EQ(c.read(static_cast<Fireflies&>(*model)), c.expected) << c.key << " " << c.stored;
    }
}

TEST_F(FirefliesTest, QualitySetsTheDoughnutsPolygonsAndTheSparksDepth)
{
    // The rows follow 8 sides and 24 rings for each level of quality, and a third of the quality,
    // rounded down, for the depth: 5 gives 40, 120 and 1.
    const struct {
        std::int32_t quality;
        int sides, rings, depth;
    } cases[] = {{1, 8, 24, 0}, {3, 24, 72, 1}, {5, 40, 120, 1}, {6, 48, 144, 2}, {10, 80, 240, 3}};
    for (const auto& c : cases) {
        storeSetting(manager, "Quality", c.quality);
        std::unique_ptr<GLModel> model(manager.createModel());
        const auto& fireflies = static_cast<Fireflies&>(*model);
        SCOPED_TRACE(c.quality);
        EXPECT_EQ(fireflies.doughnut().sides, c.sides);
        EXPECT_EQ(fireflies.doughnut().rings, c.rings);
        EXPECT_EQ(fireflies.doughnut().innerRadius, 0.5f);
        EXPECT_EQ(fireflies.doughnut().outerRadius, 1.0f);
        EXPECT_EQ(fireflies.spark().depth, c.depth);
        EXPECT_EQ(fireflies.spark().radius, 0.025f);
    }
}

TEST_F(FirefliesTest, ConstructionDrawsTheTumblingAnglesAndWaitsForTheFirstUpdate)
{
    // No host seeds the generator here, so the test does it itself, directly before the
    // constructor takes its three draws.
    sysSrand(seed);
    std::unique_ptr<GLModel> model(manager.createModel());
    const auto& fireflies = static_cast<Fireflies&>(*model);
    const std::vector<int> drawn = randomSequence(seed, 3);
    EXPECT_FLOAT_EQ(fireflies.angles().x, scaledRandom(drawn[0], 0, 360));
    EXPECT_FLOAT_EQ(fireflies.angles().y, scaledRandom(drawn[1], 0, 360));
    EXPECT_FLOAT_EQ(fireflies.angles().z, scaledRandom(drawn[2], 0, 360));
    EXPECT_EQ(fireflies.rates().x, 0.0f);
    EXPECT_EQ(fireflies.rates().y, 0.0f);
    EXPECT_EQ(fireflies.rates().z, 0.0f);
    // A timer at 200 is past the minute's limit, so the first update chooses rates even when no
    // time has passed.
    EXPECT_EQ(fireflies.timer(), 200.0f);
    // Materials are null until initialize or the first update makes them, and construction alone
    // does neither.
    EXPECT_EQ(fireflies.doughnutMaterial(), nullptr);
    EXPECT_EQ(fireflies.fireflyMaterial(0), nullptr);
}

TEST_F(FirefliesTest, InitializeSetsTheLightsAndMaterialsOfEachMode)
{
    for (const Mode& c : modes) {
        SCOPED_TRACE(testing::Message() << "colors " << c.colors << " lights " << c.lights);
        configure(c.colors, c.lights);
        ModelHost host(manager, options);
        const auto& fireflies = host.modelAs<Fireflies>();

        // Light 0's ambient shows the doughnut only when no firefly lights it.
        const float ambient = c.lights == 0 ? 0.5f : 0.0f;
        expectLight(GL_LIGHT0, GL_AMBIENT, ambient, ambient, ambient);
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        for (int i = 0; i < 3; ++i) {
            // A white firefly has 1 in all three channels. A coloured one has 1 just in the
            // channel of its own index, so 0 is red, 1 is green and 2 is blue.
            const auto channel = [&](int k) { return c.colors == 0 || k == i ? 1.0f : 0.0f; };
            // Lights are checked only for the fireflies in use, whereas the materials below exist
            // for all three.
            if (i < c.lights) {
                expectLight(GL_LIGHT1 + i, GL_DIFFUSE, channel(0), channel(1), channel(2));
                expectLight(GL_LIGHT1 + i, GL_SPECULAR, channel(0), channel(1), channel(2));
            }
            // Three firefly materials, whatever the number of fireflies.
            const Material* material = fireflies.fireflyMaterial(i);
            ASSERT_NE(material, nullptr);
            expectColour(material->ambient, 0, 0, 0);
            expectColour(material->diffuse, 0.7f * channel(0), 0.7f * channel(1), 0.7f * channel(2));
            expectColour(material->specular, 0.7f * channel(0), 0.7f * channel(1), 0.7f * channel(2));
            expectColour(material->emission, 0.3f * channel(0), 0.3f * channel(1), 0.3f * channel(2));
            EXPECT_EQ(material->shininess, 0.0f);
        }
        if (c.colors) {
            const Material* doughnut = fireflies.doughnutMaterial();
            ASSERT_NE(doughnut, nullptr);
            expectColour(doughnut->ambient, 0.25f, 0.25f, 0.25f);
            expectColour(doughnut->diffuse, 1, 1, 1);
            expectColour(doughnut->specular, 0.3f, 0.3f, 0.3f);
            expectColour(doughnut->emission, 0, 0, 0);
            EXPECT_FLOAT_EQ(doughnut->shininess, 0.4f);
        } else {
            EXPECT_EQ(fireflies.doughnutMaterial(), nullptr);  // the first update chooses it
        }

        // After the three tumbling angles, each firefly's two angles.
        const std::vector<int> drawn = randomSequence(seed, 3 + 2 * c.lights);
        for (int i = 0; i < c.lights; ++i) {
            EXPECT_FLOAT_EQ(fireflies.firefly(i).a, scaledRandom(drawn[3 + 2 * i], 0, 360));
            EXPECT_FLOAT_EQ(fireflies.firefly(i).b, scaledRandom(drawn[4 + 2 * i], 0, 360));
        }
    }
}

TEST_F(FirefliesTest, TheFirstUpdateChoosesRatesAndWholeAnglesAndAWhiteDoughnutsMaterial)
{
    ModelHost host(manager, options);  // white, two fireflies
    const auto& fireflies = host.modelAs<Fireflies>();
    host.step(0.5f);

    // After construction's three draws and initialize's four: the rates, then the material.
    const std::vector<int> drawn = randomSequence(seed, 7 + 4 + 2 * 2);
    EXPECT_FLOAT_EQ(fireflies.rates().x, scaledRandom(drawn[7], -10, 20));
    EXPECT_FLOAT_EQ(fireflies.rates().y, scaledRandom(drawn[8], -10, 20));
    EXPECT_FLOAT_EQ(fireflies.rates().z, scaledRandom(drawn[9], -10, 20));
    ASSERT_NE(fireflies.doughnutMaterial(), nullptr);
    const std::unique_ptr<Material> expected(newPresetMaterial(drawn[10] % materialPresetCount));
    expectColour(fireflies.doughnutMaterial()->diffuse, expected->diffuse.x, expected->diffuse.y, expected->diffuse.z);
    for (int i = 0; i < fireflies.lights(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(fireflies.firefly(i).rateA, scaledRandom(drawn[11 + 2 * i], -60, 120));
        EXPECT_FLOAT_EQ(fireflies.firefly(i).rateB, scaledRandom(drawn[12 + 2 * i], -60, 120));
        EXPECT_TRUE(isWholeTurnFraction(fireflies.firefly(i).a));
        EXPECT_TRUE(isWholeTurnFraction(fireflies.firefly(i).b));
    }
    // The half second of this step is not kept: choosing new rates sets the timer to 0.
    EXPECT_EQ(fireflies.timer(), 0.0f);
    for (float angle : {fireflies.angles().x, fireflies.angles().y, fireflies.angles().z})
        EXPECT_TRUE(isWholeTurnFraction(angle)) << angle;
}

TEST_F(FirefliesTest, RatesTurnTheAnglesAndChangeAfterEachMinute)
{
    ModelHost host(manager, options);
    const auto& fireflies = host.modelAs<Fireflies>();
    host.step(0.0f);
    // These are copies, so later steps do not change the values that the checks below start from.
    const Vector4 angles = fireflies.angles(), rates = fireflies.rates();
    const Fireflies::Firefly spark = fireflies.firefly(0);
    const Material* material = fireflies.doughnutMaterial();

    host.step(2.0f);
    // The expected angle is reduced with fmod, which keeps the sign: 350 degrees at a rate of 10
    // becomes 370 and then 10, while -5 stays -5.
    EXPECT_NEAR(fireflies.angles().x, std::fmod(angles.x + 2 * rates.x, 360.0f), 1e-3);
    EXPECT_NEAR(fireflies.angles().y, std::fmod(angles.y + 2 * rates.y, 360.0f), 1e-3);
    EXPECT_NEAR(fireflies.angles().z, std::fmod(angles.z + 2 * rates.z, 360.0f), 1e-3);
    EXPECT_NEAR(fireflies.firefly(0).a, std::fmod(spark.a + 2 * spark.rateA, 360.0f), 1e-3);
    EXPECT_NEAR(fireflies.firefly(0).b, std::fmod(spark.b + 2 * spark.rateB, 360.0f), 1e-3);

    // The earlier step of 2 seconds and these 58 make 60, which must still be within the limit.
    host.steps(29, 2.0f);  // exactly 60 seconds: no change yet
    EXPECT_EQ(fireflies.timer(), 60.0f);
    EXPECT_EQ(fireflies.rates().x, rates.x);
    EXPECT_EQ(fireflies.firefly(0).rateA, spark.rateA);
    for (float angle : {fireflies.angles().x, fireflies.angles().y, fireflies.angles().z})
        EXPECT_LT(std::abs(angle), 360.0f);

    host.step(0.5f);
    EXPECT_EQ(fireflies.timer(), 0.0f);
    EXPECT_NE(fireflies.rates().x, rates.x);
    EXPECT_NE(fireflies.firefly(0).rateA, spark.rateA);
    // The addresses are compared, not the kinds of material: the change makes a new object, even
    // if the draw should choose the same preset again.
    EXPECT_NE(fireflies.doughnutMaterial(), material);
}

TEST_F(FirefliesTest, TheDoughnutShowsInTheMiddleAndTumbles)
{
    for (const Mode& c : modes) {
        SCOPED_TRACE(testing::Message() << "colors " << c.colors << " lights " << c.lights);
        // The settings must be in place before the host of this round is built. With no fireflies,
        // the doughnut is seen by the ambient part of light 0 alone.
        configure(c.colors, c.lights);
        ModelHost host(manager, options);
        expectSceneInTheMiddleThatMoves(host, 1.0f);
    }
}
