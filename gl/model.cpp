#include "gl/model.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

void GLModel::reshape(long width, long height)
{
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    if (height <= 0) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, static_cast<double>(width) / static_cast<double>(height), 0.01, 2000.0);
    glMatrixMode(GL_MODELVIEW);
}
