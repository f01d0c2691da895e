/*
 * Paints one random translucent sphere per frame over whatever the front buffer already holds. The
 * picture itself is the only store of earlier bubbles: initialize sets up lighting, blending and
 * the background colour, the first draw clears to that colour, and later draws only add. Just the
 * latest bubble's values and a count are kept.
 */
#include "models/bubbles.hpp"

#include <GL/gl.h>

#include "gl/shapes.hpp"
#include "models/lighting.hpp"
#include "platform/base/random.hpp"

namespace {

constexpr float bubbleDistance = 8.0f;
// Gives 20 x 4^3 = 1280 triangles per sphere.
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
    return settings->getInt("FPS");
}

void Bubbles::initialize()
{
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    // Without culling, the far half of a translucent sphere would blend in as well.
    glEnable(GL_CULL_FACE);

    enableLight();
    // The current colour, alpha included, becomes each bubble's diffuse colour.
    enableGlossyColours(40.0f, Vector4(1.0f, 0.0f, 0.0f, 0.0f));

    const float blue = sysRandIn(0.0, 1.0);
    const float green = sysRandIn(0.0, 1.0);
    const float redPart = sysRandIn(0.0, 1.0);
    glClearColor(redPart, green, blue, 0.0f);

    glDrawBuffer(GL_FRONT);
    glEnable(GL_BLEND);
    // At alpha 0.5 a bubble covers half of what lies beneath, so after two more bubbles on top the
    // first contributes 0.5 x 0.5 x 0.5 = 0.125 of the colour.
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
    // Set before the sphere is drawn, because its geometry issues normals and vertices but no
    // colour.
    glColor4f(bubble.red, bubble.green, bubble.blue, bubbleAlpha);
    sphere.draw(1.0f);

    glPopMatrix();
    glFlush();
    lastBubble_ = bubble;
    ++bubblesDrawn_;
}

void Bubbles::reshape(long width, long height) { setPerspective(width, height, 40.0, 20.0); }
