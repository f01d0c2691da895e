/*
 * Puts common light and material settings into the OpenGL context, where they stay until something
 * else changes them. The side light is a filled-in Light passed to enableLight; the two material
 * helpers stand apart and let glColor drive the diffuse colour.
 */
#include "models/lighting.hpp"

#include <GL/gl.h>

void enableLight(const Light& light)
{
    if (light.ambient) glLightfv(GL_LIGHT0, GL_AMBIENT, &light.ambient->x);
    if (light.diffuse) glLightfv(GL_LIGHT0, GL_DIFFUSE, &light.diffuse->x);
    if (light.specular) glLightfv(GL_LIGHT0, GL_SPECULAR, &light.specular->x);
    glLightfv(GL_LIGHT0, GL_POSITION, &light.position.x);
    glEnable(GL_LIGHT0);

    // The test asks whether a value was given, not whether it is true: false is sent as 0, and
    // empty sends nothing.
    if (light.localViewer) glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, *light.localViewer ? 1 : 0);
    if (light.twoSide) glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, *light.twoSide ? 1 : 0);
    if (light.sceneAmbient) glLightModelfv(GL_LIGHT_MODEL_AMBIENT, &light.sceneAmbient->x);
    if (light.lighting) glEnable(GL_LIGHTING);
}

void enableSideLight()
{
    const Vector4 white(1.0f, 1.0f, 1.0f, 0.0f);
    // The scene ambient is zeroed explicitly because OpenGL starts with a grey of 0.2.
    enableLight({.ambient = grey(0.1f),
                 .diffuse = white,
                 .specular = white,
                 .position = {0.866025f, 0.5f, 1.0f, 0.0f},
                 .sceneAmbient = Vector4(0.0f, 0.0f, 0.0f, 0.0f),
                 .localViewer = false,
                 .twoSide = false});
}

void enableColouredSolids(Material& material)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    material.draw(1.0f);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

void enableGlossyColours(float shininess, const Vector4& diffuse)
{
    const Vector4 none = grey(0.0f);
    const Vector4 white = grey(1.0f);
    glMaterialfv(GL_FRONT, GL_AMBIENT, &none.x);
    glMaterialf(GL_FRONT, GL_SHININESS, shininess);
    glMaterialfv(GL_FRONT, GL_SPECULAR, &white.x);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, &diffuse.x);
    // Chosen before enabling: OpenGL tracks ambient and diffuse by default, which would overwrite
    // the black ambient set above.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);
}
