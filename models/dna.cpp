/*
 * Draws two copies of one coil, half a turn apart, with a ladder of rungs between them. initialize
 * builds the shapes from the quality setting and makes the materials, update integrates the three
 * angles, and draw chooses new rates and materials when the timer runs out before it renders.
 * Setting a material affects whatever is drawn after it, so the order of calls in draw decides the
 * colours.
 */
#include "models/dna.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "models/lighting.hpp"
#include "platform/base/random.hpp"

namespace {

constexpr float minute = 60.0f;
constexpr float turnRateY = -60.0f;  // degrees per second, once the first frame has run
constexpr int rungCount = 8;

}  // namespace

DNASettings::DNASettings() : GLSettings("DNA")
{
    add(new NumericSetting("Quality", "Quality (1 lowest, 10 highest)",
                           "Quality:  this setting affects the number of polygons used to render the "
                           "model, 1 is lowest quality, 10 is highest. The better the quality, the "
                           "slower the simulation.",
                           2, 1, 10));
    setDefault("Scale", 4);
    setDefault("Reposition", 30);
    load();
}

Rung::Rung(float baseRadius, float topRadius, float height, int slices, int stacks)
    : baseRadius(baseRadius), topRadius(topRadius), height(height), slices(slices), stacks(stacks)
{
}

// gluCylinder builds from z = 0 up to z = height, so moving back by half centres it. The shift
// stays on the current matrix; DNA::draw contains it with a push and pop round each rung.
void Rung::drawGeometry(float t)
{
    glTranslatef(0.0f, 0.0f, -height * 0.5f);
    GLUquadric* quadric = gluNewQuadric();
    // gluNewQuadric returns null when memory runs out; the rung is then left out.
    if (!quadric) return;
    gluCylinder(quadric, baseRadius, topRadius, height, slices, stacks);
    gluDeleteQuadric(quadric);
}

DNA::DNA(GLSettings* settings) : GLModel(settings)
{
    angleX_ = sysRandIn(0.0f, 360.0f);
    angleY_ = sysRandIn(0.0f, 360.0f);
    angleZ_ = sysRandIn(0.0f, 360.0f);
}

void DNA::initialize()
{
    enableSolidScene();

    enableLight({.ambient = grey(0.5f), .sceneAmbient = grey(0.3f)});
    glShadeModel(GL_SMOOTH);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // At most 10 keeps the coil within the segments CoilShape allows.
    const int quality = settings->getInt("Quality");
    // The lowest quality has its own coarse shapes, with a slightly shorter rung. Above it the
    // detail scales: quality 2 gives 18 coil segments and rungs of 8 slices and 2 stacks.
    if (quality < 2) {
        coil_ = std::make_unique<CoilShape>(2.0f, 0.5f, 1.0f, 9);
        rung_ = std::make_unique<Rung>(0.05f, 0.05f, 0.9f, 4, 1);
    } else {
        coil_ = std::make_unique<CoilShape>(2.0f, 0.5f, 1.0f, quality * 9);
        rung_ = std::make_unique<Rung>(0.05f, 0.05f, 0.98f, quality * 4, quality);
    }
    // The timer starts past the minute, so the first draw normally replaces these two.
    material1_.reset(randomMaterial());
    material2_.reset(randomMaterial());
}

void DNA::update(float seconds)
{
    timer_ += seconds;
    angleX_ += rateX_ * seconds;
    angleY_ += rateY_ * seconds;
    angleZ_ += rateZ_ * seconds;
    // The steady turn about y never stops; reducing it keeps the float precise after days.
    angleY_ = std::fmod(angleY_, 360.0f);
}

void DNA::draw()
{
    if (timer_ > minute) {
        rateX_ = sysRandIn(-30.0f, 60.0f);
        rateY_ = turnRateY;
        rateZ_ = sysRandIn(-30.0f, 60.0f);
        angleX_ = wholeDegrees(angleX_);
        angleZ_ = wholeDegrees(angleZ_);
        timer_ = 0.0f;
        material1_.reset(randomMaterial());
        material2_.reset(randomMaterial());
    }
    // initialize creates the coil, the rung and the materials together, so this one test covers
    // every pointer used below.
    if (!coil_) return;  // not initialized

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -3.0f);
    // The turn about y is innermost, so the helix spins about its own axis however x and z have
    // tilted it.
    glRotatef(angleX_, 1.0f, 0.0f, 0.0f);
    glRotatef(angleZ_, 0.0f, 0.0f, 1.0f);
    glRotatef(angleY_, 0.0f, 1.0f, 0.0f);

    material1_->draw(1.0f);
    coil_->draw(1.0f);

    // The rungs climb from y = -0.825 to 0.825 while turning from 80 to -260 degrees.
    const float step = 340.0f / static_cast<float>(rungCount - 1);
    // Eight rungs have seven gaps, hence the division by rungCount - 1. Each rung is about 0.236
    // higher and 48.6 degrees further round, so rung 1 sits near y = -0.589 at 31.4 degrees.
    const float rise = 1.65f / static_cast<float>(rungCount - 1);
    for (int i = 0; i < rungCount; ++i) {
        (i % 2 == 0 ? material1_ : material2_)->draw(1.0f);
        glPushMatrix();
        glRotatef(80.0f - static_cast<float>(i) * step, 0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, static_cast<float>(i) * rise - 0.825f, 0.0f);
        rung_->draw(1.0f);
        glPopMatrix();
    }

    // The second strand, half a revolution round.
    material2_->draw(1.0f);
    // Added to the helix's own rotation and undone by the final pop.
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    coil_->draw(1.0f);
    glPopMatrix();
}

void DNA::reshape(long width, long height) { setPerspective(width, height, 40.0, 20.0); }
