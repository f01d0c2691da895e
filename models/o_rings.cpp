/*
 * Draws a stack of rings from a spin angle, a change timer and one material per ring. The
 * constructor reads the settings, update advances the angle and from time to time replaces the
 * materials, and draw only reads that state. Materials exist only after the first update; a draw
 * before it uses whatever material is current.
 */
#include "models/o_rings.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "models/lighting.hpp"
#include "platform/base/random.hpp"

ORingsSettings::ORingsSettings() : GLSettings("O-Rings")
{
    add(new NumericSetting("Count", "Number of O-Rings",
                           "Number of O-Rings:  number of rings, 2 is minimum, 6 is maximum, 3 is default.", 3, 2,
                           ORings::maximumRings));
    add(new NumericSetting("Quality", "Quality (1 lowest, 10 highest)",
                           "Quality:  this setting affects the number of polygons used to render the o-ring, 1 is "
                           "lowest quality, 10 is highest. The better the quality, the slower the simulation.",
                           3, 1, 10));
    setDefault("Scale", 3);
    setDefault("Reposition", 30);
    load();
}

ORings::ORings(ORingsSettings* settings)
    : GLModel(settings),
      spin_(static_cast<float>(sysRand() * 360.0 / SYS_RAND_MAX)),
      ring_(0.1f, 1.0f, 4 * settings->getInt("Quality"), 12 * settings->getInt("Quality")),
      count_(settings->getInt("Count"))
{
}

// Moves the eye back 1.3125 units for each ring beyond two: 3.5 for two rings, 4.8125 for three,
// 8.75 for six.
float ORings::viewDistance() const { return (count_ - 2) * 5.25f * 0.25f + 3.5f; }

void ORings::initialize()
{
    enableSolidScene();
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    enableLight({.ambient = grey(0.5f), .localViewer = true});
}

void ORings::update(float seconds)
{
    // Reduced after each step so that the angle keeps its precision however long the model runs.
    timer_ += seconds;
    spin_ = std::fmod(spin_ + spinRate_ * seconds, 360.0f);
    if (timer_ <= changeInterval) return;

    spinRate_ = sysRand() % 2 != 0 ? 90.0f : -90.0f;
    spin_ = std::fmod(std::trunc(spin_), 360.0f);
    // Set to zero, not reduced by the interval, so a long frame makes one change and its surplus
    // is dropped.
    timer_ = 0.0f;
    // All six, whatever the count.
    for (auto& material : materials_) material.reset(randomMaterial());
}

void ORings::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -viewDistance());
    // Turns the stack's z axis upright, with ring 0 on top, so that the spin runs about the
    // vertical.
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(spin_, 0.0f, 0.0f, 1.0f);
    // With three rings the shift is -0.88404, which puts them at -0.88404, 0 and 0.88404.
    glTranslatef(0.0f, 0.0f, -(count_ - 1) * ringSpacing * 0.5f);  // centres the stack
    for (int i = 0; i < count_; ++i) {
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, i * ringSpacing);
        glRotatef(i % 2 == 0 ? 20.0f : -20.0f, 1.0f, 0.0f, 0.0f);
        if (materials_[i]) materials_[i]->draw(1.0f);
        ring_.draw(1.0f);
        glPopMatrix();
    }
    glPopMatrix();
}

void ORings::reshape(long width, long height) { setPerspective(width, height, 40.0, 20.0); }
