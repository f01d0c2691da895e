/*
 * Moves up to three sparks round a tumbling doughnut and lights it from their positions. The
 * constructor fixes the quality, light count and colour mode, and initialize sets up lights and
 * materials to suit them. update advances all angles and calls chooseRates when the interval is
 * over, so the change happens there and not in draw. draw places each light at its spark first and
 * renders the doughnut last, once all the lights in use are on.
 */
#include "models/fireflies.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "models/lighting.hpp"
#include "platform/base/random.hpp"

namespace {

// Firefly angles are kept in degrees, but std::cos and std::sin take radians.
constexpr double radiansPerDegree = 0.017453292519943295;

}  // namespace

FirefliesSettings::FirefliesSettings() : GLSettings("Fireflies")
{
    add(new NumericSetting("Colors", "Colored Fireflies (0 no, 1 yes)",
                           "Colored Lights:  indicates if colored fireflies should be used or white fireflies.", 0, 0,
                           1));
    // The upper bound matters: the light count indexes arrays of maximumLights elements without a
    // further check.
    add(new NumericSetting("Lights", "Number of Fireflies",
                           "Number of Fireflies:  number of fireflies used, more yield better, although slower, "
                           "results.",
                           2, 0, Fireflies::maximumLights));
    add(new NumericSetting("Quality", "Quality (1 lowest, 10 highest)",
                           "Quality:  this setting affects the number of polygons used to render the doughnut, 1 is "
                           "lowest quality, 10 is highest. The better the quality, the slower the simulation.",
                           3, 1, 10));
    setDefault("Scale", 3);
    setDefault("Reposition", 30);
    load();
}

// Members are initialized in the order the class declares them, so quality_ must stay declared
// before doughnut_ and spark_, which use it. Quality 3 passes 24 and 72 to the doughnut and 1 to
// the spark; qualities 1 and 2 pass 0 to the spark by integer division.
Fireflies::Fireflies(FirefliesSettings* settings)
    : GLModel(settings),
      timer_(200.0f),  // above the interval, so that the first update chooses rates
      quality_(settings->getInt("Quality")),
      doughnut_(0.5f, 1.0f, 8 * quality_, 24 * quality_),
      spark_(0.025f, quality_ / 3),
      lights_(settings->getInt("Lights")),
      coloured_(settings->getInt("Colors") != 0)
{
    // Separate variables fix the order of the random draws, since C++ leaves the evaluation order
    // of function arguments open.
    const float x = sysRandIn(0.0, 360.0);
    const float y = sysRandIn(0.0, 360.0);
    const float z = sysRandIn(0.0, 360.0);
    angles_ = Vector4(x, y, z);
}

void Fireflies::initialize()
{
    enableSolidScene();
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    // Without fireflies the doughnut needs light 0's ambient to be seen at all.
    enableLight({.ambient = grey(lights_ == 0 ? 0.5f : 0.0f)});

    const float white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Positioned by every draw, enabled there.
    static const float lightColours[maximumLights][4] = {
        {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    // Light 0 belongs to enableLight, so firefly i owns light i + 1. OpenGL numbers its light
    // constants consecutively, which makes the addition valid.
    for (int i = 0; i < lights_; ++i) {
        const float* colour = coloured_ ? lightColours[i] : white;
        glLightfv(GL_LIGHT1 + i, GL_DIFFUSE, colour);
        glLightfv(GL_LIGHT1 + i, GL_SPECULAR, colour);
    }

    // With coloured lights the doughnut has equal red, green and blue parts and keeps this
    // material. In white mode the pointer stays null until chooseRates fills it.
    if (coloured_)
        doughnutMaterial_ =
            std::make_unique<Material>(0.25f, 0.25f, 0.25f, 1.0f, 1.0f, 1.0f, 0.3f, 0.3f, 0.3f, 0.4f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < maximumLights; ++i) {
        // Coloured firefly i keeps only channel i: for i = 1 the factors are 0, 1, 0, a green
        // spark. In white mode all three are 1.
        const auto channel = [this, i](int c) { return !coloured_ || c == i ? 1.0f : 0.0f; };
        const float r = channel(0), g = channel(1), b = channel(2);
        fireflyMaterials_[i] = std::make_unique<Material>(0.0f, 0.0f, 0.0f, 0.7f * r, 0.7f * g, 0.7f * b, 0.7f * r,
                                                          0.7f * g, 0.7f * b, 0.0f, 0.3f * r, 0.3f * g, 0.3f * b);
    }

    for (int i = 0; i < lights_; ++i) {
        fireflies_[i].a = sysRandIn(0.0, 360.0);
        fireflies_[i].b = sysRandIn(0.0, 360.0);
    }
}

void Fireflies::update(float seconds)
{
    // Reduced after each step so that the angles keep their precision however long the model runs.
    timer_ += seconds;
    // fmod keeps the sign, so angles lie between -360 and 360: -370 becomes -10, the same
    // direction.
    angles_.x = std::fmod(angles_.x + rates_.x * seconds, 360.0f);
    angles_.y = std::fmod(angles_.y + rates_.y * seconds, 360.0f);
    angles_.z = std::fmod(angles_.z + rates_.z * seconds, 360.0f);
    for (int i = 0; i < lights_; ++i) {
        Firefly& f = fireflies_[i];
        f.a = std::fmod(f.a + f.rateA * seconds, 360.0f);
        f.b = std::fmod(f.b + f.rateB * seconds, 360.0f);
    }
    // Tested after the motion, so the first update moves nothing with its zero rates and then
    // chooses real ones.
    if (timer_ > changeInterval) chooseRates();
}

void Fireflies::chooseRates()
{
    const float x = sysRandIn(-10.0, 20.0);
    const float y = sysRandIn(-10.0, 20.0);
    const float z = sysRandIn(-10.0, 20.0);
    rates_ = Vector4(x, y, z);
    angles_ = Vector4(wholeDegrees(angles_.x), wholeDegrees(angles_.y), wholeDegrees(angles_.z));
    timer_ = 0.0f;
    // The old material is deleted as the new one takes its place. Coloured mode keeps the one from
    // initialize.
    if (!coloured_) doughnutMaterial_.reset(randomMaterial());
    for (int i = 0; i < lights_; ++i) {
        Firefly& f = fireflies_[i];
        f.rateA = sysRandIn(-60.0, 120.0);
        f.rateB = sysRandIn(-60.0, 120.0);
        f.a = wholeDegrees(f.a);
        f.b = wholeDegrees(f.b);
    }
}

void Fireflies::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    // Sparks and doughnut are both drawn inside this transform, so the sparks' paths tumble with
    // the doughnut.
    glTranslatef(0.0f, 0.0f, -6.0f);
    glRotatef(angles_.x, 1.0f, 0.0f, 0.0f);
    glRotatef(angles_.z, 0.0f, 0.0f, 1.0f);
    glRotatef(angles_.y, 0.0f, 1.0f, 0.0f);

    // The sparks show light 0 and their own emission, not their own lights.
    for (int i = 0; i < lights_; ++i) glDisable(GL_LIGHT1 + i);
    for (int i = 0; i < lights_; ++i) {
        if (fireflyMaterials_[i]) fireflyMaterials_[i]->draw(1.0f);
        glPushMatrix();
        // At a = 0 and b = 0 the spark is at (2, 0, 0); at a = 180 it passes through the centre,
        // whatever b is.
        const double a = fireflies_[i].a * radiansPerDegree;
        const double b = fireflies_[i].b * radiansPerDegree;
        // A point of a torus of ring radius 1 and tube radius 1 round the doughnut's centre.
        glTranslatef(static_cast<float>((1.0 + std::cos(a)) * std::cos(b)),
                     static_cast<float>((1.0 + std::cos(a)) * std::sin(b)), static_cast<float>(std::sin(a)));
        const float atSpark[] = {0.0f, 0.0f, 0.0f, 1.0f};
        // OpenGL transforms the position by the matrix current at this call, so it must come after
        // the translation and before the pop. The w of 1 makes it a point light, and a disabled
        // light still stores it.
        glLightfv(GL_LIGHT1 + i, GL_POSITION, atSpark);
        spark_.draw(1.0f);
        glPopMatrix();
    }
    // The doughnut is what these lights are for, so they must be on again before it is drawn.
    for (int i = 0; i < lights_; ++i) glEnable(GL_LIGHT1 + i);

    // Still null if a white scene is drawn before its first update; the doughnut then takes
    // whatever material is current.
    if (doughnutMaterial_) doughnutMaterial_->draw(1.0f);
    doughnut_.draw(1.0f);
    glPopMatrix();
}

void Fireflies::reshape(long width, long height) { setPerspective(width, height, 40.0, 20.0); }
