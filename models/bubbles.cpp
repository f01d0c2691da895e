#include "models/bubbles.hpp"

#include <GL/gl.h>

#include "gl/shapes.hpp"
#include "platform/base/random.hpp"

namespace {

constexpr float bubbleDistance = 8.0f;
constexpr int sphereDepth = 3;
constexpr float bubbleAlpha = 0.5f;

}  // namespace

BubblesSettings::BubblesSettings() : GLSettings("Bubbles")
{
    add(new NumericSetting("FPS", "Frames Per Second",
                           "Frames Per Second:  desired number of frames per second, higher numbers yield faster "
                           "animations with system performance being the maximum limit",
                           4, 1, 50));
    load();
}

Bubbles::Bubbles(BubblesSettings* settings) : GLModel(settings) {}

int Bubbles::framesPerSecond()
{
    // At least 1: a hand-edited 0 would otherwise mean no limit.
    return settings->getClamped("FPS");
}

void Bubbles::initialize()
{
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);

    const float ambient[] = {0.4f, 0.4f, 0.4f, 1.0f};
    const float white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float direction[] = {1.0f, 1.0f, 1.0f, 0.0f};
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_LIGHTING);

    const float noAmbient[] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float red[] = {1.0f, 0.0f, 0.0f, 0.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, noAmbient);
    glMaterialf(GL_FRONT, GL_SHININESS, 40.0f);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, red);

    // The current colour, alpha included, becomes each bubble's diffuse colour.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);

    const float blue = sysRandIn(0.0, 1.0);
    const float green = sysRandIn(0.0, 1.0);
    const float redPart = sysRandIn(0.0, 1.0);
    glClearColor(redPart, green, blue, 0.0f);

    glDrawBuffer(GL_FRONT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Bubbles::draw()
{
    // The bubbles pile up: only the first frame clears.
    if (firstFrame_) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        firstFrame_ = false;
    }
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -bubbleDistance);

    Bubble bubble;
    bubble.radius = sysRandIn(0.5, 0.5);
    IcoSphere sphere(bubble.radius, sphereDepth);
    sphere.useList = false;  // drawn once, so no display list is left behind
    bubble.y = sysRandIn(-3.0, 6.0);
    bubble.x = sysRandIn(-4.0, 8.0);
    sphere.positioned = true;
    sphere.position.set(bubble.x, bubble.y, 0.0f);
    bubble.blue = sysRandIn(0.0, 1.0);
    bubble.green = sysRandIn(0.0, 1.0);
    bubble.red = sysRandIn(0.0, 1.0);
    glColor4f(bubble.red, bubble.green, bubble.blue, bubbleAlpha);
    sphere.draw(1.0f);

    glPopMatrix();
    glFlush();
    lastBubble_ = bubble;
    ++bubblesDrawn_;
}

void Bubbles::reshape(long width, long height)
{
    setPerspective(width, height, 40.0, 20.0);
}
