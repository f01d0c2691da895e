// Ready-made drawables the models build with: a helical ribbon, a subdivided icosahedron sphere and a
// solid torus. Each builds its geometry as a list of primitives and issues it in drawGeometry, so the
// display list of its first draw records it once.
#pragma once
#include <GL/gl.h>

#include <cstddef>
#include <vector>

#include "gl/scene.hpp"
#include "gl/vector.hpp"

// The regular icosahedron on the unit sphere, shared by IcoSphere and RockMesh.
extern const float icosahedronVertices[12][3];
extern const int icosahedronFaces[20][3];

// OpenGL primitives with a normal at every vertex, ready to be issued in immediate mode.
class ShapeGeometry {
public:
    struct Vertex {
        Vector4 normal;
        Vector4 position;
    };
    struct Primitive {
        GLenum mode;
        std::size_t first;  // index of its first vertex
        std::size_t count;
    };

    void begin(GLenum mode);
    // Adds a vertex to the primitive that the last begin started.
    void add(const Vector4& normal, const Vector4& position);
    // glBegin, glNormal3fv and glVertex3fv for every vertex, glEnd, primitive by primitive.
    void draw() const;

    const std::vector<Primitive>& primitives() const { return primitives_; }
    const Vertex& vertex(const Primitive& primitive, std::size_t index) const
    {
        return vertices_[primitive.first + index];
    }

private:
    std::vector<Primitive> primitives_;
    std::vector<Vertex> vertices_;
};

// A scene object drawn from the primitives that geometry() builds.
class MeshShape : public SceneObject {
public:
    void drawGeometry(float t) override;
    virtual ShapeGeometry geometry() const = 0;
};

// A ribbon winding `turns` times round the y axis, its lower edge rising from -height/2 to
// height/2 minus its width; two quad strips, one facing out and one facing in.
class CoilShape : public MeshShape {
public:
    static constexpr int maximumSegments = 99;

    // segments is the number of points per turn, 1 to 99; turns must be positive. Outside these
    // the coil is empty.
    CoilShape(float height, float radius, float turns, int segments);

    ShapeGeometry geometry() const override;

    float height;
    float radius;
    float turns;
    int segments;
};

// A sphere of 20 x 4^depth triangles, each its own polygon with the unit vertex as its normal.
class IcoSphere : public MeshShape {
public:
    IcoSphere(float radius, int depth);

    ShapeGeometry geometry() const override;

    float radius;
    int depth;  // subdivision levels; below 0 counts as 0
};

// A solid torus round the z axis: one quad strip per ring segment, normals from the tube's centre.
class TorusShape : public MeshShape {
public:
    // sideOffset turns the tube's sides by that fraction of a side: 0.5 puts the middle of a side,
    // rather than an edge, on the ring's outer equator.
    TorusShape(float innerRadius, float outerRadius, int sides, int rings, float sideOffset = 0.0f);

    ShapeGeometry geometry() const override;

    float innerRadius;  // of the tube
    float outerRadius;  // of the ring
    int sides;          // round the tube
    int rings;          // round the ring
    float sideOffset;   // where the tube's first side begins, in sides
};
