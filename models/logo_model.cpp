#include "models/logo_model.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "models/lighting.hpp"

namespace {

constexpr float barHeight = 0.046f;
constexpr float linePitch = 0.093f;  // about twice the bar height: stripes and bars interleave

// A rectangle from (0, 0) to (width, barHeight) as one quad strip of the given columns.
void drawBar(float width, int columns)
{
    const float column = width / static_cast<float>(columns);
    glBegin(GL_QUAD_STRIP);
    // Half a column of slack so the float steps still reach the last edge.
    for (float x = 0.0f; x <= width + column * 0.5f; x += column) {
        glNormal3f(0.0f, 0.0f, 1.0f);
        glVertex3f(x, barHeight, 0.0f);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glVertex3f(x, 0.0f, 0.0f);
    }
    glEnd();
}

struct Line {
    float shift;  // sideways from the line above
    float width;
};

// The wide stripes, top to bottom; together a panel about 2 wide with ragged sides.
constexpr Line wideStripes[] = {
    {0.000f, 1.628f},  {-0.093f, 1.814f}, {-0.047f, 1.954f}, {0.023f, 1.907f}, {0.047f, 1.860f},
    {-0.047f, 1.954f}, {-0.023f, 1.907f}, {0.047f, 1.860f},  {0.046f, 1.814f}, {0.093f, 1.628f},
};

// The narrow bars that fill the gaps between the stripes, drawn in three columns.
constexpr Line narrowBars[] = {
    {0.000f, 0.163f},  {0.020f, 0.163f},  {0.040f, 0.163f},  {0.030f, 0.163f}, {0.000f, 0.163f},
    {-0.030f, 0.163f}, {-0.040f, 0.163f}, {-0.020f, 0.163f}, {0.000f, 0.163f},
};

template <std::size_t count>
void drawLines(const Line (&lines)[count], int columns)
{
    for (const Line& line : lines) {
        glTranslatef(line.shift, 0.0f, 0.0f);
        drawBar(line.width, columns);
        glTranslatef(0.0f, -linePitch, 0.0f);
    }
}

}  // namespace

LogoSettings::LogoSettings() : GLSettings("QVRLogo")
{
    setDefault("Scale", 2);
    load();
}

void LogoShape::drawGeometry(float t)
{
    const float specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float stripeDiffuse[] = {0.5f, 0.5f, 1.0f, 1.0f};
    const float barDiffuse[] = {0.9f, 0.9f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 25.0f);

    glMaterialfv(GL_FRONT, GL_DIFFUSE, stripeDiffuse);
    glPushMatrix();
    glTranslatef(-0.86f, 0.396f, 0.0f);
    drawLines(wideStripes, 5);
    glPopMatrix();

    glMaterialfv(GL_FRONT, GL_DIFFUSE, barDiffuse);
    for (int i = 0; i < 3; ++i) {
        glPushMatrix();
        glTranslatef(-0.465f + 0.372f * static_cast<float>(i), 0.396f - barHeight, 0.0f);
        drawLines(narrowBars, 2);
        glPopMatrix();
    }
}

LogoModel::LogoModel(GLSettings* settings) : GLModel(settings) {}

void LogoModel::initialize()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    enableSolidScene();

    // A white point light in front of the panel.
    lightPosition_.set(0.0f, 0.0f, 0.25f, 1.0f);
    enableLight({.ambient = std::nullopt, .specular = std::nullopt, .position = lightPosition_});
    glShadeModel(GL_SMOOTH);
}

void LogoModel::update(float seconds)
{
    // Edge-on at -90 to edge-on at +90 in 12 s, then round again.
    angle_ += 15.0f * seconds;
    if (angle_ > 90.0f) angle_ = -90.0f;

    // The light only turns at the edges of its range; a long frame may carry it past them.
    lightPosition_.x += lightSpeedX_ * seconds;
    if (lightPosition_.x > 1.0f) lightSpeedX_ = -std::fabs(lightSpeedX_);
    if (lightPosition_.x < -1.0f) lightSpeedX_ = std::fabs(lightSpeedX_);
    lightPosition_.y += lightSpeedY_ * seconds;
    if (lightPosition_.y > 0.4f) lightSpeedY_ = -std::fabs(lightSpeedY_);
    if (lightPosition_.y < -0.4f) lightSpeedY_ = std::fabs(lightSpeedY_);

    shape_.animate(seconds);
}

void LogoModel::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    gluLookAt(0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glRotatef(angle_, 0.0f, 1.0f, 0.0f);
    // Placed after the turn, so the light moves with the panel.
    const float position[] = {lightPosition_.x, lightPosition_.y, lightPosition_.z, lightPosition_.w};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    shape_.draw(1.0f);
    glPopMatrix();
}

void LogoModel::reshape(long width, long height) { setPerspective(width, height, 40.0, 20.0); }
