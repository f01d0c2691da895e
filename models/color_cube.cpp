/*
 * Builds a lattice of small boxes and draws it as a lit, tumbling cube. The constructor reads the
 * division count once and hands it to the shape, which works out its cells afresh for each drawing
 * and emits six polygons per cell. update only moves the timer and angles forward, while draw
 * picks new rates once the timer has passed a minute. initialize sets the OpenGL state that draw
 * relies on, so it has to run first.
 */
#include "models/color_cube.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "models/lighting.hpp"
#include "platform/base/random.hpp"

namespace {

constexpr float minute = 60.0f;

// Indices match the names in Cell: {2, 1, 1} is the point (x2, y1, z1). The front face takes z1
// because that is the larger z.
struct Face {
    float normal[3];
    // Each corner picks x, y and z from the first (1) or second (2) corner of the cell.
    int corners[4][3];
};

// Counter-clockwise seen from outside.
constexpr Face faces[] = {
    {{0, 0, 1}, {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {1, 2, 1}}},   // front
    {{0, 0, -1}, {{2, 1, 2}, {1, 1, 2}, {1, 2, 2}, {2, 2, 2}}},  // back
    {{1, 0, 0}, {{2, 1, 1}, {2, 1, 2}, {2, 2, 2}, {2, 2, 1}}},   // right
    {{-1, 0, 0}, {{1, 1, 2}, {1, 1, 1}, {1, 2, 1}, {1, 2, 2}}},  // left
    {{0, -1, 0}, {{2, 1, 1}, {1, 1, 1}, {1, 1, 2}, {2, 1, 2}}},  // bottom
    {{0, 1, 0}, {{1, 2, 1}, {2, 2, 1}, {2, 2, 2}, {1, 2, 2}}},   // top
};

}  // namespace

CubeSettings::CubeSettings() : GLSettings("Cube")
{
    add(new NumericSetting("div", "Divisions", "Divisions:  number of color cube divisions", 3, 1, 8));
    setDefault("Scale", 4);
    setDefault("Reposition", 30);
    load();
}

ColorCubeShape::ColorCubeShape(float size, int divisions) : size(size), divisions(divisions) {}

std::vector<ColorCubeShape::Cell> ColorCubeShape::cells() const
{
    std::vector<Cell> cells;
    // Zero would turn the divisor below into -1. An empty list simply draws nothing.
    if (divisions < 1) return cells;
    // An edge holds n cells and n - 1 gaps of equal width, so it splits into 2n - 1 parts. Size 1
    // with 3 divisions gives 5 parts: cells 0.2 wide starting at -0.5, -0.1 and 0.3, the last
    // ending at 0.5.
    const float a = 2.0f * static_cast<float>(divisions) - 1.0f;
    const float cell = size / a;
    const float step = 2.0f * size / a;
    const float h = size / 2.0f;
    // Counted rather than stepped, so float sums never add or lose a row.
    for (int i = 0; i < divisions; ++i) {
        const float x = -h + static_cast<float>(i) * step;
        for (int j = 0; j < divisions; ++j) {
            const float y = -h + static_cast<float>(j) * step;
            for (int k = 0; k < divisions; ++k) {
                const float z = -h + static_cast<float>(k) * step;
                // Negating z puts the first layer at the front: with those numbers it runs from
                // 0.5 back to 0.3, which keeps z1 > z2.
                cells.push_back({x, y, -z, x + cell, y + cell, -(z + cell)});
            }
        }
    }
    return cells;
}

void ColorCubeShape::drawGeometry(float t)
{
    const float h = size / 2.0f;
    for (const Cell& c : cells()) {
        const float xs[] = {0, c.x1, c.x2};
        const float ys[] = {0, c.y1, c.y2};
        const float zs[] = {0, c.z1, c.z2};
        for (const Face& face : faces) {
            glBegin(GL_POLYGON);
            glNormal3fv(face.normal);
            for (const auto& corner : face.corners) {
                const float x = xs[corner[0]], y = ys[corner[1]], z = zs[corner[2]];
                glColor3f(x + h, y + h, z + h);  // the colour is the position in [0, 1]
                glVertex3f(x, y, z);
            }
            glEnd();
        }
    }
}

Cube::Cube(GLSettings* settings) : GLModel(settings)
{
    angleX_ = sysRandIn(0.0f, 360.0f);
    angleY_ = sysRandIn(0.0f, 360.0f);
    shape_ = std::make_unique<ColorCubeShape>(1.0f, settings->getInt("div"));
}

Cube::~Cube() = default;

void Cube::initialize()
{
    enableSolidScene();

    // Placed here, outside the rotations of draw, so the light stays put while the cube turns.
    enableLight();
    // The vertex colours become the diffuse colour, blended across each face.
    enableGlossyColours(20.0f, Vector4(1.0f, 0.0f, 0.0f, 0.0f));

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Cube::update(float seconds)
{
    timer_ += seconds;
    // Both rates are zero until the first draw, so an earlier update leaves the random starting
    // angles alone.
    angleX_ += rateX_ * seconds;
    angleY_ += rateY_ * seconds;
}

void Cube::draw()
{
    if (timer_ > minute) {
        rateX_ = sysRandIn(-45.0f, 90.0f);
        rateY_ = sysRandIn(-45.0f, 90.0f);
        angleX_ = wholeDegrees(angleX_);
        angleY_ = wholeDegrees(angleY_);
        timer_ = 0.0f;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -3.0f);
    // The last rotation applies to the vertices first: the cube turns about its own y axis, and
    // the result is then tilted about x.
    glRotatef(angleX_, 1.0f, 0.0f, 0.0f);
    glRotatef(angleY_, 0.0f, 1.0f, 0.0f);
    shape_->draw(1.0f);
    glPopMatrix();
    glFlush();
}

void Cube::reshape(long width, long height) { setPerspective(width, height, 40.0, 20.0); }
