// Droplets on a headless context: its settings, the pools made at initialize, the aim of an arc,
// the flight and splash of a drop, the end of a pattern, the firework over the centre, every
// pattern over a long run, and the picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "models/droplets.hpp"
#include "tests/support/model_host.hpp"

namespace {

constexpr std::array<std::uint8_t, 3> black{0, 0, 0};
constexpr int splashCount = Drop::splashCount;

// The first seed whose first draw, the one initialize chooses the pattern with, gives pattern.
std::uint32_t seedForPattern(int pattern)
{
    // The pattern must lie from 0 to patternCount - 1. The loop has no other end, so a value
    // outside that range would keep it searching without a match.
    for (std::uint32_t seed = 1;; ++seed)
        if (randomSequence(seed, 1)[0] % Droplets::patternCount == pattern) return seed;
}

// The fixture fixes no seed, since the first draw decides the pattern and a test therefore picks
// its seed by the pattern it wants.
class DropletsTest : public ModelTest<DropletsMgr> {
protected:
    ModelHost::Options optionsFor(int pattern) { return {128, 96, seedForPattern(pattern)}; }
};

// Drops stay in their pool when they land and just change their membership, so the count goes
// through the whole pool. Each comparison adds 1 or 0.
int liveDrops(const Droplets& droplets)
{
    int live = 0;
    for (int i = 0; i < Droplets::dropCount; ++i) live += droplets.drop(i)->dead == RootDrawable::Membership::live;
    return live;
}

int liveSplashes(const Droplets& droplets)
{
    int live = 0;
    for (int i = 0; i < splashCount; ++i) live += droplets.splash(i)->dead == RootDrawable::Membership::live;
    return live;
}

// The height is left out: this is the distance from the vertical axis through the centre.
float horizontalDistance(const Vector4& p) { return std::hypot(p.x, p.z); }

// Updates in slices of 0.1 second until drop i parks; its last position.
Vector4 flyUntilLanded(Droplets& droplets, int i)
{
    // The limit of 100 slices, ten seconds, keeps a drop that does not land from hanging the test.
    // A drop that is already parked returns its old position at once, so it must be launched
    // first.
    for (int slice = 0; slice < 100 && droplets.drop(i)->dead != RootDrawable::Membership::parked; ++slice)
        droplets.update(0.1f);
    return droplets.drop(i)->position;
}

}  // namespace

TEST_F(DropletsTest, SettingsAreOnlyTheBuiltInOnesAtDoubleScale)
{
    expectSettingsList(manager, "Droplets", {"Droplets", {}, 2, 0});
}

TEST(DropletsAim, TheSteepArcLandsAtTheDistance)
{
    const struct {
        float speed, distance, up, out;
    } cases[] = {{3.0f, 2.0f, 0.9736f, 0.2282f}, {1.75f, 1.0f, 0.9374f, 0.3483f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        // The second argument is the downward acceleration, the same 2 that the flight time below
        // divides by. Of the two arcs that reach a distance, the steep one has up greater than
        // out.
        const Droplets::Aim aim = Droplets::ballisticAim(c.speed, 2.0f, c.distance);
        EXPECT_NEAR(aim.up, c.up, 5e-5);
        EXPECT_NEAR(aim.out, c.out, 5e-5);
        EXPECT_NEAR(aim.up * aim.up + aim.out * aim.out, 1.0f, 1e-5);
        // Flight time times horizontal speed.
        const float flight = 2.0f * c.speed * aim.up / 2.0f;
        // For the first case the flight lasts 2 * 3 * 0.9736 / 2 = 2.92 seconds, and at a
        // horizontal speed of 3 * 0.2282 = 0.685 that covers 2.0.
        EXPECT_NEAR(flight * c.speed * aim.out, c.distance, 1e-4);
    }
}

TEST_F(DropletsTest, InitializeChoosesAPatternAndParksEveryDropAndDroplet)
{
    const auto options = optionsFor(3);
    ModelHost host(manager, options);
    const auto& droplets = host.modelAs<Droplets>();
    EXPECT_EQ(droplets.pattern(), 3);
    EXPECT_EQ(droplets.step(), 0);
    EXPECT_EQ(droplets.timer(), 0.0f);
    EXPECT_EQ(droplets.leadDrop(), nullptr);

    // The pool, the grid, the drops, the droplets: in that order, one list.
    ASSERT_EQ(droplets.objects().numberOfElements(), 2u + Droplets::dropCount + splashCount);
    auto it = droplets.objects().begin();
    EXPECT_NE(dynamic_cast<Pool*>(it++->get()), nullptr);
    const auto* grid = dynamic_cast<FloorGrid*>(it++->get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->divisions, 8);
    EXPECT_EQ(grid->a.x, -7.5f);
    EXPECT_EQ(grid->c.z, -7.5f);
    for (int i = 0; i < Droplets::dropCount; ++i, ++it) {
        // The accessors return the very objects in the list, not copies. Their place matters too:
        // drops come before droplets, so a droplet released by a landing still moves in that same
        // pass.
        EXPECT_EQ(it->get(), droplets.drop(i));
        EXPECT_EQ(droplets.drop(i)->dead, RootDrawable::Membership::parked);
        EXPECT_EQ(droplets.drop(i)->maximumThrust, 2.0f);
        EXPECT_TRUE(droplets.drop(i)->thrustAlongHeading);
    }
    for (int i = 0; i < splashCount; ++i, ++it) {
        EXPECT_EQ(it->get(), droplets.splash(i));
        EXPECT_EQ(droplets.splash(i)->dead, RootDrawable::Membership::parked);
    }
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // Starting from 0 means that a query that writes nothing cannot pass as 15.
    GLfloat end = 0.0f;
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(end, 15.0f);
}

TEST_F(DropletsTest, TheRingOutwardsLaunchesAfterHalfASecondAndSplashesOnTheRing)
{
    const auto options = optionsFor(0);
    ModelHost host(manager, options);
    auto& droplets = host.modelAs<Droplets>();
    droplets.update(0.35f);  // four slices, the last 0.05: not yet past the threshold
    EXPECT_EQ(droplets.step(), 0);
    EXPECT_NEAR(droplets.timer(), 0.35f, 1e-6);
    EXPECT_EQ(liveDrops(droplets), 0);

    droplets.update(0.2f);  // past 0.5 in the second slice
    // The slices take the timer from 0.35 to 0.45 and 0.55. The event takes 0.5 off it instead of
    // clearing it, which leaves 0.05.
    EXPECT_EQ(droplets.step(), 1);
    EXPECT_NEAR(droplets.timer(), 0.05f, 1e-6);
    const Drop& first = *droplets.drop(0);
    EXPECT_EQ(first.dead, RootDrawable::Membership::live);
    // The drop is still at its start and has its full launch velocity, because the launch comes
    // after the drops have moved in that slice.
    EXPECT_EQ(first.position.x, 0.0f);
    EXPECT_EQ(first.position.y, 0.0f);
    const Droplets::Aim aim = Droplets::ballisticAim(3.0f, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(first.velocity.x, aim.out * 3.0f);
    EXPECT_FLOAT_EQ(first.velocity.y, aim.up * 3.0f);
    EXPECT_FLOAT_EQ(first.velocity.z, 0.0f);
    // With a thrust of 2 along the heading, pointing down makes the thrust act as gravity. It
    // matches the 2 given to ballisticAim, without which the drop would miss the ring.
    EXPECT_EQ(first.heading.y, -1.0f);

    // Until the landing only the pattern's one draw was taken: the six droplets take the next.
    const Vector4 landing = flyUntilLanded(droplets, 0);
    // The flight is made of slices in which the drop moves about 0.07 sideways, so it can stop
    // somewhat off the exact distance.
    EXPECT_NEAR(horizontalDistance(landing), 2.0f, 0.15f);
    const auto draws = randomSequence(options.seed, 1 + 3 * 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Splash& splash = *droplets.splash(i);
        ASSERT_EQ(splash.dead, RootDrawable::Membership::live);
        // Each droplet draws z first, then y, then x: droplet 0 uses draws 1, 2 and 3 in that
        // order, and draw 0 was the pattern's.
        Vector4 v(scaledRandom(draws[3 + 3 * i], -1.5f, 3), scaledRandom(draws[2 + 3 * i], 0, 1.5f),
                  scaledRandom(draws[1 + 3 * i], -1.5f, 3));
        v.normalize();
        // Moved in the same pass as the landing: the droplets follow the drops in the list.
        v += Vector4(0.0f, -1.0f, 0.0f) * (2.0f * 0.1f);
        EXPECT_EQ(splash.velocity.x, v.x);
        EXPECT_EQ(splash.velocity.y, v.y);
        EXPECT_EQ(splash.velocity.z, v.z);
        // Velocity is updated before position, so the droplet moves by the velocity that already
        // includes the 0.2 of gravity.
        EXPECT_FLOAT_EQ(splash.position.x, landing.x + v.x * 0.1f);
        // The droplets start from height 0, not from the height at which the drop stopped.
        EXPECT_FLOAT_EQ(splash.position.y, v.y * 0.1f);
        EXPECT_FLOAT_EQ(splash.position.z, landing.z + v.z * 0.1f);
    }
    // One landing takes six droplets from the pool, so the seventh is still waiting.
    EXPECT_EQ(droplets.splash(6)->dead, RootDrawable::Membership::parked);
}

TEST_F(DropletsTest, TheRingInwardsLandsAtTheCentre)
{
    ModelHost host(manager, optionsFor(1));
    auto& droplets = host.modelAs<Droplets>();
    // The launch falls in the last slice of this update, so the drop has not moved and still
    // stands on the ring of radius 2.
    droplets.update(0.6f);
    EXPECT_NEAR(horizontalDistance(droplets.drop(0)->position), 2.0f, 1e-5);
    EXPECT_LT(horizontalDistance(flyUntilLanded(droplets, 0)), 0.15f);
}

TEST_F(DropletsTest, APatternEndsAfterItsLastEventWithAPauseAndARandomSuccessor)
{
    const auto options = optionsFor(0);
    ModelHost host(manager, options);
    auto& droplets = host.modelAs<Droplets>();
    int landings = 0;
    for (int slice = 0; slice < 200; ++slice) {
        // The states before the update are kept so that a change from live to parked can be
        // counted as a landing.
        std::vector<bool> live(Droplets::dropCount);
        for (int i = 0; i < Droplets::dropCount; ++i)
            live[i] = droplets.drop(i)->dead == RootDrawable::Membership::live;
        const int stepBefore = droplets.step();
        droplets.update(0.1f);
        for (int i = 0; i < Droplets::dropCount; ++i)
            landings += live[i] && droplets.drop(i)->dead == RootDrawable::Membership::parked;
        // Leaving step 11 marks the end of this pattern. Landings in this same slice are already
        // counted, since their droplets take their draws before the next pattern is chosen.
        if (stepBefore == 11 && droplets.step() != 11) {
            // Three draws per droplet, six droplets per landing, then the next pattern.
            const auto draws = randomSequence(options.seed, 2 + 18 * landings);
            EXPECT_EQ(droplets.step(), 0);
            // A negative timer makes the pause: it has to climb back through three seconds before
            // the next pattern's own waiting time begins to count.
            EXPECT_EQ(droplets.timer(), -3.0f);
            EXPECT_EQ(droplets.pattern(), draws.back() % Droplets::patternCount);
            // Without a landing the count of draws would not have put the droplets' share to the
            // test.
            EXPECT_GT(landings, 0);
            return;
        }
        EXPECT_EQ(droplets.pattern(), 0);
    }
    FAIL() << "the pattern did not end";
}

TEST_F(DropletsTest, TheCrossingJetsSetOffAFireworkOverTheCentre)
{
    const auto options = optionsFor(5);
    ModelHost host(manager, options);
    auto& droplets = host.modelAs<Droplets>();
    droplets.update(0.3f);
    ASSERT_EQ(liveDrops(droplets), 5);
    const Drop* lead = droplets.leadDrop();
    EXPECT_EQ(lead, droplets.drop(4));  // the last of the burst
    // The model clears its lead drop when the firework goes off, which ends the loop. The pointer
    // taken above stays usable because the list still holds the drop.
    for (int slice = 0; slice < 30 && droplets.leadDrop(); ++slice) droplets.update(0.1f);
    ASSERT_EQ(droplets.leadDrop(), nullptr);
    EXPECT_LT(horizontalDistance(lead->position), 0.1f);
    EXPECT_EQ(lead->dead, RootDrawable::Membership::live);  // flies on

    // The twelve sparks take the draws right after the pattern's, which holds as long as no drop
    // has landed and splashed before.
    const auto draws = randomSequence(options.seed, 1 + 3 * 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const Splash& spark = *droplets.splash(i);
        ASSERT_EQ(spark.dead, RootDrawable::Membership::live);
        // The sparks start on the axis itself, at the lead drop's height but not at its slightly
        // different place. They have not moved yet, unlike the droplets of a landing.
        EXPECT_EQ(spark.position.x, 0.0f);
        EXPECT_EQ(spark.position.y, lead->position.y);
        EXPECT_EQ(spark.position.z, 0.0f);
        Vector4 v(scaledRandom(draws[3 + 3 * i], -1, 2), scaledRandom(draws[2 + 3 * i], -1, 2),
                  scaledRandom(draws[1 + 3 * i], -1, 2));
        v.normalize();
        EXPECT_FLOAT_EQ(spark.velocity.x, v.x * 0.5f);
        EXPECT_FLOAT_EQ(spark.velocity.y, v.y * 0.5f);
        EXPECT_FLOAT_EQ(spark.velocity.z, v.z * 0.5f);
    }
    EXPECT_EQ(liveSplashes(droplets), 12);
}

class DropletsPatternTest : public DropletsTest, public testing::WithParamInterface<int> {};

TEST_P(DropletsPatternTest, RunsItsEventsWithinThePoolsAndKeepsEveryDropFinite)
{
    const int pattern = GetParam();
    ModelHost host(manager, optionsFor(pattern));
    auto& droplets = host.modelAs<Droplets>();
    int maximumStep = 0;
    bool launched = false;
    bool ended = false;
    for (int slice = 0; slice < 400 && !ended; ++slice) {
        const int stepBefore = droplets.step();
        droplets.update(0.1f);
        // Step 0 also lasts through the wait before the first event, so the end is a return to 0
        // from a later step.
        ended = stepBefore > 0 && droplets.step() == 0;
        // The slice that ends a pattern also chooses its successor, which may have another number.
        if (!ended) {
            EXPECT_EQ(droplets.pattern(), pattern);
        }
        maximumStep = std::max(maximumStep, droplets.step());
        launched = launched || liveDrops(droplets) > 0;
        // Parked drops are checked as well, so a bad position cannot hide in the pool until the
        // next launch.
        for (int i = 0; i < Droplets::dropCount; ++i) {
            const Vector4& p = droplets.drop(i)->position;
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "drop " << i;
        }
    }
    EXPECT_TRUE(launched);
    EXPECT_TRUE(ended) << "still in the pattern after 40 seconds";
    EXPECT_GT(maximumStep, 3);
    EXPECT_EQ(droplets.timer(), -3.0f);
    EXPECT_GE(droplets.pattern(), 0);
    EXPECT_LT(droplets.pattern(), Droplets::patternCount);
}

INSTANTIATE_TEST_SUITE_P(Patterns, DropletsPatternTest, testing::Range(0, Droplets::patternCount));

TEST_F(DropletsTest, TheRainBlowsWithOneWindForThePattern)
{
    const auto options = optionsFor(7);
    ModelHost host(manager, options);
    auto& droplets = host.modelAs<Droplets>();
    droplets.update(0.3f);
    // Draw 0 chose the pattern. The wind takes x before z, but the drop's place takes z before x,
    // hence draw 4 for x and draw 3 for z.
    const auto draws = randomSequence(options.seed, 5);
    EXPECT_EQ(droplets.wind().x, scaledRandom(draws[1], -1, 2));
    EXPECT_EQ(droplets.wind().y, 0.0f);
    EXPECT_EQ(droplets.wind().z, scaledRandom(draws[2], -1, 2));
    const Drop& drop = *droplets.drop(0);
    EXPECT_EQ(drop.position.x, scaledRandom(draws[4], -2.5f, 5));
    // The first drop is still at its starting height, so its place and its velocity can be
    // compared exactly.
    EXPECT_EQ(drop.position.y, 3.0f);
    EXPECT_EQ(drop.position.z, scaledRandom(draws[3], -2.5f, 5));
    EXPECT_EQ(drop.velocity.x, droplets.wind().x);
    EXPECT_EQ(drop.velocity.z, droplets.wind().z);
}

TEST_F(DropletsTest, TheGridAndTheDropsShowAndMove)
{
    ModelHost host(manager, optionsFor(4));
    host.step(0.0f);
    // No drop has been launched after a step of no length, so this frame shows the scene without
    // drops and serves as the base for the comparison below.
    const auto grid = host.frame();
    EXPECT_GT(countPixelsNotOfColour(grid, black), static_cast<std::size_t>(host.width() * host.height() / 50));
    host.steps(20, 0.1f);  // the spiral's jets are in the air
    const auto first = host.frame();
    EXPECT_GT(countChangedPixels(grid, first), 0u);
    host.step(0.1f);
    EXPECT_GT(countChangedPixels(first, host.frame()), 0u);
}
