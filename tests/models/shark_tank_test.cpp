// Shark Tank on a headless context: its settings, the scattering of the sharks, their steering,
// separation and swimming, the mesh and the picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "models/shark_tank.hpp"
#include "platform/base/random.hpp"
#include "tests/support/model_host.hpp"

namespace {

// Checks the sharks at two levels. The steering, separation and bending functions are called
// directly on hand-built records with chosen time steps, while the fixture's tests run the whole
// model in a headless host and read back its records, GL state and pixels. Expected random values
// come from replaying the same seed, so the number and order of the model's draws are part of what
// is tested. The turn flag and the mesh's vertices are shared by all sharks and outlive a single
// call, so tests read the flag first and bend the mesh before looking at it.
constexpr std::array<std::uint8_t, 3> water{0, 96, 191};
constexpr std::uint32_t seed = 77;

using SharkTankTest = ModelTest<AtlantisMgr, seed, 256, 192>;

// Fields not set here keep the record's defaults, and the steering tests count on them: the first
// expected speed of 1.2 is the default of 1 plus one step of 0.2.
SharkRecord sharkAt(float x, float y, float z, float heading)
{
    SharkRecord shark;
    shark.x = x;
    shark.y = y;
    shark.z = z;
    shark.heading = heading;
    return shark;
}

}  // namespace

TEST_F(SharkTankTest, SettingsAreTheNumberOfSharksAtThirdScale)
{
    expectSettingsList(
        manager, "Shark Tank",
        {"Atlantis",
         {{"Count", "Number of Sharks", "Number of Sharks:  total number of sharks in the shark tank", 4, 1, 12}},
         3,
         30});
}

TEST_F(SharkTankTest, HandEditedCountIsTakenWithinItsRange)
{
    const struct {
        std::int32_t stored;
        int count;
    } cases[] = {{INT_MIN, 1}, {0, 1}, {1, 1}, {4, 4}, {12, 12}, {13, 12}, {INT_MAX, 12}};
    for (const auto& c : cases) {
        // The host builds its model from the stored settings, so the value has to be written
        // first.
        storeSetting(manager, "Count", c.stored);
        ModelHost host(manager, options);
        EXPECT_EQ(host.modelAs<Atlantis>().count(), c.count) << "stored " << c.stored;
        host.step(0.1f);
    }
}

TEST_F(SharkTankTest, InitializeScattersTheSharksBeyondTheCirclingPointAndFogsTheWater)
{
    storeSetting(manager, "Count", 3);
    // Three sharks take four draws each, in the order x, y, z, heading, so shark 1 uses draws 4 to
    // 7. An extra draw in the model, or a changed order, shifts all later values.
    const auto draws = randomSequence(seed, 12);
    ModelHost host(manager, options);
    const auto& tank = host.modelAs<Atlantis>();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SharkRecord& s = tank.shark(i);
        EXPECT_EQ(s.x, 60000 + draws[4 * i] % 20000);
        EXPECT_EQ(s.y, draws[4 * i + 1] % 20000 - 10000);
        EXPECT_EQ(s.z, draws[4 * i + 2] % 20000 - 10000);
        EXPECT_EQ(s.heading, draws[4 * i + 3] % 360 - 180);
        EXPECT_EQ(s.speed, 1.0f);
        EXPECT_EQ(s.pitch, 0.0f);
        EXPECT_EQ(s.tailPhase, 0.0f);
        EXPECT_EQ(s.spurt, 0);
        EXPECT_EQ(s.attack, 0);
    }
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    float clear[4], fogEnd = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_FOG_END, &fogEnd);
    // The clear colour is the water constant as fractions: 0.375 * 255 = 95.6 rounds to 96 and
    // 0.75 * 255 = 191.25 to 191. The picture test counts pixels against that constant, so the two
    // must change together.
    EXPECT_FLOAT_EQ(clear[1], 0.375f);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    EXPECT_EQ(fogEnd, 90000.0f);
    GLint frontFace = 0;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    // GL's default is counter-clockwise, so the model has to set this itself.
    EXPECT_EQ(frontFace, GL_CW);
}

TEST(SharkSteering, WithinTenDegreesASharkAttacksSpurtsPastFiveAndSlowsBack)
{
    SharkRecord shark = sharkAt(0, 0, 0, 5);
    Atlantis::steerShark(shark, 0.1f);  // one tenth of a second: t = 1
    EXPECT_EQ(shark.attack, 1);
    EXPECT_EQ(shark.spurt, 1);
    EXPECT_FLOAT_EQ(shark.speed, 1.2f);
    EXPECT_EQ(shark.heading, 5.0f);  // no turn while attacking
    // The distance is 100 x speed x t = 100 x 1.2 x 1, with the speed already raised in this
    // update; 57.295 turns degrees into radians.
    EXPECT_NEAR(shark.x, 120.0f * std::cos(5 / 57.295f), 1e-2);
    EXPECT_EQ(shark.tailPhase, -6.0f);  // 5 x 1.2 degrees

    float fastest = 0;
    for (int i = 0; i < 40; ++i) {
        // Back to the origin before each update, so the target stays within ten degrees and the
        // shark goes on attacking instead of swimming past it. From 1.2, steps of 0.2 reach 5
        // after 19 updates, which leaves the rest of the 40 for slowing down.
        shark.x = shark.y = shark.z = 0;
        Atlantis::steerShark(shark, 0.1f);
        fastest = std::max(fastest, shark.speed);
        EXPECT_LT(std::fabs(shark.tailPhase), 360.0f);
    }
    EXPECT_NEAR(fastest, 5.0f, 0.01f);  // the update that passes 5 ends the spurt and slows
    EXPECT_EQ(shark.spurt, 0);
    EXPECT_LT(shark.speed, fastest);
}

TEST(SharkSteering, FarOffItsTargetASharkCirclesByTheSharedTurnFlag)
{
    sysSrand(seed);
    const auto draws = randomSequence(seed, 2);
    // Seeded again because working out the expected draws may advance the generator; the steering
    // must start at draws[0].
    sysSrand(seed);
    // The flag may have been left at either value by earlier steering, so the expectation starts
    // from what it is now.
    const int before = Atlantis::turnFlag();
    SharkRecord shark = sharkAt(0, 0, 0, 170);
    Atlantis::steerShark(shark, 0.2f);  // t = 2
    // Only a remainder of 99 flips the flag, about one draw in a hundred. The heading then gains t
    // x flag degrees: 172 with the flag at 1, still 170 with it at 0.
    const int flag = draws[0] % 100 > 98 ? 1 - before : before;
    EXPECT_EQ(Atlantis::turnFlag(), flag);
    EXPECT_EQ(shark.attack, 0);
    EXPECT_FLOAT_EQ(shark.heading, 170.0f + 2.0f * flag);
    // A turn past 180 comes back within the range.
    shark.heading = 179.5f;
    shark.x = shark.y = shark.z = 0;
    // With the flag at 1, two degrees of turn take 179.5 to 181.5, which has to be wrapped.
    Atlantis::steerShark(shark, 0.2f);
    EXPECT_LE(shark.heading, 180.0f);
    EXPECT_GE(shark.heading, -180.0f);
}

TEST(SharkSteering, PitchClimbsTowardsTheTargetAndStopsAtNinetyEvenStraightBelowIt)
{
    const struct {
        float x, z, pitch, expected;
    } cases[] = {
        {0.0f, -1000.0f, 0.0f, 5.0f},                  // climbs 0.5 per tenth of a second
        {0.0f, 1000.0f, 0.0f, -5.0f},                  // dives
        {Atlantis::targetX, -5000.0f, 88.0f, 90.0f},   // straight below: no division by zero
        {Atlantis::targetX, 5000.0f, -88.0f, -90.0f},  // straight above
        {Atlantis::targetX, 0.0f, 0.0f, 0.0f},         // on the target: stays level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        SharkRecord shark = sharkAt(c.x, 0, c.z, 0);
        shark.pitch = c.pitch;
        // One second is t = 10, so the pitch may move by 5 degrees at most: 0 becomes 5, but 88
        // stops at 90.
        Atlantis::steerShark(shark, 1.0f);
        EXPECT_FLOAT_EQ(shark.pitch, c.expected);
        // The change recorded is the one applied after the limit, so from 88 to 90 it is 2 and not
        // 5.
        EXPECT_FLOAT_EQ(shark.pitchChange, c.expected - c.pitch);
        EXPECT_FALSE(std::isnan(shark.x) || std::isnan(shark.z) || std::isnan(shark.heading));
    }
}

TEST(SharkSteering, TheTailMovesOnlyByWholeDegrees)
{
    // Between 10 and 45 degrees off: a small turn, one draw for a spurt.
    const struct {
        // The tail moves by 5 x speed x t degrees with the fraction dropped: 1/60 s gives 0.83 and
        // so 0, 1/30 s gives 1.67 and so 1, and half a second gives 25.
        float seconds, tail;
    } cases[] = {{1.0f / 60, 0.0f}, {1.0f / 30, -1.0f}, {0.5f, -25.0f}};
    for (const auto& c : cases) {
        sysSrand(seed);
        // A draw divisible by 400 would start a spurt and change the speed the tail values are
        // based on, so the seed must not produce one.
        ASSERT_NE(randomSequence(seed, 1)[0] % 400, 0);
        sysSrand(seed);
        SharkRecord shark = sharkAt(0, 0, 0, 20);
        Atlantis::steerShark(shark, c.seconds);
        EXPECT_EQ(shark.speed, 1.0f);
        EXPECT_EQ(shark.tailPhase, c.tail) << c.seconds;
    }
}

TEST(SharkSteering, NearNeighboursPushASharkAwayVerticallyByADegreeEach)
{
    // The pairs cover both sides of the limit: sharks 1 and 2 are about 5385 apart and count as
    // near, while sharks 0 and 3 are 6100 apart and do not.
    SharkRecord sharks[] = {sharkAt(70000, 0, 0, 0), sharkAt(70000, 0, 3000, 0), sharkAt(72000, 0, -2000, 0),
                            sharkAt(70000, 0, 6100, 0)};
    Atlantis::keepApart(sharks, 4, 0);
    EXPECT_EQ(sharks[0].pitch, 0.0f);  // one near above, one near below, one not near
    Atlantis::keepApart(sharks, 4, 1);
    // Each near neighbour below adds a degree and each one above takes one away: 2 - 1 = 1.
    EXPECT_EQ(sharks[1].pitch, 1.0f);  // two near below, one near above
    EXPECT_EQ(sharks[1].pitchChange, 1.0f);
    Atlantis::keepApart(sharks, 4, 2);
    EXPECT_EQ(sharks[2].pitch, -2.0f);
    // Alone, a shark is never pushed.
    Atlantis::keepApart(sharks, 1, 0);
    EXPECT_EQ(sharks[0].pitch, 0.0f);
}

TEST(SharkMesh, PartsHaveTheirPolygonsCornersAndNormals)
{
    const struct {
        int polygons, corners, normals;
    } parts[] = {{2, 8, 0},    {4, 12, 12},  {4, 12, 12},  {6, 18, 18}, {11, 33, 33},
                 {15, 55, 55}, {10, 40, 40}, {13, 44, 44}, {26, 88, 76}};
    int polygons = 0, corners = 0;
    for (int p = 1; p <= shark_mesh::partCount; ++p) {
        SCOPED_TRACE(p);
        // Parts are numbered from 1, hence the p - 1 when the table is read.
        const auto& part = shark_mesh::part(p);
        int count = 0, normals = 0;
        for (const auto& polygon : part) {
            for (const auto& corner : polygon) {
                ++count;
                // The marker for a corner without a normal is no index, so it is ruled out before
                // the lookup. Part 1 has no normals at all, and part 9 lacks them on 12 of its 88
                // corners.
                if (corner.normal != shark_mesh::noNormal) {
                    ++normals;
                    const auto& n = shark_mesh::normal(corner.normal);
                    EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1.0, 1e-5);
                }
                EXPECT_GE(corner.vertex, 0);
                EXPECT_LT(corner.vertex, shark_mesh::vertexCount);
            }
        }
        EXPECT_EQ(static_cast<int>(part.size()), parts[p - 1].polygons);
        EXPECT_EQ(count, parts[p - 1].corners);
        EXPECT_EQ(normals, parts[p - 1].normals);
        polygons += static_cast<int>(part.size());
        corners += count;
    }
    EXPECT_EQ(polygons, 91);
    EXPECT_EQ(corners, 310);
}

TEST(SharkMesh, BendingSwaysTheRearAndDropsTheJawAboveSpeedTwo)
{
    SharkRecord shark;
    shark.speed = 5;
    shark.tailPhase = 0;
    Atlantis::bendBody(shark);
    // The rest copy has its own, denser numbering: vertex 2 rests at entry 1, vertex 9 at 4, 41 at
    // 25 and 68 at 38.
    const auto& rest = shark_mesh::restCopy();
    EXPECT_NEAR(shark_mesh::vertex(2)[1], rest[1][1] - 600.0f, 1e-3);
    EXPECT_NEAR(shark_mesh::vertex(9)[1], rest[4][1] - 600.0f, 1e-3);
    EXPECT_EQ(shark_mesh::vertex(2)[0], rest[1][0]);
    const float mag = 250;
    // The sway goes sideways in x and grows towards the rear: 750 x sin 90 is about 750 here, and
    // 1000 x sin 110 about 940 at vertex 68, whose height stays as it was.
    EXPECT_NEAR(shark_mesh::vertex(41)[0], rest[25][0] + 3 * mag * std::sin(90 * 0.01745f), 1e-2);
    EXPECT_NEAR(shark_mesh::vertex(68)[0], rest[38][0] + 4 * mag * std::sin(110 * 0.01745f), 1e-2);
    EXPECT_EQ(shark_mesh::vertex(68)[1], 1266.91f);

    shark.speed = 2;
    // Bending starts from the rest positions and not from the last bend, so the 600 drop leaves no
    // trace and the heights can be compared exactly.
    Atlantis::bendBody(shark);  // at rest again
    EXPECT_EQ(shark_mesh::vertex(2)[1], -146.84f);
    EXPECT_EQ(shark_mesh::vertex(8)[1], -285.31f);
    EXPECT_EQ(shark_mesh::vertex(64)[1], 1374.43f);  // never moves
}

TEST_F(SharkTankTest, SharksShowInTheWaterAndSwim)
{
    for (int round = 0; round < 2; ++round) {  // a second model after the first one is gone
        SCOPED_TRACE(round);
        ModelHost host(manager, options);
        // A step of no time still draws, which gives a first picture to compare with the one a
        // second later.
        host.step(0.0f);
        const auto first = host.frame();
        EXPECT_GT(countPixelsNotOfColour(first, water), 20u);
        const auto corner = host.pixel(0, 0);
        EXPECT_NEAR(corner[2], 191, 2);
        host.step(1.0f);
        EXPECT_GT(countChangedPixels(first, host.frame()), 0u);
    }
}

TEST_F(SharkTankTest, UpdateSteersEveryShark)
{
    storeSetting(manager, "Count", 12);
    ModelHost host(manager, options);
    const auto& tank = host.modelAs<Atlantis>();
    // 300 simulated seconds in coarse steps of t = 5, long enough for errors in wrapping or
    // limiting to build up.
    host.steps(600, 0.5f);
    for (int i = 0; i < tank.count(); ++i) {
        const SharkRecord& s = tank.shark(i);
        EXPECT_GE(s.heading, -180.0f);
        EXPECT_LE(s.heading, 180.0f);
        // Steering stops at 90 degrees, but separation can add a degree for each of the 11 other
        // sharks, which makes 101 the bound.
        EXPECT_LE(std::fabs(s.pitch), 90.0f + 11.0f);
        EXPECT_GE(s.speed, 0.0f);
        EXPECT_LT(std::fabs(s.tailPhase), 360.0f);
        EXPECT_EQ(s.targetX, Atlantis::targetX);
    }
}
