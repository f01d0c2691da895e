// "Rocky Mountains": a fractal landscape grown on a hexagonal grid by random midpoint
// displacement, drawn into the front buffer a few rings of triangles per frame from the centre
// outward. The subdivision depth adapts to how long a landscape takes and is stored again.
#pragma once
#include <memory>
#include <vector>

#include "gl/material.hpp"
#include "gl/model.hpp"
#include "gl/vector.hpp"
#include "module/settings.hpp"

class RockiesSettings : public GLSettings {
public:
    RockiesSettings();
};

class Rockies;

class RockiesMgr : public ModelManager<RockiesSettings, Rockies> {
public:
    const char* title() override { return "Rocky Mountains"; }
};

// A hexagon of `ringCount` rings round a centre vertex; ring k holds 6k vertices in order round the
// centre, and y is the height.
class MountainScape {
public:
    MountainScape(float size, float roughness, int depth);

    // One subdivision level, or, once the grid is deep enough, five rings drawn.
    void step();
    // A new colour and seven new heights: the hexagon's centre and corners.
    void generate();
    void subdivide();
    // The next ring of triangles, outside those drawn so far, a strip per sector from vertex arrays.
    void drawRing();
    // The colour of a vertex at that height: valleys dark, peaks bright.
    Vector4 colourForHeight(float height) const;

    // The index of vertex `index` (wrapping) of ring `ring` of a grid.
    static int ringStart(int ring) { return ring == 0 ? 0 : 1 + 3 * ring * (ring - 1); }
    static int ringSize(int ring) { return ring == 0 ? 1 : 6 * ring; }

    bool done = false;  // the last level is made; the owner clears the screen and this flag
    float size;         // the hexagon's radius
    float roughness;    // height range of the first seven vertices, base of the displacement
    int targetDepth;
    int currentDepth = 0;
    int ringCount = 0;
    int ringsDrawn = 0;
    int vertexCount = 0;
    int innerIndex = 0;  // first vertex of the ring being drawn
    int outerIndex = 0;  // and of the ring outside it
    Vector4 baseColour;
    std::vector<Vector4> vertices;

private:
    struct BatchVertex {
        float normal[3];
        float colour[3];
        float position[3];
    };
    struct Triangle {
        int a, b, c;
    };
    void stripVertex(int index, const Vector4& normal, const Vector4& colour);
    void addStrip(const std::vector<Triangle>& triangles);
    void drawStrips(int count, int length) const;

    std::vector<BatchVertex> batch_;  // the strips of the ring being drawn
};

class Rockies : public GLModel {
public:
    static constexpr int minimumDepth = 4;
    static constexpr int maximumDepth = 8;

    // "Depth" is read within its range: each level quadruples the grid.
    explicit Rockies(GLSettings* settings);

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;
    bool doubleBuffered() override { return false; }

    float elapsed() const { return elapsed_; }      // seconds since the landscape was started
    float holdUntil() const { return holdUntil_; }  // when it is replaced; below 0 while growing
    int depth() const { return depth_; }            // for the next landscape
    const MountainScape& scape() const { return scape_; }

private:
    void storeDepth();

    float elapsed_ = 0.0f;
    float holdUntil_ = -1.0f;
    int depth_;
    MountainScape scape_;
    Material material_;
};
