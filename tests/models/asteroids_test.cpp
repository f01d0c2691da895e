// Asteroids on a headless context with a scripted clock: its settings, the swarm and the stars as
// built, the frame time and its slices, gravity, the twinkling and the picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "models/asteroids.hpp"
#include "platform/base/random.hpp"
#include "tests/support/model_host.hpp"

namespace {

// The tests replay the generator from this seed and work out each expected value from the same
// draws the model takes.
constexpr std::uint32_t seed = 31;
// The stars use draws 0 to 249, star i from 5 * i. The asteroids follow, the first from draw 250
// and the second from 259, so one draw more or less in the model shifts everything after it.
constexpr int starCount = 50;
constexpr int drawsPerStar = 5;      // x, y, peak, brightness, sign
constexpr int drawsPerAsteroid = 9;  // size, two rates, axis, start point

class AsteroidsTest : public ModelTest<AsteroidsMgr, seed> {
protected:
    // The host with the model's clock replaced by `now`.
    std::unique_ptr<ModelHost> start()
    {
        auto host = std::make_unique<ModelHost>(manager, options);
        // The clock reads the fixture's member at each call, so a test moves time by changing now
        // between steps. The host must not outlive the fixture.
        host->modelAs<Asteroids>().setClock([this] { return now; });
        return host;
    }

    // In milliseconds.
    long now = 0;
};

// The index is not checked and must be below the number of children. A child of another type makes
// the cast throw.
Asteroid& asteroidAt(Asteroids& model, int i)
{
    auto member = model.field()->children().begin() + i;
    return dynamic_cast<Asteroid&>(**member);
}

// A new asteroid in the same state, to move on its own.
std::unique_ptr<Asteroid> replica(const Asteroid& a)
{
    // Fields not copied below, such as the rock's size, keep what the constructor gave them. A new
    // field that affects the motion has to be added here, or the slice test compares unlike
    // asteroids.
    auto copy = std::make_unique<Asteroid>(a.rock.depth);
    copy->position = a.position;
    copy->heading = a.heading;
    copy->velocity = a.velocity;
    copy->speed = a.speed;
    copy->thrust = a.thrust;
    copy->angleX = a.angleX;
    copy->angleY = a.angleY;
    copy->angleZ = a.angleZ;
    copy->turnRate = a.turnRate;
    copy->pitchRate = a.pitchRate;
    copy->initialised = a.initialised;
    copy->orbitalSpeed = a.orbitalSpeed;
    return copy;
}

// Within what a slice rounded in its last bit changes.
void expectNearPlace(const Vector4& a, const Vector4& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
}

// Exact, for values that the test computes with the same float operations as the model.
void expectSamePlace(const Vector4& a, const Vector4& b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

}  // namespace

TEST_F(AsteroidsTest, SettingsAreCountAndQualityAtSecondScale)
{
    // The three numbers that close each entry are the default, the lowest and the highest value.
    expectSettingsList(
        manager, "Asteroids",
        {"Asteroids",
         {{"Quality", "Quality (0 lowest, 3 highest)",
           "Quality:  this setting affects the number of polygons used to render the model, 0 is "
           "lowest quality, 3 is highest. The better the quality, the slower the simulation.",
           1, 0, 3},
          {"Count", "Number of Asteroids",
           "Number of Asteroids:  total number of asteroids in existance at any point in time", 10, 2, 100}},
         2,
         0});
}

TEST_F(AsteroidsTest, HandEditedSettingsAreTakenWithinTheirRanges)
{
    // Each row changes one setting and expects the other at its base value: a Count of 101 gives
    // 100 asteroids and leaves the quality at 1.
    const struct {
        const char* key;
        std::int32_t stored;
        int count, quality;
    } cases[] = {{"Count", INT_MIN, 2, 1},    {"Count", 1, 2, 1},     {"Count", 2, 2, 1},
                 {"Count", 100, 100, 1},      {"Count", 101, 100, 1}, {"Count", INT_MAX, 100, 1},
                 {"Quality", INT_MIN, 10, 0}, {"Quality", -1, 10, 0}, {"Quality", 0, 10, 0},
                 {"Quality", 3, 10, 3},       {"Quality", 4, 10, 3},  {"Quality", INT_MAX, 10, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.stored);
        // Stored settings last from row to row, so both go back to their base values before the
        // row's own value is written over one of them.
        storeSetting(manager, "Count", 10);
        storeSetting(manager, "Quality", 1);
        storeSetting(manager, c.key, c.stored);
        ModelHost host(manager, options);
        auto& model = host.modelAs<Asteroids>();
        EXPECT_EQ(model.count(), c.count);
        EXPECT_EQ(model.quality(), c.quality);
        ASSERT_NE(model.field(), nullptr);
        ASSERT_EQ(model.field()->children().numberOfElements(), static_cast<std::size_t>(c.count));
        // The quality reaches the rocks as their depth.
        EXPECT_EQ(asteroidAt(model, 0).rock.depth, c.quality);
    }
}

TEST_F(AsteroidsTest, InitializeBuildsTheStarsThenTheSwarmFromTheGenerator)
{
    storeSetting(manager, "Count", 2);
    // 50 * 5 + 2 * 9 = 268 draws.
    const auto draws = randomSequence(seed, starCount * drawsPerStar + 2 * drawsPerAsteroid);
    auto host = start();
    auto& model = host->modelAs<Asteroids>();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));  // the first frame turns it on
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[3], GL_FALSE);
    // With now at 0 the first step therefore sees a clock that has run far backwards, and gets the
    // smallest frame time.
    EXPECT_EQ(model.previousClock(), 1000000000);

    const TwinkleStars* stars = model.stars();
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->count, starCount);
    // The last star, whose draws start at 245, is right only if each star before it took exactly
    // five.
    for (int i : {0, starCount - 1}) {
        SCOPED_TRACE(i);
        const int* d = &draws[i * drawsPerStar];
        EXPECT_EQ(stars->points[i].x, scaledRandom(d[0], -2, 4));
        EXPECT_EQ(stars->points[i].y, scaledRandom(d[1], -2, 4));
        EXPECT_EQ(stars->points[i].z, -5.0f);
        EXPECT_FLOAT_EQ(stars->peak[i], scaledRandom(d[2], 0.4f, 0.6f));
        EXPECT_EQ(stars->brightness[i], scaledRandom(d[3], 0, 1));
    }

    AsteroidField* field = model.field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->radius, 3.0f);
    expectSamePlace(field->position, Vector4(0, 0, -2));
    ASSERT_EQ(field->children().numberOfElements(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int* d = &draws[starCount * drawsPerStar + i * drawsPerAsteroid];
        const Asteroid& a = asteroidAt(model, i);
        EXPECT_EQ(a.rock.size, scaledRandom(d[0], 0.025f, 0.075f));
        EXPECT_EQ(a.rock.depth, 1);
        EXPECT_EQ(a.turnRate, scaledRandom(d[1], 0, 60));
        EXPECT_EQ(a.pitchRate, scaledRandom(d[2], 0, 60));
        EXPECT_FALSE(a.initialised);
        EXPECT_FALSE(a.steerByMatrix);
        EXPECT_TRUE(a.thrustAlongHeading);
        // The draws fill the components backwards: the first of the three is z and the last is x.
        // The start point below does the same.
        Vector4 axis(scaledRandom(d[5], -1, 2), scaledRandom(d[4], -1, 2), scaledRandom(d[3], -1, 2));
        axis.normalize();
        Vector4 p(scaledRandom(d[8], -0.5f, 1), scaledRandom(d[7], -0.5f, 1), scaledRandom(d[6], -0.5f, 1));
        while (p.length() < 0.5f) p = p * 2.0f;
        // A point too near the centre is doubled until it is at least 0.5 away, so 0.2 becomes 0.4
        // and then 0.8. No coordinate exceeds 0.5 at first, which limits the length to about 0.87,
        // and doubling starts below 0.5, so the result stays under 1.
        expectSamePlace(a.position, p);
        EXPECT_GE(a.position.length(), 0.5f);
        EXPECT_LT(a.position.length(), 1.0f);
        // The cross product is at right angles to the position, so an asteroid sets out sideways,
        // neither towards the centre nor away from it.
        Vector4 heading = cross(p.unit(), axis);
        heading.normalize();
        expectSamePlace(a.heading, heading);
        EXPECT_NEAR(a.heading.dot(a.position), 0.0f, 1e-6);
    }
}

TEST(TwinkleStarsTest, DrawsFiveDrawsPerStarAndHoldsAtMostTwoHundredAndFifty)
{
    sysSrand(seed);
    const auto draws = randomSequence(seed, 2 * drawsPerStar);
    // Seeded again so that the constructor begins with the first draw, whatever computing the
    // sequence did to the generator.
    sysSrand(seed);
    TwinkleStars two(2);
    // A star's fifth draw gives its direction, odd for fading and even for brightening; draw 9 is
    // the fifth of the second star.
    EXPECT_EQ(two.direction[0], draws[4] % 2 != 0 ? -1.0f : 1.0f);
    EXPECT_EQ(two.direction[1], draws[9] % 2 != 0 ? -1.0f : 1.0f);
    EXPECT_EQ(TwinkleStars(300).count, 250);
    EXPECT_EQ(TwinkleStars(250).count, 250);
}

TEST_F(AsteroidsTest, StarsTopOutAtFullBrightnessAndReappearWhenFaded)
{
    ModelHost host(manager, options);  // for the context
    TwinkleStars stars(2);
    // Brightness changes by 0.1 a second. In one second the first star would reach 1.05 and is
    // held at 1, while the second would fall to -0.05 and is held at 0; both then turn round.
    stars.brightness[0] = 0.95f;
    stars.direction[0] = 1.0f;
    stars.brightness[1] = 0.05f;
    stars.direction[1] = -1.0f;
    constexpr std::uint32_t respawnSeed = 77;
    // Only the faded star draws again, for x, y and peak. Its brightness and direction follow from
    // the fading and take no draws.
    const auto draws = randomSequence(respawnSeed, 3);
    sysSrand(respawnSeed);
    stars.draw(1.0f);
    EXPECT_EQ(stars.brightness[0], 1.0f);
    EXPECT_EQ(stars.direction[0], -1.0f);
    EXPECT_EQ(stars.brightness[1], 0.0f);
    EXPECT_EQ(stars.direction[1], 1.0f);
    EXPECT_EQ(stars.points[1].x, scaledRandom(draws[0], -2, 4));
    EXPECT_EQ(stars.points[1].y, scaledRandom(draws[1], -2, 4));
    EXPECT_FLOAT_EQ(stars.peak[1], scaledRandom(draws[2], 0.4f, 0.6f));

    stars.draw(1.0f);  // fading from exactly 1
    EXPECT_FLOAT_EQ(stars.brightness[0], 0.9f);
    EXPECT_FLOAT_EQ(stars.brightness[1], 0.1f);
}

TEST_F(AsteroidsTest, FrameTimeComesFromTheClockWithinItsLimits)
{
    auto host = start();
    auto& model = host->modelAs<Asteroids>();
    // The advances add up, so the clock reads 0, 250, 250, 210, 5210 and 5226. A clock that stands
    // still or runs back gives 0.00001 seconds, and a long pause gives at most 2.
    const struct {
        long advance;  // milliseconds
        float seconds;
    } frames[] = {{0, 0.00001f}, {250, 0.25f}, {0, 0.00001f}, {-40, 0.00001f}, {5000, 2.0f}, {16, 0.016f}};
    for (const auto& f : frames) {
        now += f.advance;
        host->step(7.0f);  // the canvas's seconds play no part
        EXPECT_FLOAT_EQ(model.frameTime(), f.seconds) << "after " << f.advance;
        // The previous reading follows the clock even when the frame time was limited, so time cut
        // off a long frame is not made up in the next one.
        EXPECT_EQ(model.previousClock(), now);
    }
}

TEST_F(AsteroidsTest, LongFramesAreSimulatedInSlicesOfATenthWhileStarsTakeTheWholeStep)
{
    // The last slice takes the remainder: 250 ms is 0.1, 0.1 and 0.05. 5000 ms is first limited to
    // 2 seconds, which makes 20 slices.
    const struct {
        long advance;
        std::vector<float> slices;
    } cases[] = {{250, {0.1f, 0.1f, 0.05f}}, {5000, std::vector<float>(20, 0.1f)}, {80, {0.08f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advance);
        now = 0;
        auto host = start();
        auto& model = host->modelAs<Asteroids>();
        host->step(0.0f);  // the first frame gives each asteroid its speed
        const Asteroid& a = asteroidAt(model, 0);
        ASSERT_TRUE(a.initialised);
        // Both copies are taken after the first frame, once the asteroid has its speed, so all
        // three start from the same state.
        auto sliced = replica(a);
        auto whole = replica(a);
        const TwinkleStars& stars = *model.stars();
        const float before = stars.brightness[3], sign = stars.direction[3];

        now += c.advance;
        host->step(0.0f);
        float total = 0.0f;
        for (float slice : c.slices) {
            sliced->update(slice);
            total += slice;
        }
        expectNearPlace(a.position, sliced->position);
        expectNearPlace(a.velocity, sliced->velocity);
        EXPECT_NEAR(a.angleX, sliced->angleX, 1e-3);
        // One long step must end elsewhere, by more than ten times the tolerance used above;
        // otherwise the comparison could not tell slicing from a single step.
        if (c.slices.size() > 1) {
            whole->update(total);
            EXPECT_GT((a.position - whole->position).length(), 1e-5);
        }
        const float expected = before + 0.1f * model.frameTime() * sign;
        // At 0 or 1 the star would be held or placed anew and the plain sum would not apply.
        if (expected > 0.0f && expected < 1.0f) {
            EXPECT_FLOAT_EQ(stars.brightness[3], expected);
        }
    }
}

// One unit counts as 1000 in the gravity formula, so 0.8 becomes 800, and the factor 0.001 brings
// the result back to units. The pull is zero in the cases below half a unit and doubled in the one
// beyond a whole unit.
TEST(AsteroidTest, GravityPullsInsideOneUnitDoublesBeyondAndVanishesNearTheCentre)
{
    const float gm = Asteroid::gravitationalConstant * Asteroid::centralMass;
    const struct {
        float distance;  // units
        float thrust;
    } cases[] = {{0.3f, 0.0f},
                 {0.499f, 0.0f},
                 {0.51f, gm / (510.0f * 510.0f) * 0.001f},
                 {0.8f, gm / (800.0f * 800.0f) * 0.001f},
                 {1.0f, gm / (1000.0f * 1000.0f) * 0.001f},
                 {1.2f, 2.0f * gm / (1200.0f * 1200.0f) * 0.001f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Asteroid a(0);
        // Skips the first move's choice of speed. A move of zero seconds then works out the pull
        // without changing the distance under test.
        a.initialised = true;
        a.position = Vector4(0.0f, c.distance, 0.0f);
        a.move(0.0f);
        EXPECT_FLOAT_EQ(a.thrust, c.thrust);
        expectSamePlace(a.heading, Vector4(0, -1, 0));  // towards the centre
    }
}

TEST(AsteroidTest, FirstMoveGivesTheSpeedOfAnOrbitReachingOneUnit)
{
    Asteroid a(0);
    a.position = Vector4(0.6f, 0.0f, 0.0f);
    a.heading = Vector4(0.0f, 0.0f, 1.0f);
    a.move(0.0f);
    // Energy and angular momentum are conserved between the nearest point at 600 and the farthest
    // at 1000, which fixes the speed at the nearest: about 166.75, or 0.167 units a second.
    const double gm = 6.673e-11 * 2e17, r = 600.0, R = 1000.0;
    const double expected = std::sqrt(2.0 * gm * (1.0 / r - 1.0 / R) / (1.0 - r * r / (R * R)));
    EXPECT_NEAR(a.orbitalSpeed, expected, expected * 1e-5);
    EXPECT_TRUE(a.initialised);
    EXPECT_FLOAT_EQ(a.velocity.z, a.orbitalSpeed * 0.001f);
    EXPECT_EQ(a.velocity.x, 0.0f);

    const float speed = a.orbitalSpeed;
    a.heading = Vector4(1.0f, 0.0f, 0.0f);
    a.move(0.0f);  // only once
    EXPECT_EQ(a.orbitalSpeed, speed);
}

TEST(AsteroidTest, AnAsteroidAtTheVeryCentreCoastsWithoutNonFiniteValues)
{
    Asteroid a(0);
    // At distance zero there is no direction to the centre, and the 1/r of the orbit formula has
    // no finite value. The second move also starts with no velocity to take a direction from.
    a.position = Vector4(0.0f, 0.0f, 0.0f);
    a.move(0.1f);
    a.setVelocity(0.0f, 0.0f, 0.0f);
    a.move(0.1f);
    EXPECT_EQ(a.thrust, 0.0f);
    EXPECT_TRUE(std::isfinite(a.orbitalSpeed));
    EXPECT_TRUE(std::isfinite(a.position.x) && std::isfinite(a.position.y) && std::isfinite(a.position.z));
}

TEST_F(AsteroidsTest, TheFrameShowsLitRocksAndStarsAndMoves)
{
    for (int quality : {0, 3}) {
        SCOPED_TRACE(quality);
        storeSetting(manager, "Quality", quality);
        now = 0;
        auto host = start();
        host->step(0.0f);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        const auto first = host->frame();
        // The stars' red never exceeds their blue; the lit rock is reddish brown.
        std::size_t rock = 0, lit = 0;
        // Four bytes a pixel, red first and blue third.
        for (std::size_t i = 0; i < first.size(); i += 4) {
            if (first[i] > first[i + 2]) ++rock;
            if (first[i] + first[i + 1] + first[i + 2] > 0) ++lit;
        }
        EXPECT_GT(rock, 10u);
        // More than half of the picture has to stay black, so a lit background would fail here.
        EXPECT_LT(lit, static_cast<std::size_t>(host->width() * host->height() / 2));
        now += 500;
        host->step(0.0f);
        EXPECT_GT(countChangedPixels(first, host->frame()), 0u);
    }
}
