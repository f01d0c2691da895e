#include "models/rockies.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "models/lighting.hpp"
#include "platform/base/iexception.hpp"
#include "platform/base/log.hpp"
#include "platform/base/random.hpp"

namespace {

constexpr float sin60 = 0.866025f;

// Displaces the height alone, so seen from above the grid stays regular.
Vector4 displacedMidpoint(const Vector4& a, const Vector4& b, float amplitude)
{
    Vector4 m((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    m.y += sysRandIn(-amplitude / 2.0, amplitude);
    return m;
}

}  // namespace

RockiesSettings::RockiesSettings() : GLSettings("Rockies")
{
    add(new NumericSetting("Depth", "Subdivisions",
                           "Subdivisions:  initial number of subdivisions used to create mountains.  The minimum "
                           "value is 4, maximum 8, default is 6. The higher the number the more realistic the "
                           "simulation, and the longer it takes to render. This is only an initial value and may "
                           "be modified for optimum performance.",
                           6, Rockies::minimumDepth, Rockies::maximumDepth));
    load();
}

MountainScape::MountainScape(float size, float roughness, int depth)
    : size(size), roughness(roughness), targetDepth(depth)
{
    generate();
}

// Restarts from the coarsest grid: a centre and six corners at random heights, forming one ring.
// The target depth is left alone, so a caller may change it before the next step.
void MountainScape::generate()
{
    currentDepth = 0;
    ringsDrawn = 0;
    done = false;
    ringCount = 1;
    vertexCount = 7;
    // Blue is drawn first, red last.
    const float blue = sysRandIn(0.0, 1.0);
    const float green = sysRandIn(0.0, 1.0);
    const float red = sysRandIn(0.0, 1.0);
    baseColour = Vector4(red, green, blue);

    // Centre first, then the corners counter-clockwise seen from above; subdivision and drawing
    // rely on this order.
    const float corners[7][2] = {{0.0f, 0.0f},
                                 {size, 0.0f},
                                 {0.5f * size, -sin60 * size},
                                 {-0.5f * size, -sin60 * size},
                                 {-size, 0.0f},
                                 {-0.5f * size, sin60 * size},
                                 {0.5f * size, sin60 * size}};
    vertices.assign(7, Vector4());
    for (int i = 0; i < 7; ++i) vertices[i] = Vector4(corners[i][0], sysRandIn(0.0, roughness), corners[i][1]);
}

void MountainScape::subdivide()
{
    const int oldRings = ringCount;
    ++currentDepth;
    // The 0.1 guards against pow landing just under a whole number and being truncated. Depth 3
    // gives 8 rings and 217 vertices.
    ringCount = static_cast<int>(std::pow(2.0, currentDepth) + 0.1);
    vertexCount = 1 + 3 * ringCount * (ringCount + 1);
    // Bumps halve with each level: a roughness of 2 gives 1 at depth 1, 0.5 at depth 2 and 0.03125
    // at depth 6.
    const float amplitude = roughness / static_cast<float>(ringCount);

    std::vector<Vector4> grid;
    grid.reserve(static_cast<std::size_t>(vertexCount));
    grid.push_back(vertices[0]);
    auto old = [this](int ring, int index) -> const Vector4& {
        // The index wraps, so the last edge of a ring closes on its first vertex.
        return vertices[ringStart(ring) + index % ringSize(ring)];
    };
    for (int m = 0; m < oldRings; ++m) {
        // Between old rings m and m + 1.
        int inner = 0, outer = 0;
        for (int sector = 0; sector < 6; ++sector) {
            // Walks the edges joining the two old rings, advancing the outer and inner ends in
            // turn. This makes new ring 2m + 1 with 6(2m + 1) vertices: 18 for m = 1.
            for (int j = 0; j < 2 * m + 1; ++j) {
                grid.push_back(displacedMidpoint(old(m, inner), old(m + 1, outer), amplitude));
                if (j % 2 == 0)
                    ++outer;
                else
                    ++inner;
            }
        }
        // On old ring m + 1: its vertices and the midpoints of its edges.
        int index = 0;
        for (int sector = 0; sector < 6; ++sector) {
            for (int k = 0; k < m + 1; ++k, ++index) {
                // Old vertices keep their heights; with the midpoints between them they form new
                // ring 2m + 2.
                grid.push_back(old(m + 1, index));
                grid.push_back(displacedMidpoint(old(m + 1, index), old(m + 1, index + 1), amplitude));
            }
        }
    }
    // Replaced only now, because the loops above still read the old grid.
    vertices = std::move(grid);
    if (currentDepth == targetDepth) done = true;
}

Vector4 MountainScape::colourForHeight(float height) const { return baseColour * height; }

void MountainScape::stripVertex(int index, const Vector4& normal, const Vector4& colour)
{
    const Vector4& v = vertices[index];
    batch_.push_back({{normal.x, normal.y, normal.z}, {colour.x, colour.y, colour.z}, {v.x, v.y, v.z}});
}

// A sector's triangles (a, b, c) as one strip, from the sector's last triangle back to its first,
// the order in which a strip keeps the grid's winding: the last gives c, a, b, each earlier one
// its b. Each triangle's own vertex of the strip is its last, whose colour a flat-shaded strip
// takes, so it carries the triangle's normal and the colour of a, the vertex that gives a
// triangle its colour.
void MountainScape::addStrip(const std::vector<Triangle>& triangles)
{
    for (auto t = triangles.rbegin(); t != triangles.rend(); ++t) {
        const Vector4& a = vertices[t->a];
        const Vector4 normal = triangleNormal(a, vertices[t->b], vertices[t->c]);
        const Vector4 colour = colourForHeight(a.y);
        if (t == triangles.rbegin()) {
            stripVertex(t->c, normal, colour);
            stripVertex(t->a, normal, colour);
        }
        stripVertex(t->b, normal, colour);
    }
}

void MountainScape::drawRing()
{
    if (ringsDrawn >= ringCount) return;
    const int r = ringsDrawn;
    if (r == 0) {
        innerIndex = 0;
        outerIndex = 1;
    }
    const int innerSize = ringSize(r), outerSize = ringSize(r + 1);
    auto innerAt = [&](int i) { return innerIndex + (i % innerSize + innerSize) % innerSize; };
    auto outerAt = [&](int o) { return outerIndex + o % outerSize; };
    batch_.clear();
    std::vector<Triangle> sector;
    sector.reserve(2 * static_cast<std::size_t>(r) + 1);
    int i = 0, o = 0;
    for (int s = 0; s < 6; ++s) {
        sector.clear();
        for (int j = 0; j <= 2 * r; ++j) {
            if (j % 2 == 0) {
                sector.push_back({innerAt(i), outerAt(o), outerAt(o + 1)});
                if (j < 2 * r) ++i;
                ++o;
            } else {
                sector.push_back({innerAt(i), innerAt(i - 1), outerAt(o)});
            }
        }
        addStrip(sector);
    }
    drawStrips(6, 2 * r + 3);
    innerIndex = outerIndex;
    outerIndex = innerIndex + outerSize;
    ++ringsDrawn;
}

// The ring's sectors as triangle strips from arrays: the triangles, normals and colours of a
// glBegin and glEnd per triangle, with a third of the vertices to light and without a call per
// attribute.
void MountainScape::drawStrips(int count, int length) const
{
    if (batch_.empty()) return;
    constexpr GLsizei stride = sizeof(BatchVertex);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glNormalPointer(GL_FLOAT, stride, batch_.front().normal);
    glColorPointer(3, GL_FLOAT, stride, batch_.front().colour);
    glVertexPointer(3, GL_FLOAT, stride, batch_.front().position);
    for (int strip = 0; strip < count; ++strip) glDrawArrays(GL_TRIANGLE_STRIP, strip * length, length);
    glPopClientAttrib();
}

// Spreads the work over frames: depth 6 takes six steps of subdivision, then 13 to draw its 64
// rings.
void MountainScape::step()
{
    if (currentDepth < targetDepth) {
        subdivide();
        return;
    }
    for (int k = 0; k < 5; ++k) drawRing();
}

Rockies::Rockies(GLSettings* settings)
    : GLModel(settings),
      depth_(settings->getInt("Depth")),
      scape_(3.5f, 2.0f, depth_),
      material_(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
{
}

void Rockies::initialize()
{
    glDrawBuffer(GL_FRONT);
    enableColouredSolids(material_);
    glShadeModel(GL_FLAT);

    enableSideLight();
}

void Rockies::draw()
{
    glPushMatrix();
    gluLookAt(0.0, 3.0, 4.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0);
    scape_.step();
    // The screen is cleared only when a new grid is ready: until then the old landscape stays.
    if (scape_.done) {
        // The step that sets this flag only subdivides, so the clear cannot wipe rings drawn in
        // the same frame.
        scape_.done = false;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glPopMatrix();
    glFlush();
}

void Rockies::update(float seconds)
{
    elapsed_ += seconds;
    // A negative hold time means none is set. A landscape finished within 10 seconds is replaced
    // at once; one finished at 25 stays until 35.
    if (scape_.ringsDrawn == scape_.ringCount && holdUntil_ < 0.0f)
        holdUntil_ = elapsed_ < 10.0f ? elapsed_ : elapsed_ + 10.0f;
    // A landscape finished before any time passed holds until 0, which is a time as well.
    if (holdUntil_ < 0.0f || elapsed_ < holdUntil_) return;

    const int previous = depth_;
    // The elapsed time includes the hold: finished at 25 and replaced at 35, the landscape earns a
    // deeper successor, while one finished at 31 keeps its depth.
    if (elapsed_ < 40.0f && depth_ < maximumDepth) ++depth_;
    if (elapsed_ > 130.0f && depth_ > minimumDepth) --depth_;
    holdUntil_ = -1.0f;
    elapsed_ = 0.0f;
    scape_.generate();
    // Must be set before the next step, which compares it with the depth generate has just reset
    // to 0.
    scape_.targetDepth = depth_;
    // Skipping an unchanged depth avoids writing the settings after every landscape.
    if (depth_ != previous) storeDepth();
}

// So that the next run starts at the adapted depth. Only "Depth" is written: the rest of the
// file may hold what the dialog or another process saved since this model loaded its settings.
void Rockies::storeDepth()
{
    if (Setting* setting = settings->get("Depth")) setting->value = depth_;
    try {
        settings->saveSetting("Depth");
    } catch (const IException& e) {
        // A damaged or unwritable settings file costs only the stored depth, not the saver.
        platformLogOnce("the landscape's depth is not stored: %s", e.what());
    }
}

void Rockies::reshape(long width, long height) { setPerspective(width, height, 45.0, 10.0, 1.0); }
