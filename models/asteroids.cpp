/*
 * Simulates rocks orbiting a common centre and draws them in front of slowly pulsing stars. For a
 * frame, draw turns the clock difference into a clamped time step, draws the stars unlit, advances
 * the scene in slices and then draws it lit. The field's constructor places the rocks with
 * headings across their radius; a rock's first move derives its orbital speed from that heading,
 * which then becomes the direction of pull. Positions are in units of 1000 metres, while the
 * gravity formulas work in metres.
 */
#include "models/asteroids.hpp"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "models/lighting.hpp"
#include "platform/base/clock.hpp"
#include "platform/base/random.hpp"

namespace {

constexpr float innerRadius = 500.0f;  // metres: no pull this close to the centre
constexpr float maximumSlice = 0.1f;   // seconds of simulation per step
constexpr float shortestFrame = 0.00001f;
constexpr float longestFrame = 2.0f;

// Three draws in [low, low + range], the first for z, then y, then x.
Vector4 randomVector(double low, double range)
{
    // Separate statements fix the order of the draws; as constructor arguments they would be
    // evaluated in an unspecified order.
    const float z = sysRandIn(low, range);
    const float y = sysRandIn(low, range);
    const float x = sysRandIn(low, range);
    return Vector4(x, y, z);
}

}  // namespace

AsteroidsSettings::AsteroidsSettings() : GLSettings("Asteroids")
{
    add(new NumericSetting("Count", "Number of Asteroids",
                           "Number of Asteroids:  total number of asteroids in existance at any point in time", 10, 2,
                           100));
    add(new NumericSetting("Quality", "Quality (0 lowest, 3 highest)",
                           "Quality:  this setting affects the number of polygons used to render the model, 0 is "
                           "lowest quality, 3 is highest. The better the quality, the slower the simulation.",
                           1, 0, 3));
    setDefault("Scale", 2);
    load();
}

AsteroidMaterial::AsteroidMaterial()
    : Material(0.2f, 0.144f, 0.106f, 0.8f, 0.576f, 0.424f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
{
}

Asteroid::Asteroid(int quality) : rock(sysRandIn(0.025, 0.075), quality)
{
    steerByMatrix = false;
    thrustAlongHeading = true;
    turnRate = sysRandIn(0.0, 60.0);
    pitchRate = sysRandIn(0.0, 60.0);
}

void Asteroid::drawGeometry(float t) { rock.drawGeometry(t); }

void Asteroid::move(float seconds)
{
    const float length = position.length();
    const float r = length / 0.001f;
    const float gm = gravitationalConstant * centralMass;
    if (!initialised) {
        // A heading of zero length has no direction: it gets no speed either.
        const float c = heading.length() > 0.0f ? position.unit().dot(heading.unit()) : 0.0f;
        const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        // Conserving energy and angular momentum between here and the farthest point, orbitRadius,
        // gives this speed. With r = 500 and a heading square to the radius, s = 1: 2 x 1.3346e7 x
        // 0.001 / 0.75 is about 35589, hence about 189 m/s or 0.189 units per second.
        const float squared =
            2.0f * gm * (1.0f / r - 1.0f / orbitRadius) / (1.0f - (r * r * s * s) / (orbitRadius * orbitRadius));
        // At r = 0 the quotient is infinite, and at r = orbitRadius with s = 1 it is 0/0; both
        // give speed 0.
        orbitalSpeed = std::isfinite(squared) && squared > 0.0f ? std::sqrt(squared) : 0.0f;
        setSpeed(orbitalSpeed * 0.001f);
        initialised = true;
    }
    if (length > 0.0f) {
        thrust = gm / (r * r) * 0.001f;
        // Beyond the farthest point of a starting orbit the pull doubles to bring the rock back;
        // inside innerRadius it is dropped, since 1/r² grows without bound towards the centre.
        if (r > orbitRadius) thrust *= 2.0f;
        if (r < innerRadius) thrust = 0.0f;
        // Replaces the starting heading, so the orbital speed above must be worked out first.
        heading = position.unit() * -1.0f;
    } else {
        thrust = 0.0f;  // at the very centre there is no direction to fall in
    }
    SteerableMover::move(seconds);
}

AsteroidField::AsteroidField(int count, int quality) : material(std::make_unique<AsteroidMaterial>())
{
    useList = false;
    steerByMatrix = false;
    thrustAlongHeading = true;
    radius = 3.0f;
    positioned = true;
    position = Vector4(0.0f, 0.0f, -2.0f);
    for (int i = 0; i < count; ++i) {
        auto* asteroid = new Asteroid(quality);
        Vector4 axis = randomVector(-1.0, 2.0);
        axis.normalize();
        Vector4 p = randomVector(-0.5, 1.0);
        // Out to between half a unit and one unit from the centre; a point at the centre stays.
        while (p.length() / 0.001f < innerRadius && p.length() > 0.0f) p = p * 2.0f;
        asteroid->position = p;
        asteroid->positioned = true;
        // Square to the radius, so the first move finds c = 0 and s = 1; the random axis tilts the
        // plane of the orbit.
        Vector4 heading = cross(p.unit(), axis);
        heading.normalize();
        asteroid->heading = heading;
        addChild(asteroid);
    }
}

void AsteroidField::drawGeometry(float t) { material->draw(t); }

TwinkleStars::TwinkleStars(int count) : count(std::clamp(count, 0, maximumCount))
{
    // Drawing also advances the brightness and the colours change with it, so a recorded display
    // list would freeze the stars.
    useList = false;
    for (int i = 0; i < this->count; ++i) {
        respawn(i);
        // Replaces the dark, brightening start that respawn sets, so that the stars do not pulse
        // in step.
        brightness[i] = sysRandIn(0.0, 1.0);
        direction[i] = static_cast<float>(1 - 2 * (sysRand() % 2));
    }
}

void TwinkleStars::respawn(int i)
{
    const float x = sysRandIn(-2.0, 4.0);
    const float y = sysRandIn(-2.0, 4.0);
    points[i] = Vector4(x, y, -5.0f);
    peak[i] = sysRandIn(0.4, 0.6);
    brightness[i] = 0.0f;
    direction[i] = 1.0f;
}

void TwinkleStars::drawGeometry(float t)
{
    glBegin(GL_POINTS);
    for (int i = 0; i < count; ++i) {
        const float g = peak[i] * brightness[i];
        glColor3f(g, g, brightness[i]);  // dim stars look bluish
        glVertex3fv(points[i].data());
        // A star that dims below 0 starts afresh elsewhere, brightening from black; one that
        // passes 1 is held there and turns to fading.
        brightness[i] += 0.1f * t * direction[i];
        if (brightness[i] < 0.0f) respawn(i);
        if (brightness[i] > 1.0f) {
            direction[i] = -1.0f;
            brightness[i] = 1.0f;
        }
    }
    glEnd();
}

Asteroids::Asteroids(AsteroidsSettings* settings)
    : GLModel(settings),
      count_(settings->getInt("Count")),
      quality_(settings->getInt("Quality")),
      clock_(clockMilliseconds)
{
}

Asteroids::~Asteroids() = default;

AsteroidField* Asteroids::field()
{
    return objects_.isEmpty() ? nullptr : dynamic_cast<AsteroidField*>(objects_.begin()->get());
}

void Asteroids::initialize()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    enableSolidScene();

    // Lighting itself is enabled by the first frame.
    enableLight({.lighting = false});
    glShadeModel(GL_SMOOTH);

    stars_ = std::make_unique<TwinkleStars>(50);
    objects_.add(new AsteroidField(count_, quality_));
}

void Asteroids::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    currentClock_ = clock_();
    float dt = static_cast<float>((currentClock_ - previousClock_) * 0.001);
    if (!(dt > shortestFrame)) dt = shortestFrame;
    if (dt > longestFrame) dt = longestFrame;
    previousClock_ = currentClock_;
    frameTime_ = dt;
    if (!stars_) return;  // not initialized

    glPushMatrix();
    const Vector4 viewerPosition(0.0f, 0.0f, 0.0f);
    const Vector4 viewerDirection(0.0f, 0.0f, -1.0f);

    glDisable(GL_LIGHTING);
    stars_->draw(dt);
    glEnable(GL_LIGHTING);

    // A frame of 0.25 seconds runs as steps of 0.1, 0.1 and about 0.05, so the pull is worked out
    // afresh along the curve instead of once for the whole frame.
    for (float remaining = dt; remaining > 0.0f;) {
        const float step = remaining > maximumSlice ? maximumSlice : remaining;
        objects_.updateAll(step);
        remaining -= step;
    }
    objects_.drawVisible(dt, viewerPosition, viewerDirection);
    glPopMatrix();
}

void Asteroids::reshape(long width, long height) { setPerspective(width, height, 40.0, 2000.0); }
