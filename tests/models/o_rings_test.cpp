// O-Rings on a headless context: its settings, the spinning stack, the change of materials and
// spin sense every minute and the picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "models/o_rings.hpp"
#include "platform/base/random.hpp"
#include "tests/support/model_host.hpp"

namespace {

// Covers the ring model from its stored settings to its pixels. Construction reads the settings
// and draws the starting spin, but leaves the materials null; the first update picks the spin
// sense and the materials, because the timer starts beyond the minute that triggers a change.
// Later updates turn the stack and add to the timer until the next change. The expected values
// come from replaying the seed in the order in which the model draws.
constexpr std::uint32_t seed = 5;

using ORingsTest = ModelTest<ORingsMgr, seed>;

// Compares exactly, which suits materials built from the same preset. The fourth components and
// the green and blue of the specular colour take no part.
bool sameMaterial(const Material& a, const Material& b)
{
    return a.ambient.x == b.ambient.x && a.ambient.y == b.ambient.y && a.ambient.z == b.ambient.z &&
           a.diffuse.x == b.diffuse.x && a.diffuse.y == b.diffuse.y && a.diffuse.z == b.diffuse.z &&
           a.specular.x == b.specular.x && a.shininess == b.shininess;
}

}  // namespace

TEST_F(ORingsTest, SettingsAreCountAndQualityAtThirdScale)
{
    expectSettingsList(
        manager, "O-Rings",
        {"O-Rings",
         {{"Quality", "Quality (1 lowest, 10 highest)",
           "Quality:  this setting affects the number of polygons used to render the o-ring, 1 is lowest quality, "
           "10 is highest. The better the quality, the slower the simulation.",
           3, 1, 10},
          {"Count", "Number of O-Rings",
           "Number of O-Rings:  number of rings, 2 is minimum, 6 is maximum, 3 is default.", 3, 2, 6}},
         3,
         30});
}

TEST_F(ORingsTest, HandEditedCountIsTakenWithinItsRangeAndSetsTheViewDistance)
{
    // The distance grows by 1.3125 a ring from a base of 0.875: three rings give 3.9375 + 0.875 =
    // 4.8125. It follows the count after limiting, so a stored 7 gives the same distance as 6.
    const struct {
        std::int32_t stored;
        int count;
        float distance;
    } cases[] = {{INT_MIN, 2, 3.5f}, {1, 2, 3.5f},  {2, 2, 3.5f},       {3, 3, 4.8125f},
                 {6, 6, 8.75f},      {7, 6, 8.75f}, {INT_MAX, 6, 8.75f}};
    for (const auto& c : cases) {
        storeSetting(manager, "Count", c.stored);
        std::unique_ptr<GLModel> model(manager.createModel());
        const auto& rings = static_cast<ORings&>(*model);
        EXPECT_EQ(rings.count(), c.count) << "stored " << c.stored;
        EXPECT_FLOAT_EQ(rings.viewDistance(), c.distance) << "stored " << c.stored;
    }
}

TEST_F(ORingsTest, HandEditedQualityIsTakenWithinItsRangeAndSetsTheRingsPolygons)
{
    // The quality is first limited to 1 to 10, then gives 4 sides and 12 rings a level, so 3
    // becomes 12 and 36.
    const struct {
        std::int32_t stored;
        int sides, rings;
    } cases[] = {{INT_MIN, 4, 12}, {0, 4, 12}, {1, 4, 12}, {3, 12, 36}, {10, 40, 120}, {11, 40, 120}};
    for (const auto& c : cases) {
        storeSetting(manager, "Quality", c.stored);
        std::unique_ptr<GLModel> model(manager.createModel());
        const TorusShape& ring = static_cast<ORings&>(*model).ring();
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ring.sides, c.sides);
        EXPECT_EQ(ring.rings, c.rings);
        EXPECT_EQ(ring.innerRadius, 0.1f);
        EXPECT_EQ(ring.outerRadius, 1.0f);
    }
}

TEST_F(ORingsTest, ConstructionDrawsTheSpinAndLeavesTheRestToTheFirstUpdate)
{
    // No host is involved here, so the generator is seeded by hand, and before createModel, since
    // the constructor takes the first draw.
    sysSrand(seed);
    std::unique_ptr<GLModel> model(manager.createModel());
    const auto& rings = static_cast<ORings&>(*model);
    EXPECT_FLOAT_EQ(rings.spin(), scaledRandom(randomSequence(seed, 1)[0], 0, 360));
    EXPECT_EQ(rings.spinRate(), 0.0f);
    // Beyond 60, so the first update makes a change whatever its frame time.
    EXPECT_EQ(rings.timer(), 200.0f);
    for (int i = 0; i < ORings::maximumRings; ++i) EXPECT_EQ(rings.material(i), nullptr);
}

TEST_F(ORingsTest, TheFirstUpdateChoosesTheSenseAndAllSixMaterials)
{
    storeSetting(manager, "Count", 2);
    ModelHost host(manager, options);
    const auto& rings = host.modelAs<ORings>();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint localViewer = 0;
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
    EXPECT_EQ(localViewer, 1);

    host.step(0.25f);
    // After the spin at construction: the sense, then one draw per material.
    const std::vector<int> drawn = randomSequence(seed, 2 + ORings::maximumRings);
    // Draw 0 went to the starting spin. An odd draw 1 gives +90 degrees a second, an even one -90.
    EXPECT_EQ(rings.spinRate(), drawn[1] % 2 != 0 ? 90.0f : -90.0f);
    // The change sets the timer to zero; the quarter second of this frame is not carried over.
    EXPECT_EQ(rings.timer(), 0.0f);
    // A change also cuts the spin to whole degrees.
    EXPECT_EQ(rings.spin(), std::trunc(rings.spin()));
    EXPECT_LT(std::abs(rings.spin()), 360.0f);
    // Materials beyond the count are renewed as well.
    for (int i = 0; i < ORings::maximumRings; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(rings.material(i), nullptr);
        // newPresetMaterial hands over a new object, which the unique_ptr deletes at the end of
        // each round.
        const std::unique_ptr<Material> expected(newPresetMaterial(drawn[2 + i] % materialPresetCount));
        EXPECT_TRUE(sameMaterial(*rings.material(i), *expected));
    }
}

TEST_F(ORingsTest, TheStackSpinsAtNinetyDegreesPerSecondAndChangesAfterEachMinute)
{
    ModelHost host(manager, options);
    const auto& rings = host.modelAs<ORings>();
    // Even a frame of no length sets off the first change, which leaves the timer at 0 for the
    // count below.
    host.step(0.0f);
    const float spin = rings.spin(), rate = rings.spinRate();
    // Kept for its address alone, to tell whether the material was replaced; it is not read
    // through after the change.
    const Material* first = rings.material(0);
    ASSERT_EQ(std::abs(rate), 90.0f);

    host.step(0.5f);
    // fmod keeps the sign, so a stack turning backwards may hold a negative angle. From 350 at +90
    // the half second gives 395, reduced to 35.
    EXPECT_NEAR(rings.spin(), std::fmod(spin + rate * 0.5f, 360.0f), 1e-3);
    host.steps(59, 1.0f);  // 59.5 seconds, then exactly 60: no change yet
    host.step(0.5f);
    EXPECT_EQ(rings.timer(), 60.0f);
    EXPECT_EQ(rings.material(0), first);
    EXPECT_LT(std::abs(rings.spin()), 360.0f);

    // Now 60.5 seconds, the first time strictly past the minute.
    host.step(0.5f);
    EXPECT_EQ(rings.timer(), 0.0f);
    EXPECT_NE(rings.material(0), first);
    EXPECT_EQ(std::abs(rings.spinRate()), 90.0f);
    EXPECT_EQ(rings.spin(), std::trunc(rings.spin()));
}

TEST_F(ORingsTest, TheStackShowsInTheMiddleAndTurns)
{
    for (int count : {2, 6}) {
        SCOPED_TRACE(count);
        // Stored before the host is made, as the count is read when the model is created.
        storeSetting(manager, "Count", count);
        ModelHost host(manager, options);
        expectSceneInTheMiddleThatMoves(host, 0.25f);
    }
}
