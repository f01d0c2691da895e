/*
 * Whirls quarks round a nucleus from angles that initialize picks at random, update advances and
 * draw turns into matrices. Initialize is also the restart: draw calls it once the time added up
 * by update passes the lifetime, so it must reset whatever belongs to one atom. The number of
 * quarks is fixed in the constructor and survives a restart.
 */
#include "models/quirks_quarks.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "models/lighting.hpp"
#include "platform/base/random.hpp"

namespace {

// Blue is drawn first, then green, then red.
Vector4 randomColour()
{
    // Separate statements fix the order of the draws; as constructor arguments their order would
    // be unspecified.
    const float blue = sysRandIn(0.0, 1.0);
    const float green = sysRandIn(0.0, 1.0);
    const float red = sysRandIn(0.0, 1.0);
    return Vector4(red, green, blue, 1.0f);
}

}  // namespace

AtomSettings::AtomSettings() : GLSettings("Atom")
{
    add(new NumericSetting("Quarks", "Quarks",
                           "Quarks:  number quarks spinning around.  The minimum is 2, maximum 12, default is 3.", 3, 2,
                           Atom::maximumQuarks));
    setDefault("Scale", 4);
    setDefault("Reposition", 30);
    load();
}

Atom::Atom(AtomSettings* settings) : GLModel(settings), quarkCount_(settings->getInt("Quarks")) {}

void Atom::initialize()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);

    enableLight();
    // Each sphere's diffuse colour is the current colour.
    enableGlossyColours(40.0f, grey(1.0f));

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    // Without this reset draw would start a new atom on each frame once the lifetime had passed.
    time_ = 0.0f;
    nucleusColour_ = randomColour();
    for (int i = 0; i < quarkCount_; ++i) {
        Quark& q = quarks_[i];
        q.colour = randomColour();
        q.spin = sysRandIn(0.0, 360.0);
        q.tiltX = sysRandIn(0.0, 360.0);
        q.tiltZ = sysRandIn(0.0, 360.0);
        q.spinRate = static_cast<float>((1 - 2 * (sysRand() % 2)) * 540);
        const int sense = 1 - 2 * (sysRand() % 2);
        q.tiltRate = sense * sysRandIn(5.0, 10.0);
        q.orbitRadius = 2.0f;
    }
    eyeDistance_ = 4.25f;
}

void Atom::update(float seconds)
{
    // Reduced after each step so that the angles keep their precision however long the atom runs.
    for (int i = 0; i < quarkCount_; ++i) {
        Quark& q = quarks_[i];
        // fmod keeps the sign, so a backward spin runs below zero: a quarter second at -540 takes
        // -300 to -435, which becomes -75.
        q.spin = std::fmod(q.spin + seconds * q.spinRate, 360.0f);
        q.tiltX = std::fmod(q.tiltX + seconds * q.tiltRate, 360.0f);
        q.tiltZ = std::fmod(q.tiltZ + seconds * q.tiltRate, 360.0f);
    }
    time_ += seconds;
}

void Atom::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    gluLookAt(0.0, 0.0, eyeDistance_, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    // The nucleus turns with the orbit of quark 0.
    glColor4fv(&nucleusColour_.x);
    glPushMatrix();
    glRotatef(quarks_[0].tiltX, 1.0f, 0.0f, 0.0f);
    glRotatef(quarks_[0].tiltZ, 0.0f, 0.0f, 1.0f);
    nucleusSphere_.draw(1.0f);
    glPopMatrix();

    for (int i = 0; i < quarkCount_; ++i) {
        const Quark& q = quarks_[i];
        glPushMatrix();
        // The last call acts first on the sphere: it is moved out by the radius, then spun round
        // the y axis, and then the two tilts lean its orbit.
        glRotatef(q.tiltX, 1.0f, 0.0f, 0.0f);
        glRotatef(q.tiltZ, 0.0f, 0.0f, 1.0f);
        glRotatef(q.spin, 0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, 0.0f, -q.orbitRadius);
        // Reads four floats from x on, so Vector4 must keep its components side by side.
        glColor4fv(&q.colour.x);
        quarkSphere_.draw(1.0f);
        glPopMatrix();
    }
    glPopMatrix();

    // The next frame shows a new atom.
    if (time_ > lifetime) initialize();
}

void Atom::reshape(long width, long height) { setPerspective(width, height, 60.0, 8.0); }
