// A rock: an icosahedron with randomly scaled vertices, stretched along x, then refined level by
// level. Every new edge vertex lies halfway between its two ends after both are pushed out along
// their mean edge direction, which smooths the rock and keeps its shape at every scale.
//
// A RockMesh is a root drawable; its owner usually issues its geometry from inside its own
// drawGeometry, so that the owner's display list records one rock. Drawn without a list it shows a
// new rock every time.
#pragma once
#include <cstddef>
#include <vector>

#include "gl/scene.hpp"
#include "gl/shapes.hpp"
#include "gl/vector.hpp"

struct RockVertex {
    Vector4 position;
    Vector4 normal;  // running mean of the normals of the faces round it
    int normalCount = 0;
    Vector4 outward;  // running mean of the unit vectors from its neighbours towards it
    int edgeCount = 0;
    float bulge = 1e30f;        // the shortest neighbouring edge times roughness
    int edgeKey[2] = {-1, -1};  // the two older vertices it was made between
    float roughness = 0.317611f;
};

struct RockFace {
    int vertex[3] = {-1, -1, -1};
};

// One level of refinement: vertex and face tables sized once.
class RockMeshLevel {
public:
    RockMeshLevel(std::size_t vertexCapacity, std::size_t faceCapacity);

    // Appends the vertex and returns its index. A full table adds nothing: it prints
    // "Too Many Vertexes Were Added" and returns the index of the last vertex.
    int addVertex(const RockVertex& vertex);
    void addFace(int a, int b, int c);

    std::vector<RockVertex> vertices;
    std::vector<RockFace> faces;

private:
    std::size_t vertexCapacity_;
};

class RockMesh : public RootDrawable {
public:
    RockMesh(float size, int depth);

    // A new random rock, 13 numbers from the system's generator.
    void drawGeometry(float t) override;

    // The finished rock: 20 x 4^depth faces and 10 x 4^depth + 2 vertices with unit normals.
    RockMeshLevel build() const;
    // Its faces as polygons, ready to be drawn.
    static ShapeGeometry geometry(const RockMeshLevel& rock);

    float size;
    int depth;  // refinement levels; below 0 counts as 0
};
