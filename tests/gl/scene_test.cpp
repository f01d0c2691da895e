/*
 * Exercises the scene graph: which members a list updates, draws and drops, how drawing uses
 * display lists and passes the viewer down to children, and how movers turn thrust and turn rates
 * into motion. A recording scene object stands in for real shapes and counts the calls it gets. It
 * forwards drawing to the base class only on request, so the list tests run without a GL context,
 * while the drawing tests hold one in their fixture. Objects added by raw pointer belong to the
 * list or parent from then on, and the tests read them only while it keeps them.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gl/scene.hpp"
#include "tests/support/gl_context.hpp"

namespace {

// Records what the list and the drawing code do with it.
class Probe : public SceneObject {
public:
    void drawGeometry(float t) override { geometryTimes.push_back(t); }
    // Counts the call and keeps the viewer as it was passed in before any forwarding, so culling
    // can be judged without drawing.
    void drawFrom(float t, const Vector4& p, const Vector4& d) override
    {
        ++drawnFrom;
        seenPosition = p;
        seenDirection = d;
        if (drawForReal) SceneObject::drawFrom(t, p, d);
    }
    void draw(float t) override
    {
        ++drawn;
        if (drawForReal) SceneObject::draw(t);
    }
    void update(float seconds) override
    {
        ++updated;
        // The mark is set in the middle of the list's own pass, which tests that the list copes
        // with a member retiring while it is being walked.
        if (retireOnUpdate) dead = Membership::retired;
        // The base class is always called, because it carries the update on to the children.
        SceneObject::update(seconds);
    }

    bool drawForReal = false;
    bool retireOnUpdate = false;
    int drawn = 0;
    int drawnFrom = 0;
    int updated = 0;
    std::vector<float> geometryTimes;
    Vector4 seenPosition;
    Vector4 seenDirection;
};

// The caller must hand the result to a list or a parent, which then owns it. Being positioned
// makes the probe subject to culling.
Probe* positionedProbe(float x, float y, float z, float radius)
{
    Probe* probe = new Probe;
    probe->positioned = true;
    probe->position = Vector4(x, y, z);
    probe->radius = radius;
    return probe;
}

// Culling

struct CullCase {
    const char* name;
    Vector4 viewer;
    Vector4 direction;
    Vector4 offset;  // of the member from the viewer
    float radius;
    bool positioned;
    bool drawn;
};

void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }

// Used for both x and -z, it gives a distance of sqrt(2 + 2) = 2.
constexpr float r45 = 1.41421356f;  // 2 x sin 45 degrees: a member 2 away, 45 degrees to the right

class CullTest : public testing::TestWithParam<CullCase> {};

TEST_P(CullTest, DrawVisibleDrawsOnlyWhatTheViewerCanSee)
{
    const CullCase& c = GetParam();
    SceneObjectList list;
    // The member is placed relative to the viewer, so the same geometry can be repeated with the
    // viewer away from the origin.
    const Vector4 at = c.viewer + c.offset;
    Probe* member = positionedProbe(at.x, at.y, at.z, c.radius);
    // Overrides what the helper set: an unpositioned member has no place to judge and is drawn
    // wherever its numbers put it.
    member->positioned = c.positioned;
    list.add(member);

    list.drawVisible(0.5f, c.viewer, c.direction);

    EXPECT_EQ(member->drawnFrom, c.drawn ? 1 : 0);
    if (c.drawn) {
        EXPECT_EQ(member->seenPosition.x, c.viewer.x);
        EXPECT_EQ(member->seenDirection.z, c.direction.z);
    }
}

// The second vector has no length and so gives no viewing cone; then a member is drawn only if the
// viewer is inside its sphere.
const Vector4 ahead(0.0f, 0.0f, -1.0f);
const Vector4 nowhere(0.0f, 0.0f, 0.0f);

// The far limit is 5000 plus the radius, so with radius 1 a distance of 5001 is still drawn.
// Sideways the limit is 30 degrees. A sphere of radius 1 at distance 2 spans 30 degrees to either
// side of its centre, so at 45 degrees it reaches in to 15 and is drawn; at distance 10 it spans
// about 6, reaches only 39 and is not. The cases with a distant viewer fail if anything is
// measured from the origin.
INSTANTIATE_TEST_SUITE_P(
    Cases, CullTest,
    testing::Values(CullCase{"FarBeyondItsRadius", {}, ahead, {0, 0, -5001.001f}, 1.0f, true, false},
                    CullCase{"ExactlyAtTheFarLimit", {}, ahead, {0, 0, -5001.0f}, 1.0f, true, true},
                    CullCase{"ViewerInsideTheSphereBehind", {}, ahead, {0, 0, 2.0f}, 3.0f, true, true},
                    CullCase{"BehindTheViewer", {}, ahead, {0, 0, 5.0f}, 1.0f, true, false},
                    CullCase{"CentreWithin30Degrees", {}, ahead, {0.4f, 0, -1.0f}, 0.001f, true, true},
                    CullCase{"SmallAt45Degrees", {}, ahead, {r45, 0, -r45}, 0.1f, true, false},
                    CullCase{"LargeAt45DegreesNearPointInCone", {}, ahead, {r45, 0, -r45}, 1.0f, true, true},
                    CullCase{"LargeAt45DegreesFarAway", {}, ahead, {7.0710678f, 0, -7.0710678f}, 1.0f, true, false},
                    CullCase{
                        "LargeAt45DegreesViewerAwayFromOrigin", {-100, 0, 0}, ahead, {r45, 0, -r45}, 1.0f, true, true},
                    CullCase{"LargeAt45DegreesViewerAwayFromOriginFar",
                             {-100, 20, 30},
                             ahead,
                             {7.0710678f, 0, -7.0710678f},
                             1.0f,
                             true,
                             false},
                    CullCase{"UnpositionedFarBehind", {}, ahead, {0, 0, 9000.0f}, 0.001f, false, true},
                    CullCase{"NoDirectionViewerInside", {}, nowhere, {0, 0, -0.5f}, 1.0f, true, true},
                    CullCase{"NoDirectionViewerOutside", {}, nowhere, {0, 0, -2.0f}, 1.0f, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Parking and removal

TEST(SceneObjectListTest, ParkedMemberStaysUnupdatedAndUndrawnUntilMadeLive)
{
    SceneObjectList list;
    Probe* parked = positionedProbe(0, 0, -2, 1.0f);
    Probe* live = positionedProbe(0, 0, -3, 1.0f);
    list.add(parked);
    list.add(live);
    // Parking happens after the member was added: it changes what the list does with it, not
    // whether it is in the list.
    parked->dead = RootDrawable::Membership::parked;
    parked->angleX = 12.5f;

    for (int i = 0; i < 3; ++i) {
        list.updateAll(0.1f);
        list.drawAll();
        list.drawVisible(1.0f, Vector4(), ahead);
    }
    EXPECT_EQ(list.numberOfElements(), 2u);
    // Counts can't be negative, so a sum of 0 means that each of the three is 0.
    EXPECT_EQ(parked->updated + parked->drawn + parked->drawnFrom, 0);
    EXPECT_EQ(live->updated, 3);
    EXPECT_EQ(live->drawn, 3);
    EXPECT_EQ(live->drawnFrom, 3);

    // Making it live again needs no second add, and the angle set while it was parked is still
    // there afterwards.
    parked->dead = RootDrawable::Membership::live;
    list.updateAll(0.1f);
    list.drawAll();
    EXPECT_EQ(parked->updated, 1);
    EXPECT_EQ(parked->drawn, 1);
    EXPECT_EQ(parked->angleX, 12.5f);
}

TEST(SceneObjectListTest, RetiredMemberLeavesAtTheEndOfTheNextUpdate)
{
    SceneObjectList list;
    // Two members are also held by the test and one by the list alone, so the end of the test can
    // tell being removed from being deleted.
    auto kept = std::make_shared<Probe>();
    Probe* first = new Probe;
    auto last = std::make_shared<Probe>();
    list.add(first);
    list.add(kept);
    list.add(last);
    // A weak pointer watches the first member without keeping it alive; its raw pointer can't be
    // used once the list lets go.
    std::weak_ptr<SceneObject> firstWatch = *list.begin();

    first->dead = RootDrawable::Membership::retired;
    kept->dead = RootDrawable::Membership::retired;
    list.drawAll();
    list.drawVisible(1.0f, Vector4(), ahead);
    // Drawing skips retired members but doesn't remove them; only an update pass shortens the
    // list.
    EXPECT_EQ(list.numberOfElements(), 3u);

    last->retireOnUpdate = true;  // retires itself during the pass
    // Members retired before the pass and the one that retires during it all leave at its end.
    // Removing one at once, while the list is walked, would endanger the rest of the walk.
    list.updateAll(0.1f);
    EXPECT_EQ(list.numberOfElements(), 0u);
    EXPECT_EQ(last->updated, 1) << "updated before it retired";
    EXPECT_TRUE(firstWatch.expired()) << "the list held the only pointer";
    EXPECT_EQ(kept.use_count(), 1) << "held elsewhere, so still alive";
}

TEST(SceneObjectListTest, KeepsOrderAndUpdatesChildrenThroughTheirParent)
{
    SceneObjectList list;
    Probe* parent = new Probe;
    Probe* child = new Probe;
    parent->addChild(child);
    list.add(parent);
    list.add(new Probe);
    EXPECT_EQ(list.begin()->get(), parent);
    // Asking twice must give the same list, or a child added through one call would be missing
    // from the next.
    EXPECT_EQ(&parent->children(), &parent->children());
    EXPECT_EQ(parent->children().numberOfElements(), 1u);

    list.updateAll(0.25f);
    // Exactly 1: the child isn't in the outer list, so its update can come only through the
    // parent, and just once.
    EXPECT_EQ(child->updated, 1);
    EXPECT_FALSE(Probe().hasChildren());
}

// Drawing with a context

class DrawTest : public testing::Test {
protected:
    // Made before the test body and destroyed after it, so probes local to a test can still delete
    // their display lists.
    HeadlessGLContext context;
};

TEST_F(DrawTest, FirstDrawRecordsTheListWithTimeOneAndLaterDrawsReplayIt)
{
    GLuint list = 0;
    {
        Probe probe;
        probe.drawForReal = true;
        probe.draw(0.25f);
        probe.draw(0.75f);
        // Geometry is drawn once, while recording, and with time 1 instead of the 0.25 passed in:
        // a replayed list can't follow a changing time.
        EXPECT_EQ(probe.geometryTimes, std::vector<float>{1.0f});
        list = probe.listId;
        ASSERT_NE(list, 0u);
        EXPECT_TRUE(glIsList(list));
    }
    EXPECT_FALSE(glIsList(list)) << "the destructor deletes its list";

    Probe direct;
    direct.drawForReal = true;
    // Without a list the geometry is drawn at each call with the time given, and no list id is
    // ever taken.
    direct.useList = false;
    direct.draw(0.25f);
    direct.draw(0.75f);
    EXPECT_EQ(direct.geometryTimes, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(direct.listId, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawTest, ChildrenSeeTheViewerInTheirParentsFrame)
{
    Probe parent;
    parent.drawForReal = true;
    parent.positioned = true;
    parent.position = Vector4(0, 0, -10);
    parent.rotateY = true;
    parent.angleY = 90.0f;
    // Seen from the parent the viewer is at x = -10, and the child at -9 has radius 2. The
    // distance of 1 puts the viewer inside, so the child isn't culled whatever the direction.
    Probe* child = positionedProbe(-9.0f, 0, 0, 2.0f);  // the viewer is inside it
    parent.addChild(child);

    parent.drawFrom(1.0f, Vector4(), ahead);

    ASSERT_EQ(child->drawnFrom, 1);
    // The parent stands at z = -10, so the viewer is at (0, 0, 10) relative to it. Undoing its
    // turn of 90 degrees about y takes z to -x, which gives (-10, 0, 0); in the same way the
    // direction (0, 0, -1) becomes (1, 0, 0).
    EXPECT_NEAR(child->seenPosition.x, -10.0f, 1e-5f);
    EXPECT_NEAR(child->seenPosition.z, 0.0f, 1e-5f);
    EXPECT_NEAR(child->seenDirection.x, 1.0f, 1e-5f);
    EXPECT_NEAR(child->seenDirection.z, 0.0f, 1e-5f);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1) << "every push is popped";
}

// Motion

TEST(MoverTest, ThrustIsAClampedFractionOfTheMaximum)
{
    struct Case {
        float fraction;
        float thrust;
    };
    Mover mover;
    EXPECT_TRUE(mover.positioned);
    // The maximum is 0.00981, so 1.5 is cut to all of it and 0.5 gives half. NAN compares false
    // with everything and still has to end up as 0, or it would spread into speed and position.
    for (const Case& c : {Case{1.5f, 0.00981f}, Case{-1.0f, 0.0f}, Case{0.5f, 0.004905f}, Case{NAN, 0.0f}}) {
        mover.setThrust(c.fraction);
        EXPECT_FLOAT_EQ(mover.thrust, c.thrust) << c.fraction;
    }
}

TEST(MoverTest, VelocitySpeedAndHeadingAreKeptTogether)
{
    Mover mover;
    mover.setVelocity(3.0f, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ(mover.speed, 5.0f);
    // The heading is used as it is given: its length of 2 times the speed of 1.5 makes a velocity
    // of 3. Callers who want the speed to be the true one must pass a unit vector.
    mover.setHeading(0.0f, 2.0f, 0.0f);  // not normalised
    mover.setSpeed(1.5f);
    EXPECT_FLOAT_EQ(mover.velocity.y, 3.0f);
    EXPECT_FLOAT_EQ(mover.velocity.x, 0.0f);
}

TEST(MoverTest, DragLawSettlesAtMaximumSpeedUnderFullThrustAndDecaysWithout)
{
    Mover mover;
    mover.setThrust(1.0f);
    mover.update(0.05f);
    EXPECT_LT(mover.speed, mover.maximumSpeed * 0.1f);
    float previous = 0.0f;
    // 2000 steps of 0.05 are 100 seconds, long enough for the speed to settle at its maximum of
    // 1/30.
    for (int i = 0; i < 2000; ++i) {
        mover.update(0.05f);
        // From below, up to the rounding of the settled value.
        ASSERT_GE(mover.speed, previous - 1e-9f);
        ASSERT_LE(mover.speed, mover.maximumSpeed * (1.0f + 1e-5f));
        previous = mover.speed;
    }
    EXPECT_NEAR(mover.speed, 1.0f / 30.0f, 1e-5f);
    // Under the drag law velocity holds the distance of one step, speed times 0.05, and not a rate
    // per second. The default heading is along -z, hence the sign.
    EXPECT_NEAR(mover.velocity.z, -mover.speed * 0.05f, 1e-7f) << "velocity is the step's displacement";
    EXPECT_LT(mover.position.z, -1.0f);

    mover.setThrust(0.0f);
    for (int i = 0; i < 2000; ++i) {
        mover.update(0.05f);
        ASSERT_LE(mover.speed, previous);
        previous = mover.speed;
    }
    EXPECT_NEAR(mover.speed, 0.0f, 1e-5f);
}

TEST(MoverTest, ThrustAlongHeadingAcceleratesWithoutDrag)
{
    Mover drop;
    drop.thrustAlongHeading = true;
    drop.maximumThrust = 2.0f;
    drop.setThrust(1.0f);
    drop.setHeading(0.0f, -1.0f, 0.0f);
    drop.update(0.5f);
    drop.update(0.5f);
    // Each half second adds 2 x 0.5 = 1 to the downward speed. Velocity is updated before
    // position, so the steps are 1 x 0.5 and 2 x 0.5, together 1.5. In this mode velocity is a
    // rate per second.
    EXPECT_FLOAT_EQ(drop.velocity.y, -2.0f);
    EXPECT_FLOAT_EQ(drop.position.y, -0.5f - 1.0f);
}

// Steering

// The drawing rotation (y, then x, then z) of the mover's angles undone.
Matrix4 undoDrawing(const SteerableMover& m)
{
    // Degrees to radians, pi / 180: movers keep angles in degrees, as glRotatef takes them, while
    // the matrix functions want radians.
    const float k = 0.017453292519943295f;
    return Matrix4::rotationZXY(m.angleX * k, m.angleY * k, m.angleZ * k);
}

TEST(SteerableMoverTest, SteeringGivesAnglesThatReproduceTheOrientation)
{
    SteerableMover mover;
    mover.turnRate = 37.0f;
    mover.pitchRate = -23.0f;
    // A step turns by 37 x 0.2 = 7.4 degrees, so 50 steps make 370 and the angles are tested past
    // a full turn.
    for (int i = 0; i < 50; ++i) {
        mover.update(0.2f);
        SCOPED_TRACE(i);
        // If the angles match the orientation, undoing them brings the heading back to -z and the
        // up vector to +y. The heading alone would leave a wrong roll unnoticed.
        const Vector4 forward = Matrix4::transform(undoDrawing(mover), mover.heading);
        const Vector4 up =
            Matrix4::transform(undoDrawing(mover), Matrix4::transform(mover.orientation, Vector4(0, 1, 0)));
        // Steering builds on the previous orientation step after step, so rounding could stretch
        // the heading; its length must stay 1.
        ASSERT_NEAR(mover.heading.length(), 1.0f, 1e-4f);
        ASSERT_NEAR(forward.z, -1.0f, 1e-4f);
        ASSERT_NEAR(up.y, 1.0f, 1e-4f);
    }
}

TEST(SteerableMoverTest, PitchAloneRaisesTheHeading)
{
    SteerableMover mover;
    mover.pitchRate = 30.0f;
    // One second at 30 degrees a second: y becomes sin 30 = 0.5 and z becomes -cos 30 = -0.866.
    mover.steer(1.0f);
    EXPECT_NEAR(mover.angleX, 30.0f, 1e-4f);
    EXPECT_NEAR(mover.heading.y, 0.5f, 1e-5f);
    EXPECT_NEAR(mover.heading.z, -0.8660254f, 1e-5f);
}

TEST(SteerableMoverTest, AngleSteeringTurnsWithinOneTurnAndKeepsTheHeading)
{
    SteerableMover mover;
    // Steers by adding to the angles instead of multiplying matrices. A positive turn rate lowers
    // angleY and banks angleZ by the same amount.
    mover.steerByMatrix = false;
    mover.turnRate = 100.0f;
    mover.pitchRate = 50.0f;
    for (int i = 0; i < 10; ++i) mover.move(1.0f);
    // Ten steps of 100 make -1000, and -1000 + 720 = -280: whole turns are dropped and the sign is
    // kept.
    EXPECT_NEAR(mover.angleY, -280.0f, 1e-3f);  // -1000 within one turn
    EXPECT_NEAR(mover.angleZ, -280.0f, 1e-3f);
    EXPECT_NEAR(mover.angleX, 140.0f, 1e-3f);  // 500 within one turn
    // This way of steering changes only the drawing angles, so the mover still travels along -z.
    EXPECT_EQ(mover.heading.z, -1.0f);
}

}  // namespace
