// Quirks and Quarks on a headless context: its settings, the atom that initialize sets up, the
// whirling quarks, the restart after 30 seconds and the picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "models/quirks_quarks.hpp"
#include "tests/support/model_host.hpp"

namespace {

// Follows an atom from its seeded set-up through motion to its restart. Initialize draws the
// colours, angles and rates; updates then turn the angles by rate times frame time and add the
// frame time to a clock. Once the clock is past 30 seconds, the atom is set up anew with further
// draws and the frame is left blank. Angles are compared by the turn between them, since the model
// reduces them to less than 360 degrees.
constexpr std::array<std::uint8_t, 3> black{0, 0, 0};
constexpr std::uint32_t seed = 7;

using AtomTest = ModelTest<AtomMgr, seed>;

// The difference b - a of two angles, in [0, 360).
float turned(float a, float b)
{
    // fmod takes the sign of b - a, so a negative result needs a full turn added: from 90 to 0
    // gives -90, hence 270.
    const float d = std::fmod(b - a, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

}  // namespace

TEST_F(AtomTest, SettingsAddQuarksAtQuarterScaleRepositionedEveryThirtySeconds)
{
    expectSettingsList(
        manager, "Quirks and Quarks",
        {"Atom",
         {{"Quarks", "Quarks", "Quarks:  number quarks spinning around.  The minimum is 2, maximum 12, default is 3.",
           3, 2, 12}},
         4,
         30});
}

TEST_F(AtomTest, HandEditedQuarksAreTakenWithinTheirRange)
{
    // A stored value outside 2 to 12 is moved to the nearer limit. The extremes of the integer
    // type also show that limiting them does not overflow.
    const struct {
        std::int32_t stored;
        int quarks;
    } cases[] = {{INT_MIN, 2}, {-1, 2}, {0, 2}, {1, 2}, {2, 2}, {7, 7}, {12, 12}, {13, 12}, {INT_MAX, 12}};
    for (const auto& c : cases) {
        storeSetting(manager, "Quarks", c.stored);
        std::unique_ptr<GLModel> model(manager.createModel());
        EXPECT_EQ(static_cast<Atom&>(*model).quarkCount(), c.quarks) << "stored " << c.stored;
    }
}

TEST_F(AtomTest, InitializeDrawsColoursOrbitsAndRatesInOrder)
{
    // The largest count gives the checks on ranges and spin sense below the most quarks to work
    // on.
    storeSetting(manager, "Quarks", 12);
    ModelHost host(manager, options);
    const auto& atom = host.modelAs<Atom>();
    EXPECT_EQ(atom.time(), 0.0f);
    EXPECT_EQ(atom.eyeDistance(), 4.25f);

    // Each colour is drawn blue first, then green, then red; then quark 0's spin and tilts.
    const std::vector<int> drawn = randomSequence(seed, 9);
    EXPECT_FLOAT_EQ(atom.nucleusColour().z, scaledRandom(drawn[0], 0, 1));
    EXPECT_FLOAT_EQ(atom.nucleusColour().y, scaledRandom(drawn[1], 0, 1));
    EXPECT_FLOAT_EQ(atom.nucleusColour().x, scaledRandom(drawn[2], 0, 1));
    EXPECT_EQ(atom.nucleusColour().w, 1.0f);
    const Atom::Quark& first = atom.quark(0);
    EXPECT_FLOAT_EQ(first.colour.z, scaledRandom(drawn[3], 0, 1));
    EXPECT_FLOAT_EQ(first.colour.y, scaledRandom(drawn[4], 0, 1));
    EXPECT_FLOAT_EQ(first.colour.x, scaledRandom(drawn[5], 0, 1));
    EXPECT_FLOAT_EQ(first.spin, scaledRandom(drawn[6], 0, 360));
    EXPECT_FLOAT_EQ(first.tiltX, scaledRandom(drawn[7], 0, 360));
    EXPECT_FLOAT_EQ(first.tiltZ, scaledRandom(drawn[8], 0, 360));

    int clockwise = 0;
    for (int i = 0; i < atom.quarkCount(); ++i) {
        SCOPED_TRACE(i);
        const Atom::Quark& q = atom.quark(i);
        for (float c : {q.colour.x, q.colour.y, q.colour.z}) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LE(c, 1.0f);
        }
        for (float angle : {q.spin, q.tiltX, q.tiltZ}) {
            EXPECT_GE(angle, 0.0f);
            EXPECT_LE(angle, 360.0f);
        }
        // The size of the rate is fixed at one and a half turns a second; just its sign varies and
        // gives the sense.
        EXPECT_EQ(std::abs(q.spinRate), 540.0f);
        clockwise += q.spinRate < 0;
        // The tilt rate may have either sign but is at least 5 degrees a second, so no orbit
        // stands still.
        EXPECT_GE(std::abs(q.tiltRate), 5.0f);
        EXPECT_LE(std::abs(q.tiltRate), 15.0f);
        EXPECT_EQ(q.orbitRadius, 2.0f);
    }
    // With twelve quarks and this seed both senses must occur, which a sign stuck one way would
    // fail.
    EXPECT_GT(clockwise, 0);
    EXPECT_LT(clockwise, atom.quarkCount());
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(AtomTest, QuarksMakeOneAndAHalfTurnsPerSecondWhileTheirOrbitsTilt)
{
    ModelHost host(manager, options);
    const auto& atom = host.modelAs<Atom>();
    // A copy, because the step changes the quark in place.
    const Atom::Quark before = atom.quark(0);
    host.step(0.25f);
    const Atom::Quark& after = atom.quark(0);
    // A quarter second at 540 is 135 degrees; backwards it is -135, which turned gives as 225.
    EXPECT_NEAR(turned(before.spin, after.spin), before.spinRate > 0 ? 135.0f : 225.0f, 1e-3);
    // Both tilts move at the one tilt rate. The expected turn is reduced the same way: a rate of
    // -8 gives -2, hence 358.
    EXPECT_NEAR(turned(before.tiltX, after.tiltX), turned(0.0f, 0.25f * before.tiltRate), 1e-3);
    EXPECT_NEAR(turned(before.tiltZ, after.tiltZ), turned(0.0f, 0.25f * before.tiltRate), 1e-3);
    EXPECT_FLOAT_EQ(atom.time(), 0.25f);

    // A long frame leaves every angle reduced to less than a turn.
    host.step(9.9f);
    for (int i = 0; i < atom.quarkCount(); ++i)
        for (float angle : {atom.quark(i).spin, atom.quark(i).tiltX, atom.quark(i).tiltZ})
            EXPECT_LT(std::abs(angle), 360.0f);
}

TEST_F(AtomTest, TheFirstFrameAfterThirtySecondsStartsANewAtom)
{
    ModelHost host(manager, options);
    const auto& atom = host.modelAs<Atom>();
    // Copied so that the old colour is still at hand after the restart overwrites it.
    const Vector4 nucleus = atom.nucleusColour();
    host.steps(3, 10.0f);  // exactly 30: still the same atom
    EXPECT_EQ(atom.time(), 30.0f);
    EXPECT_EQ(atom.nucleusColour().x, nucleus.x);

    // The clock passes 30 for the first time and goes to zero; the extra half second is dropped.
    host.step(0.5f);
    EXPECT_EQ(atom.time(), 0.0f);
    EXPECT_NE(atom.nucleusColour().x, nucleus.x);
    // The restart cleared the frame it ended; the next frame draws the new atom.
    EXPECT_EQ(countPixelsNotOfColour(host.frame(), black), 0u);
    host.step(0.1f);
    EXPECT_GT(countPixelsNotOfColour(host.frame(), black), 0u);
}

TEST_F(AtomTest, TheNucleusSitsInTheMiddleAndTheQuarksMove)
{
    ModelHost host(manager, options);
    host.step(0.1f);
    const auto first = host.frame();
    const int w = host.width(), h = host.height();
    const auto middle = host.pixel(w / 2, h / 2);
    // The nucleus colour is random, so the sum of the channels is tested rather than one of them.
    EXPECT_GT(middle[0] + middle[1] + middle[2], 0);
    expectBlackCorners(host);
    // A tenth of a second moves the quarks 54 degrees along their orbits, enough to change the
    // picture.
    host.step(0.1f);
    EXPECT_GT(countChangedPixels(first, host.frame()), 0u);
}
