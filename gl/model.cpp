/*
 * Sets the viewport, projection and depth state for models, leaving the modelview matrix selected,
 * and reduces angles.
 */
#include "gl/model.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

void GLModel::setPerspective(long width, long height, double fovDegrees, double far, double near)
{
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // The aspect ratio below would divide by zero.
    if (height <= 0) return;  // keeps the previous projection
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovDegrees, static_cast<double>(width) / static_cast<double>(height), near, far);
    glMatrixMode(GL_MODELVIEW);
}

void GLModel::enableSolidScene()
{
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
}

void GLModel::reshape(long width, long height) { setPerspective(width, height, 40.0, 2000.0); }

// The fraction goes first, towards zero: 725.9 becomes 725 and then 5, and -725.9 becomes -5.
float wholeDegrees(float angle) { return std::fmod(std::trunc(angle), 360.0f); }
