/*
 * Grows a random rock from an icosahedron. build jitters and stretches the twelve corners, then
 * alternates gatherNormals, which collects normals and bulge data from the faces, with subdivide,
 * which uses the bulge data to place new vertices on the edges. The last level gets normals only,
 * and geometry turns it into polygons for drawing.
 */
#include "gl/rock_mesh.hpp"

#include "platform/base/log.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "platform/base/random.hpp"

RockMeshLevel::RockMeshLevel(std::size_t vertexCapacity, std::size_t faceCapacity) : vertexCapacity_(vertexCapacity)
{
    vertices.reserve(vertexCapacity);
    faces.reserve(faceCapacity);
}

int RockMeshLevel::addVertex(const RockVertex& vertex)
{
    // A full level stays as it is and the caller gets the index of the last vertex, so faces built
    // from it still refer to an existing vertex.
    if (vertices.size() >= vertexCapacity_) {
        platformLog("Too Many Vertexes Were Added");
        return static_cast<int>(vertices.size()) - 1;
    }
    vertices.push_back(vertex);
    return static_cast<int>(vertices.size()) - 1;
}

void RockMeshLevel::addFace(int a, int b, int c)
{
    RockFace face;
    face.vertex[0] = a;
    face.vertex[1] = b;
    face.vertex[2] = c;
    faces.push_back(face);
}

namespace {

// Face normals averaged into the vertex normals and, when another level follows, each corner's
// outward direction and bulge from its two edges.
void gatherNormals(RockMeshLevel& mesh, bool refining)
{
    std::vector<RockVertex>& v = mesh.vertices;
    for (const RockFace& face : mesh.faces) {
        const Vector4 n =
            triangleNormal(v[face.vertex[0]].position, v[face.vertex[1]].position, v[face.vertex[2]].position);
        for (int corner : face.vertex) {
            RockVertex& vertex = v[corner];
            // A running mean: the old mean counts as normalCount faces and the new normal as one.
            // Normalizing waits until all faces are in, because doing it here would distort these
            // weights.
            vertex.normal = (vertex.normal * static_cast<float>(vertex.normalCount) + n) /
                            static_cast<float>(vertex.normalCount + 1);
            ++vertex.normalCount;
        }
        if (!refining) continue;
        for (int k = 0; k < 3; ++k) {
            RockVertex& vertex = v[face.vertex[k]];
            Vector4 e1 = vertex.position - v[face.vertex[(k + 1) % 3]].position;
            Vector4 e2 = vertex.position - v[face.vertex[(k + 2) % 3]].position;
            // Taken before the edges are normalized, which loses their lengths.
            const float shorter = std::min(e1.length(), e2.length());
            e1.normalize();
            e2.normalize();
            // Both edges point from a neighbour to this vertex, so their mean points out of a
            // sharp corner and nearly vanishes where the surface is flat: sharp corners push new
            // vertices out most.
            vertex.outward = (vertex.outward * static_cast<float>(vertex.edgeCount) + e1 + e2) /
                             static_cast<float>(vertex.edgeCount + 2);
            vertex.edgeCount += 2;
            // The smallest value over all faces at the vertex counts, so a short edge limits the
            // bulge.
            vertex.bulge = std::min(vertex.bulge, shorter * vertex.roughness);
        }
    }
    for (RockVertex& vertex : v) vertex.normal.normalize();
}

// The next level: the old vertices stay, each edge gets one new vertex, each face becomes four.
RockMeshLevel subdivide(const RockMeshLevel& mesh)
{
    // Three new vertices per face is the upper bound, reached if no edge were shared. The
    // icosahedron gets room for 3 * 20 + 12 = 72 but needs 42, as its 30 edges are each shared by
    // two faces.
    RockMeshLevel next(3 * mesh.faces.size() + mesh.vertices.size(), 4 * mesh.faces.size());
    for (const RockVertex& old : mesh.vertices) {
        // Only position and roughness carry over; the means and counts start again for the new
        // faces. Keeping the order keeps the old indices valid.
        RockVertex fresh;
        fresh.position = old.position;
        fresh.roughness = old.roughness;
        next.vertices.push_back(fresh);
    }

    // Each edge's vertex, by its two ends in either order.
    std::unordered_map<std::uint64_t, int> edgeVertices;
    auto edgeVertex = [&](int a, int b) {
        // The smaller index goes into the upper half, so edges (3, 7) and (7, 3) share a key.
        // Neighbouring faces thus share one vertex, without cracks and with a common normal.
        const std::uint64_t key = (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) | std::uint32_t(std::max(a, b));
        const auto found = edgeVertices.find(key);
        if (found != edgeVertices.end()) return found->second;
        const RockVertex& va = mesh.vertices[a];
        const RockVertex& vb = mesh.vertices[b];
        RockVertex made;
        // The midpoint of the two ends after each is pushed out by its own bulge; the ends
        // themselves do not move.
        made.position = ((va.position + va.outward * va.bulge) + (vb.position + vb.outward * vb.bulge)) * 0.5f;
        made.edgeKey[0] = a;
        made.edgeKey[1] = b;
        made.roughness = (va.roughness + vb.roughness) * 0.5f;
        const int index = next.addVertex(made);
        edgeVertices.emplace(key, index);
        return index;
    };

    for (const RockFace& face : mesh.faces) {
        const int a = face.vertex[0], b = face.vertex[1], c = face.vertex[2];
        const int ab = edgeVertex(a, b);
        const int bc = edgeVertex(b, c);
        const int ca = edgeVertex(c, a);
        // Three corner triangles and the middle one, each wound like the parent face.
        next.addFace(a, ab, ca);
        next.addFace(b, bc, ab);
        next.addFace(c, ca, bc);
        next.addFace(ab, bc, ca);
    }
    return next;
}

}  // namespace

RockMesh::RockMesh(float size, int depth) : size(size), depth(depth) {}

// Each call builds a rock from new random numbers, so repeated calls generally give different
// shapes.
void RockMesh::drawGeometry(float t) { geometry(build()).draw(); }

RockMeshLevel RockMesh::build() const
{
    RockMeshLevel mesh(12, 20);
    for (const auto& corner : icosahedronVertices) {
        // Each corner's distance is scaled by 0.7 to 1.3; the stretch below lengthens the whole
        // rock along x by up to half.
        const double scale = 0.7 + sysRand() * 0.6 / SYS_RAND_MAX;
        RockVertex vertex;
        vertex.position =
            Vector4(static_cast<float>(corner[0] * scale * size), static_cast<float>(corner[1] * scale * size),
                    static_cast<float>(corner[2] * scale * size));
        mesh.addVertex(vertex);
    }
    const double stretch = 1.0 + sysRand() * 0.5 / SYS_RAND_MAX;
    for (RockVertex& vertex : mesh.vertices) vertex.position.x = static_cast<float>(vertex.position.x * stretch);
    // Reversing the corners reverses the winding, which decides the front side; subdivision and
    // drawing keep it.
    for (const auto& face : icosahedronFaces) mesh.addFace(face[2], face[1], face[0]);

    // A negative depth counts as 0. Depth 2 subdivides twice, giving 20 * 4 * 4 = 320 faces, and
    // gathers three times, since each new level starts without normals.
    for (int level = std::max(depth, 0);; --level) {
        gatherNormals(mesh, level > 0);
        if (level == 0) return mesh;
        mesh = subdivide(mesh);
    }
}

ShapeGeometry RockMesh::geometry(const RockMeshLevel& rock)
{
    ShapeGeometry shape;
    for (const RockFace& face : rock.faces) {
        shape.begin(GL_POLYGON);
        // Using the averaged vertex normals, not one per face, lets the lighting run smoothly
        // across edges.
        for (int corner : face.vertex) shape.add(rock.vertices[corner].normal, rock.vertices[corner].position);
    }
    return shape;
}
