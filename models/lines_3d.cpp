/*
 * Builds up a picture from lines whose two ends wander over separate spheres. Each draw adds a
 * batch of segments without clearing, and once the count passes the limit it calls initialize,
 * which wipes the picture and draws new random paths and colours.
 */
#include "models/lines_3d.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "platform/base/random.hpp"

namespace {

constexpr float twoPi = 6.2831855f;

void randomColour(std::array<float, 4>& colour)
{
    colour[0] = sysRandIn(0.0, 1.0);
    colour[1] = sysRandIn(0.0, 1.0);
    colour[2] = sysRandIn(0.0, 1.0);
    colour[3] = 1.0f;
}

// The point at the given angles on the sphere of the given radius about the origin.
void vertexOnSphere(float radius, float polar, float azimuth)
{
    glVertex3f(radius * std::sin(polar) * std::cos(azimuth), radius * std::sin(polar) * std::sin(azimuth),
               radius * std::cos(polar));
}

}  // namespace

LinesSettings::LinesSettings() : GLSettings("Lines") { load(); }

Lines::Lines(LinesSettings* settings) : GLModel(settings) {}

void Lines::initialize()
{
    // The clear uses the colour already set: black in a new context and after the first picture.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Drawing goes straight to the visible buffer, so the segments pile up on screen from frame to
    // frame.
    glDrawBuffer(GL_FRONT);
    glEnable(GL_LINE_SMOOTH);
    // Smoothed lines carry their edge coverage in alpha, so they need blending to look smooth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    segments_ = 0;
    azimuthA_ = sysRandIn(0.0, twoPi);
    azimuthRateA_ = sysRandIn(-0.1, 0.2);
    polarA_ = sysRandIn(0.0, twoPi);
    polarRateA_ = sysRandIn(-0.1, 0.2);
    // Radii run from 1 to 4, which keeps both ends in front of the eye at distance 8.
    radiusA_ = sysRandIn(1.0, 3.0);
    azimuthB_ = sysRandIn(0.0, twoPi);
    azimuthRateB_ = sysRandIn(-0.1, 0.2);
    polarB_ = sysRandIn(0.0, twoPi);
    polarRateB_ = sysRandIn(-0.1, 0.2);
    radiusB_ = sysRandIn(1.0, 3.0);
    randomColour(colourA_);
    randomColour(colourB_);
}

void Lines::draw()
{
    glPushMatrix();
    gluLookAt(0.0, 0.0, 8.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    for (int i = 0; i < segmentsPerFrame; ++i) {
        // The angles advance per segment, not per second, so the pace follows the frame rate.
        azimuthA_ += azimuthRateA_;
        azimuthB_ += azimuthRateB_;
        polarA_ += polarRateA_;
        polarB_ += polarRateB_;
        glBegin(GL_LINES);
        glColor4fv(colourA_.data());
        vertexOnSphere(radiusA_, polarA_, azimuthA_);
        glColor4fv(colourB_.data());
        vertexOnSphere(radiusB_, polarB_, azimuthB_);
        glEnd();
    }
    glPopMatrix();
    // Pushes the commands out, since lines in the front buffer need no swap to appear.
    glFlush();

    segments_ += segmentsPerFrame;
    if (segments_ > segmentsPerPicture) initialize();
}

void Lines::reshape(long width, long height) { setPerspective(width, height, 40.0, 20.0); }
