/*
 * Flies paper darts out of a fixed pool of records. Initialize launches as many as the setting
 * asks for, update moves each dart in use or swaps it for a new one, and draw turns each record
 * into matrices and one small strip. A record is freed and refilled in the same step, so update
 * keeps the number of darts constant.
 */
#include "models/paper_airplanes.hpp"

#include <GL/gl.h>

#include "platform/base/random.hpp"

PaperPlanesSettings::PaperPlanesSettings() : GLSettings("PaperPlanes")
{
    add(new NumericSetting("Count", "Number of Planes", "Number of Planes:  number of paper planes", 4, 1,
                           PaperPlanes::maximumPlanes));
    setDefault("Scale", 2);
    load();
}

PaperPlanes::PaperPlanes(GLSettings* settings) : GLModel(settings) {}

// Sets every field, since a reused record still holds the old dart's values.
void PaperPlanes::launch(float start)
{
    for (auto& plane : records_) {
        if (plane.speed != 0.0f) continue;
        plane.red = sysRandIn(0.0, 1.0);
        plane.green = sysRandIn(0.0, 1.0);
        plane.blue = sysRandIn(0.0, 1.0);
        plane.speed = sysRandIn(3.0, 2.0);
        plane.pitch = sysRandIn(-45.0, 90.0);
        plane.heading = sysRandIn(25.0, 130.0);
        if (sysRand() % 2 != 0) plane.heading = -plane.heading;
        plane.side = sysRandIn(-2.5, 5.0);
        // A start of 0 gives a travel of -15; a start of -10 gives -25, so that dart has 10 units
        // more to fly.
        plane.travel = start - pathEnd;
        plane.lift = sysRandIn(-5.0, 10.0);
        return;
    }
}

void PaperPlanes::initialize()
{
    glClearDepth(1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    // Staggered starts, so that the first darts enter one after another.
    const int count = settings->getInt("Count");
    for (int i = 0; i < count; ++i) launch(sysRandIn(-20.0, 20.0));

    const float fogColour[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_DENSITY, 1.0f);
    glFogf(GL_FOG_START, 15.0f);
    glFogf(GL_FOG_END, 20.0f);
}

void PaperPlanes::glide(PlaneRecord& plane, float seconds)
{
    plane.travel += plane.speed * seconds;
    plane.pitch -= 5.0f * seconds;
    // Uses the pitch just lowered: over 0.1 s a pitch of 10 becomes 9.5 and costs 0.019 of speed,
    // while -30 becomes -30.5 and adds 0.061.
    plane.speed -= plane.pitch * 0.02f * seconds;
    // A speed of zero would mark the record free, so it is held just above; the extra nose-down
    // turn helps bring the pitch below zero, where speed grows again.
    if (plane.speed < stallSpeed) {
        plane.pitch -= 10.0f * seconds;
        plane.speed = stallSpeed;
    }
    if (plane.pitch < -90.0f) plane.pitch = -90.0f;
}

void PaperPlanes::update(float seconds)
{
    for (auto& plane : records_) {
        if (plane.speed == 0.0f) continue;
        if (plane.travel > pathEnd) {
            // Every record before this one is in use, so the new dart takes this one.
            plane.speed = 0.0f;
            launch(0.0f);
            continue;
        }
        glide(plane, seconds);
    }
}

void PaperPlanes::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_FLAT);
    for (const auto& plane : records_) {
        if (plane.speed == 0.0f) continue;
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -10.0f);
        glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(plane.heading, 0.0f, 0.0f, 1.0f);
        glRotatef(plane.pitch, 1.0f, 0.0f, 0.0f);
        // Lies inside the two rotations, so a change of pitch swings the whole path about the
        // point 10 units ahead of the eye, not just the dart.
        glTranslatef(plane.side, plane.travel, plane.lift);
        glTranslatef(0.0f, -1.0f, -0.375f);
        // Flat shading takes each triangle's colour from its last vertex: the wings in the full
        // colour, the fold between them darker.
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(-1.0f, 0.0f, 0.25f);
        glVertex3f(-0.25f, 0.0f, 0.5f);
        glColor3f(plane.red, plane.green, plane.blue);
        glVertex3f(0.0f, 1.75f, 0.25f);
        glColor3f(0.6f * plane.red, 0.6f * plane.green, 0.6f * plane.blue);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(0.25f, 0.0f, 0.5f);
        // Repeating the nose makes the fourth triangle cover the third again and lets the fifth be
        // the other wing.
        glVertex3f(0.0f, 1.75f, 0.25f);
        glColor3f(plane.red, plane.green, plane.blue);
        glVertex3f(1.0f, 0.0f, 0.25f);
        glEnd();
        glPopMatrix();
    }
}

void PaperPlanes::reshape(long width, long height)
{
    // A frustum of half-height 1 at distance 1: a 90-degree field of view.
    setPerspective(width, height, 90.0, 20.0, 1.0);
}
