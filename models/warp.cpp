#include "models/warp.hpp"

#include <GL/gl.h>

#include <atomic>
#include <cmath>
#include <cstdint>

#include "platform/base/clock.hpp"
#include "platform/base/random.hpp"

namespace {

constexpr float farEnd = -25.0f;
constexpr float restartBehind = 10.0f;  // units behind the viewer
constexpr float unitsPerSecond = 15.0f;
constexpr float rollRate = 25.0f;  // degrees per second
constexpr float minimumStep = 0.00001f;
constexpr float maximumStep = 2.0f;

// The view's roll, kept for the whole process so that a new Warp goes on where the previous one
// stopped. Every running Warp's render thread reads and stores it (a preview and a test saver run
// two), so it is atomic; each frame stores a whole new angle.
std::atomic<float> rollAngle{0.0f};

}  // namespace

WarpSettings::WarpSettings() : GLSettings("Warp")
{
    add(new NumericSetting("Count", "Number of Stars",
                           "Number of Stars:  total number of stars warping through space at any point in time", 100,
                           50, 500));
    setDefault("Scale", 2);
    load();
}

Star::Star()
{
    reset();
    // Spread the first stars over the whole depth.
    position.z *= sysRandIn(0.0, 1.0);
    useList = false;
}

void Star::reset()
{
    const float y = sysRandIn(-5.0, 10.0);
    const float x = sysRandIn(-5.0, 10.0);
    positioned = true;
    position.set(x, y, farEnd);
    speed = sysRandIn(1.0, 3.0);
}

void Star::update(float seconds)
{
    // At speed 1 a star needs about 2.3 seconds for the 35 units from z = -25 to 10; at speed 4,
    // about 0.6.
    position.z += speed * seconds * unitsPerSecond;
    SceneObject::update(seconds);
    if (position.z > restartBehind) reset();
}

void Star::drawGeometry(float t)
{
    // Issued in the frame already moved to the position: the head shows at twice the position.
    const Vector4 tail = position - Vector4(0.0f, 0.0f, speed);
    glBegin(GL_LINES);
    glVertex3fv(position.data());
    glVertex3fv(tail.data());
    glEnd();
}

Warp::Warp(WarpSettings* settings, Clock clock)
    : GLModel(settings),
      count_(settings->getInt("Count")),
      objects_(100),
      clock_(clock ? std::move(clock) : Clock(clockMilliseconds))
{
}

float Warp::roll() { return rollAngle; }

void Warp::initialize()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count_; ++i) objects_.add(new Star);
    glEnable(GL_LINE_SMOOTH);
    // Line smoothing puts edge coverage into alpha, so it takes effect only with blending on.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
}

void Warp::draw()
{
    glClear(GL_COLOR_BUFFER_BIT);

    currentClock_ = clock_();
    float dt = static_cast<float>(static_cast<double>(currentClock_ - previousClock_) * 0.001);
    if (!(dt > minimumStep)) dt = minimumStep;
    if (dt > maximumStep) dt = maximumStep;
    previousClock_ = currentClock_;

    glPushMatrix();
    const Vector4 viewerPosition(0.0f, 0.0f, 0.0f);
    const Vector4 viewerDirection(0.0f, 0.0f, -1.0f);
    // Reduced after each step so that the angle keeps its precision however long the saver runs.
    const float roll = std::fmod(rollAngle.load() + dt * rollRate, 360.0f);
    rollAngle.store(roll);
    glRotatef(roll, 0.0f, 0.0f, 1.0f);
    objects_.updateAll(dt);
    objects_.drawVisible(dt, viewerPosition, viewerDirection);
    glPopMatrix();
}

void Warp::reshape(long width, long height) { setPerspective(width, height, 45.0, 100.0, 0.1); }
