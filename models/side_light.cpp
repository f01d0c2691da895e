/*
 * Sets fixed OpenGL state for lit, coloured solids, split into the light and the surface so that
 * callers can choose the order.
 */
#include "models/side_light.hpp"

#include <GL/gl.h>

void enableSideLight()
{
    const float ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
    const float white[] = {1.0f, 1.0f, 1.0f, 0.0f};
    const float direction[] = {0.866025f, 0.5f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    // The zero w makes this a direction; OpenGL transforms it by the modelview matrix current at
    // the call.
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_LIGHT0);

    const float none[] = {0.0f, 0.0f, 0.0f, 0.0f};
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glEnable(GL_LIGHTING);
}

void enableColouredSolids(Material& material)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    material.draw(1.0f);
    // Chosen before enabling, so that glColor does not also overwrite the ambient colour.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}
