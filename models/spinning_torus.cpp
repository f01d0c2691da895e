#include "models/spinning_torus.hpp"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "models/lighting.hpp"
#include "platform/base/random.hpp"

namespace {

constexpr std::array<std::array<unsigned char, 3>, SpinningTorus::ringCount> ringColours{{
    {0, 0, 255},
    {0, 0, 0},
    {255, 0, 0},
    {255, 255, 0},
    {0, 255, 0},
}};

// Three draws in [low, low + range], taken in the order z, y, x.
Vector4 randomVector(float low, float range)
{
    Vector4 v;
    v.z = sysRandIn(low, range);
    v.y = sysRandIn(low, range);
    v.x = sysRandIn(low, range);
    return v;
}

}  // namespace

SpinningTorusSettings::SpinningTorusSettings() : GLSettings("SpinningTorus")
{
    setDefault("Scale", 2);
    load();
}

SpinningTorus::SpinningTorus(GLSettings* settings)
    : GLModel(settings),
      ring_(0.1f, 1.0f, 8, 25, 0.5f),  // the middle of a side on the ring's equator
      // Shininess 40; the diffuse colour follows each ring's colour.
      material_(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 40.0f / 128.0f, 0.0f, 0.0f, 0.0f)
{
}

void SpinningTorus::initialize()
{
    for (int i = 0; i < ringCount; ++i) records_[i].colour = ringColours[i];

    enableColouredSolids(material_);
    glShadeModel(GL_SMOOTH);

    bursting_ = false;
    scatter();

    enableSideLight();
}

// The rings start on a shell 10 to 15 units from the origin, each with its own fixed spin axis.
void SpinningTorus::scatter()
{
    startBurst();
    for (TorusRecord& record : records_) {
        record.distance = sysRandIn(10.0, 5.0);
        record.speed = 0.0f;
        record.axis[0] = sysRandIn(-1.0, 2.0);
        record.axis[1] = sysRandIn(-1.0, 2.0);
        record.axis[2] = 0.0f;
    }
    startGather();
}

void SpinningTorus::startBurst()
{
    bursting_ = true;
    for (TorusRecord& record : records_) {
        record.direction = randomVector(-1.0f, 2.0f);
        record.direction.normalize();
        record.distance = 0.0f;
        record.speed = -sysRandIn(5.0, 2.5);
        record.acceleration = record.speed;
        record.spin = -record.spin;
        record.spinChange = record.spin;
    }
    period_ = burstPeriod;
    elapsed_ = 0.0f;
}

// Each ring stays where it is and now travels towards the new meeting point.
void SpinningTorus::startGather()
{
    bursting_ = false;
    const Vector4 meeting = randomVector(-3.0f, 6.0f);
    for (TorusRecord& record : records_) {
        record.start = record.position();
        record.centre = meeting;
        record.direction = record.start - meeting;
        record.distance = record.direction.length();
        record.direction.normalize();
        record.acceleration = 0.0f;
        record.spinChange = sysRandIn(10.0, 5.0);
    }
    period_ = sysRandIn(20.0, 5.0);
    elapsed_ = 0.0f;
}

void SpinningTorus::update(float seconds)
{
    while (seconds > 0.0f) {
        const float step = std::min(seconds, longestStep);
        seconds -= step;
        advance(step);
    }
}

void SpinningTorus::advance(float step)
{
    elapsed_ += step;
    // Held at the period, so that a burst ends with speed and spin exactly 0.
    const float t = std::min(elapsed_, period_);
    for (TorusRecord& record : records_) {
        record.distance -= record.speed * step;
        // The spin never stops accumulating; reduced so the angle keeps its precision.
        record.angle = std::fmod(record.angle + record.spin * step, 360.0f);
        if (!bursting_) {
            record.speed += record.acceleration * step;
            // Within 1 unit of the meeting point the last acceleration is kept.
            if (record.distance > 1.0f) record.acceleration = 5.0f / record.distance;
            if (record.distance <= 0.0f) {
                record.distance = 0.0f;
                record.speed = 0.0f;
                record.acceleration = 0.0f;
            }
            record.spin += record.spinChange * step;
        } else {
            const float remaining = 1.0f - t / period_;
            if (record.speed < 0.0f) record.speed = remaining * record.acceleration;
            if (record.spin < 0.0f) record.spin = remaining * record.spinChange;
        }
    }
    if (t >= period_) {
        if (bursting_)
            startGather();
        else
            startBurst();
    }
}

void SpinningTorus::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -20.0f);
    for (const TorusRecord& record : records_) {
        glColor3ubv(record.colour.data());
        glPushMatrix();
        const Vector4 at = record.position();
        glTranslatef(at.x, at.y, at.z);
        glRotatef(record.angle, record.axis[0], record.axis[1], record.axis[2]);
        ring_.draw(1.0f);
        glPopMatrix();
    }
    glPopMatrix();
    glFlush();
}

void SpinningTorus::reshape(long width, long height) { setPerspective(width, height, 45.0, 100.0, 0.1); }
