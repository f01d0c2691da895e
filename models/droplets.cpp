/*
 * Plays launch patterns with fixed pools of drops and splash droplets. Each frame is cut into
 * slices; a slice moves the scene, advances the timer and lets the current pattern launch drops
 * once its threshold is passed. A launch takes a parked drop and makes it live; when the drop
 * sinks below the water it throws up parked splash droplets and parks itself again. Landing drops
 * and the fireworks of pattern 5 draw on the same splash pool, so each copes with finding it
 * empty.
 */
#include "models/droplets.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "models/lighting.hpp"
#include "platform/base/random.hpp"

namespace {

constexpr float gravity = 2.0f;  // the full thrust of a drop heading straight down
// Splash droplets start at height 0, so a level slightly below that keeps them from landing the
// moment they appear.
constexpr float waterLevel = -0.05f;
constexpr int splashesPerDrop = 6;
constexpr int fireworkSparks = 12;

const Vector4 down{0.0f, -1.0f, 0.0f};

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// A point of the ring of the given radius round the centre, at angle degrees.
Vector4 onRing(float radius, float degrees)
{
    // Angle 0 lies on +x and 90 on +z: radius 2 at 90 degrees gives (0, 0, 2).
    return Vector4(radius * std::cos(radians(degrees)), 0.0f, radius * std::sin(radians(degrees)));
}

// Parked is the mark of a free slot. Null slots are passed over, and null comes back when all the
// drops are in flight, so callers must check.
Drop* firstParkedDrop(const std::array<Drop*, Droplets::dropCount>& drops)
{
    for (Drop* drop : drops)
        if (drop && drop->dead == RootDrawable::Membership::parked) return drop;
    return nullptr;
}

Splash* firstParkedSplash(const Drop::SplashPool& splashes)
{
    for (Splash* splash : splashes)
        if (splash && splash->dead == RootDrawable::Membership::parked) return splash;
    return nullptr;
}

// A horizontal vector drawn z first, then x, each from -1 to 1.
Vector4 randomHorizontal()
{
    const float z = sysRandIn(-1.0, 2.0);
    const float x = sysRandIn(-1.0, 2.0);
    return Vector4(x, 0.0f, z);
}

// The heading is set down whatever the velocity, because a rock's thrust acts along its heading
// and stands in for gravity.
void place(Mover& mover, const Vector4& position, const Vector4& velocity)
{
    mover.position = position;
    mover.positioned = true;
    mover.setVelocity(velocity);
    mover.heading = down;
    mover.dead = RootDrawable::Membership::live;
}

Drop* launchVertical(const std::array<Drop*, Droplets::dropCount>& drops, const Vector4& from, float speed)
{
    Drop* drop = firstParkedDrop(drops);
    if (drop) place(*drop, from, Vector4(0.0f, speed, 0.0f));
    return drop;
}

// Per pattern: the timer value a launch waits for, the interval it then takes off the timer and the
// last step. The leapfrog's interval depends on its stride and is worked out when it launches.
struct PatternTiming {
    float threshold;
    float interval;
    int lastStep;
};

// A pattern has lastStep + 1 steps: 11 gives twelve, which at 30 degrees each make one full turn.
// In the third row the first launch comes after 0.25 seconds and the others follow 3 seconds
// apart.
constexpr PatternTiming timings[Droplets::patternCount] = {
    {0.5f, 0.5f, 11},   {0.5f, 0.5f, 11}, {0.25f, 3.0f, 7},  {1.0f, 1.0f, 19},
    {0.25f, 0.25f, 71}, {0.25f, 3.0f, 4}, {0.25f, 0.0f, 23}, {0.25f, 0.25f, 95},
};

}  // namespace

DropletsSettings::DropletsSettings() : GLSettings("Droplets")
{
    setDefault("Scale", 2);
    load();
}

Pool::Pool()
    : Material(0.027451f, 0.223529f, 0.329412f, 0.145728f, 0.728643f, 1.0f, 1.0f, 1.0f, 1.0f, 0.4f, 0.0f, 0.0f, 0.0f)
{
}

FloorGrid::FloorGrid(const Vector4& a, const Vector4& b, const Vector4& c, const Vector4& d, int divisions)
    : a(a), b(b), c(c), d(d), divisions(divisions)
{
}

void FloorGrid::drawGeometry(float t)
{
    glNormal3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_LINES);
    for (int i = 0; i <= divisions; ++i) {
        // f runs from 0 to 1 inclusive, so the edges are drawn too. It divides by divisions, which
        // must be at least 1.
        const float f = static_cast<float>(i) / static_cast<float>(divisions);
        glVertex3fv((a + (b - a) * f).data());
        glVertex3fv((d + (c - d) * f).data());
        glVertex3fv((a + (d - a) * f).data());
        glVertex3fv((b + (c - b) * f).data());
    }
    glEnd();
}

FallingRock::FallingRock(float size, int depth) : rock(size, depth)
{
    thrustAlongHeading = true;
    maximumThrust = gravity;
}

void FallingRock::drawGeometry(float t)
{
    // Inside this object's display list: one random rock for its whole life.
    rock.drawGeometry(t);
}

void FallingRock::update(float seconds)
{
    setThrust(1.0f);
    Mover::update(seconds);
    // Checked after the move, so land sees a position already below the water.
    if (position.y < waterLevel) land();
}

void Drop::splash()
{
    for (int i = 0; i < splashesPerDrop; ++i) {
        Splash* s = firstParkedSplash(*splashes);
        // A hundred droplets cannot serve twenty drops landing together at six each, so a late
        // drop may throw up fewer.
        if (!s) break;
        // Separate statements fix the order of the random draws; as arguments of one call their
        // order would be unspecified.
        const float z = sysRandIn(-1.5, 3.0);
        const float y = sysRandIn(0.0, 1.5);
        const float x = sysRandIn(-1.5, 3.0);
        Vector4 v(x, y, z);
        v.normalize();
        // Starts at height 0, not at the drop's own height: that is already below the water level,
        // and the droplet would land on its next update.
        place(*s, Vector4(position.x, 0.0f, position.z), v);
    }
    dead = Membership::parked;
}

// The range equation gives the upward speed h from h² = (v² + sqrt(v⁴ - g²d²)) / 2, where the plus
// sign picks the steep arc. For speed 3, gravity 2 and distance 2, the inner root is sqrt(81 - 16)
// = 8.06, h is 2.92, up is 0.97 and out is 0.23. The speed must not be zero, as both parts are
// divided by it.
Droplets::Aim Droplets::ballisticAim(float speed, float gravity, float distance)
{
    // Out of reach, the farthest throw (45 degrees) instead of no direction at all.
    const float reach = std::max(0.0f, speed * speed * speed * speed - (gravity * distance) * (gravity * distance));
    const float h = std::sqrt((speed * speed + std::sqrt(reach)) / 2.0f);
    // Rounding can lift h * h just above the squared speed; the clamp keeps the root from giving
    // NaN.
    return {h / speed, std::sqrt(std::max(0.0f, speed * speed - h * h)) / speed};
}

Droplets::Droplets(GLSettings* settings) : GLModel(settings) {}

void Droplets::initialize()
{
    pattern_ = sysRand() % patternCount;

    enableLight({.ambient = grey(0.2f), .sceneAmbient = grey(0.5f)});
    enableSolidScene();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    objects_.add(new Pool);
    objects_.add(new FloorGrid(Vector4(-7.5f, 0.0f, 5.0f), Vector4(5.0f, 0.0f, 5.0f), Vector4(5.0f, 0.0f, -7.5f),
                               Vector4(-7.5f, 0.0f, -7.5f), 8));
    for (auto& drop : drops_) {
        // Each drop keeps the address of this object's splash array, so the array must stay where
        // it is while the drops are in use.
        drop = new Drop(&splashes_);
        drop->dead = RootDrawable::Membership::parked;
        objects_.add(drop);
    }
    for (auto& splash : splashes_) {
        splash = new Splash;
        splash->dead = RootDrawable::Membership::parked;
        objects_.add(splash);
    }

    const float fogColour[] = {0.0f, 0.0f, 0.1f, 1.0f};
    glEnable(GL_FOG);
    // Linear fog leaves things clear up to distance 5 and hides them from 15 on; at 10 they are
    // half fogged.
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_DENSITY, 1.0f);
    glFogf(GL_FOG_START, 5.0f);
    glFogf(GL_FOG_END, 15.0f);
}

void Droplets::update(float seconds)
{
    // Short slices keep the arcs true and let each pattern launch at most once per slice.
    float remaining = seconds;
    // A frame of 0.25 seconds runs as slices of 0.1, 0.1 and about 0.05; a frame of zero length
    // does nothing.
    while (remaining > 0.0f) {
        const float slice = remaining < maximumSlice ? remaining : maximumSlice;
        remaining -= slice;
        objects_.updateAll(slice);
        timer_ += slice;
        applyPattern();
        // Tested in every slice, not just on launches, because the lead drop reaches the centre
        // between them.
        if (pattern_ == 5) fireworks();
    }
}

Drop* Droplets::launchArc(const Vector4& from, const Vector4& direction, float speed)
{
    Drop* drop = firstParkedDrop(drops_);
    if (!drop) return nullptr;
    drop->position = from;
    drop->positioned = true;
    // The heading serves twice: setSpeed is given only a speed, so the launch direction must be in
    // place first, and then the heading turns down for gravity.
    drop->heading = direction;
    drop->setSpeed(speed);
    drop->heading = down;
    drop->dead = RootDrawable::Membership::live;
    return drop;
}

void Droplets::applyPattern()
{
    const PatternTiming& timing = timings[pattern_];
    if (!(timer_ > timing.threshold)) return;
    float interval = timing.interval;
    const float a = static_cast<float>(step_);
    switch (pattern_) {
    case 0:
    case 1: {
        const Aim aim = ballisticAim(3.0f, gravity, 2.0f);
        const float angle = a * 30.0f;
        const Vector4 ring = onRing(1.0f, angle);
        // Outwards from the centre, or inwards from the ring so as to land at the centre.
        const Vector4 from = pattern_ == 0 ? Vector4() : ring * -2.0f;
        launchArc(from, Vector4(ring.x * aim.out, aim.up, ring.z * aim.out), 3.0f);
        break;
    }
    case 2:
        // Five drops 72 degrees apart; the whole ring turns 18 degrees with each step.
        for (int j = 0; j < 5; ++j) launchVertical(drops_, onRing(2.0f, a * 18.0f + j * 72.0f), 3.0f);
        break;
    case 3:
        launchVertical(drops_, onRing(2.0f, a * 72.0f), 3.0f);
        launchVertical(drops_, onRing(2.0f, a * 72.0f + 144.0f), 3.0f);
        break;
    // A spiral: 72 steps of 20 degrees make four turns while the radius grows from 0 to just under
    // 2.
    case 4: launchVertical(drops_, onRing(a * 2.0f / 72.0f, a * 20.0f), 3.0f); break;
    case 5:
        // The five throws are symmetric about the centre, so the last one can stand for all of
        // them. If no drop was parked for it, leadDrop_ is null and there are no fireworks.
        for (int j = 0; j < 5; ++j) {
            const Aim aim = ballisticAim(3.3f, gravity, 2.0f);
            const Vector4 from = onRing(2.0f, a * 18.0f + j * 72.0f);
            // Twice the aim's reach: across the pool, over its centre.
            leadDrop_ = launchArc(from, Vector4(-from.x * aim.out, aim.up, -from.z * aim.out), 3.3f);
        }
        break;
    case 6:
        // Every sixth step begins a new line, so the 24 steps make four lines of six hops.
        if (step_ % 6 == 0) {
            hop_ = randomHorizontal();
            hop_.normalize();
            length_ = sysRandIn(1.0, 0.5);
            // Starting three strides back makes the six hops straddle a random point near the
            // centre.
            next_ = hop_ * (-length_) * 3.0f + randomHorizontal();
            // Must come before hop_ is overwritten with the launch direction below, while it is
            // still a horizontal unit vector.
            stride_ = hop_ * length_;
            // At speed 1.75 the farthest throw is 1.75² / 2 = 1.53, so the lengths drawn, 1 to
            // 1.5, are within reach.
            const Aim aim = ballisticAim(1.75f, gravity, length_);
            up_ = aim.up;
            out_ = aim.out;
            hop_ = Vector4(hop_.x * out_, up_, hop_.z * out_);
        }
        launchArc(next_, hop_, 1.75f);
        next_ += stride_;
        // Each drop leaves as the one before it lands.
        interval = length_ / (out_ * 1.75f);
        break;
    case 7: {
        // One wind serves the whole pattern. Its y stays 0, so the drops start with sideways
        // motion only.
        if (step_ == 0) {
            wind_.x = sysRandIn(-1.0, 2.0);
            wind_.z = sysRandIn(-1.0, 2.0);
        }
        Drop* drop = firstParkedDrop(drops_);
        if (drop) {
            const float z = sysRandIn(-2.5, 5.0);
            const float x = sysRandIn(-2.5, 5.0);
            place(*drop, Vector4(x, 3.0f, z), wind_);
        }
        break;
    }
    }
    // Subtracting instead of zeroing carries the overshoot into the next wait, so the rhythm does
    // not drift with the slice length.
    timer_ -= interval;
    if (++step_ > timing.lastStep) {
        // Patterns 6 and 7 choose their line and wind at step 0, so a new pattern has to start
        // there.
        step_ = 0;
        timer_ = -patternPause;
        pattern_ = sysRand() % patternCount;
    }
}

void Droplets::fireworks()
{
    if (!leadDrop_) return;
    const Vector4 axis(leadDrop_->position.x, 0.0f, leadDrop_->position.z);
    // The lead drop crosses at about 1.2 units a second, or 0.12 in the longest slice, so it
    // cannot jump over this zone 0.2 wide.
    if (!(axis.length() < 0.1f)) return;
    for (int i = 0; i < fireworkSparks; ++i) {
        Splash* spark = firstParkedSplash(splashes_);
        if (!spark) break;
        const float z = sysRandIn(-1.0, 2.0);
        const float y = sysRandIn(-1.0, 2.0);
        const float x = sysRandIn(-1.0, 2.0);
        Vector4 v(x, y, z);
        v.normalize();
        place(*spark, Vector4(0.0f, leadDrop_->position.y, 0.0f), v * 0.5f);
    }
    // Forgetting the drop makes the burst happen once per launch.
    leadDrop_ = nullptr;
}

void Droplets::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    gluLookAt(0.5, 2.75, 5.0, 0.0, 0.75, 0.0, 0.0, 1.0, 0.0);
    objects_.drawAll();
    glPopMatrix();
}

void Droplets::reshape(long width, long height) { setPerspective(width, height, 45.0, 20.0, 0.1); }
