/*
 * Builds the vertices and normals of the ready-made shapes and issues them to OpenGL. A shape
 * computes its whole geometry as a list of primitives over one shared vertex array, and only then
 * is it sent in immediate mode. Building makes no OpenGL calls, so it needs no current context;
 * drawing does. Vertex order is chosen so that faces run counter-clockwise seen from the side
 * their normals point to.
 */
#include "gl/shapes.hpp"

#include <cmath>

namespace {
// The squares of the two constants add up to 1, so the vertices lie on the unit sphere and can
// serve as their own normals.
constexpr float icoX = 0.525731112119133606f;
constexpr float icoZ = 0.850650808352039932f;
constexpr double twoPi = 6.283185307179586;
}  // namespace

// The extern declaration in the header gives this const array external linkage; without it the
// array would be private to this source file.
const float icosahedronVertices[12][3] = {
    {-icoX, 0.0f, icoZ}, {icoX, 0.0f, icoZ},  {-icoX, 0.0f, -icoZ}, {icoX, 0.0f, -icoZ},
    {0.0f, icoZ, icoX},  {0.0f, icoZ, -icoX}, {0.0f, -icoZ, icoX},  {0.0f, -icoZ, -icoX},
    {icoZ, icoX, 0.0f},  {-icoZ, icoX, 0.0f}, {icoZ, -icoX, 0.0f},  {-icoZ, -icoX, 0.0f},
};

// The triples run clockwise seen from outside, so code that draws them has to reverse the order.
// Neighbouring faces cross their shared edge in opposite directions, which keeps the winding
// consistent.
const int icosahedronFaces[20][3] = {
    {0, 4, 1}, {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
    {5, 3, 8}, {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
    {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11},
};

// ShapeGeometry

void ShapeGeometry::begin(GLenum mode) { primitives_.push_back({mode, vertices_.size(), 0}); }

// Needs an earlier begin, since back() on an empty list is undefined. Only the newest primitive
// can grow, because the vertices of each one must stay contiguous from its first index.
void ShapeGeometry::add(const Vector4& normal, const Vector4& position)
{
    vertices_.push_back({normal, position});
    ++primitives_.back().count;
}

void ShapeGeometry::draw() const
{
    for (const Primitive& primitive : primitives_) {
        glBegin(primitive.mode);
        for (std::size_t i = 0; i < primitive.count; ++i) {
            const Vertex& v = vertex(primitive, i);
            glNormal3fv(v.normal.data());
            glVertex3fv(v.position.data());
        }
        glEnd();
    }
}

// Fields changed after the display list was recorded do not show until compile runs again.
void MeshShape::drawGeometry(float t) { geometry().draw(); }

// CoilShape

CoilShape::CoilShape(float height, float radius, float turns, int segments)
    : height(height), radius(radius), turns(turns), segments(segments)
{
}

ShapeGeometry CoilShape::geometry() const
{
    ShapeGeometry shape;
    // The upper limit keeps the two tables below within bounds, and the negated test rejects NaN
    // as well as zero and negative turns.
    if (segments < 1 || segments > maximumSegments || !(turns > 0.0f)) return shape;

    // An eighth of the height per turn: height 8 with 4 turns gives a ribbon 0.25 wide.
    const float width = 0.125f * height / turns;
    const float top = 0.5f * height;
    const float bottom = -height * 0.5f;
    float cosines[maximumSegments + 1];
    float sines[maximumSegments + 1];
    for (int i = 0; i <= segments; ++i) {
        const double a = i * twoPi / segments;
        cosines[i] = static_cast<float>(std::cos(a));
        sines[i] = static_cast<float>(std::sin(a));
    }
    // Turns may be fractional: 10 segments and 2.5 turns give 25 steps, hence 26 vertex pairs. If
    // the product is not whole, the strip ends at the last whole point below the top.
    const float points = static_cast<float>(segments) * turns;
    const float step = (top - bottom - width) / points;

    for (bool outer : {true, false}) {
        shape.begin(GL_QUAD_STRIP);
        for (int i = 0; static_cast<float>(i) <= points; ++i) {
            const int k = i % segments;
            const float x = cosines[k] * radius;
            const float z = sines[k] * radius;
            const float y = static_cast<float>(i) * step + bottom;
            const Vector4 lower(x, y, z);
            const Vector4 upper(x, y + width, z);
            if (outer) {
                const Vector4 normal(cosines[k], 0.0f, sines[k]);
                shape.add(normal, lower);
                shape.add(normal, upper);
            } else {
                // The inner strip swaps lower and upper as well as negating the normal, which
                // reverses the winding so that its front faces the axis.
                const Vector4 normal(-cosines[k], 0.0f, -sines[k]);
                shape.add(normal, upper);
                shape.add(normal, lower);
            }
        }
    }
    return shape;
}

// IcoSphere

namespace {

// Expects unit vectors. Each level replaces a triangle by three corner triangles and a middle one,
// all wound like their parent, so depth 2 turns the 20 faces into 320.
void subdivide(ShapeGeometry& shape, float radius, const Vector4& p, const Vector4& q, const Vector4& r, int depth)
{
    if (depth <= 0) {
        shape.begin(GL_POLYGON);
        // Reversed order turns the table's clockwise faces counter-clockwise. The unscaled vector
        // is the normal; only the position takes the radius.
        for (const Vector4* v : {&r, &q, &p}) shape.add(*v, *v * radius);
        return;
    }
    // The sums need no halving, since normalising discards their length. It also lifts the
    // midpoints onto the sphere; without it the faces would only be split flat.
    Vector4 pq = p + q;
    Vector4 qr = q + r;
    Vector4 rp = r + p;
    pq.normalize();
    qr.normalize();
    rp.normalize();
    subdivide(shape, radius, p, pq, rp, depth - 1);
    subdivide(shape, radius, q, qr, pq, depth - 1);
    subdivide(shape, radius, r, rp, qr, depth - 1);
    subdivide(shape, radius, pq, qr, rp, depth - 1);
}

}  // namespace

IcoSphere::IcoSphere(float radius, int depth) : radius(radius), depth(depth) {}

ShapeGeometry IcoSphere::geometry() const
{
    ShapeGeometry shape;
    for (const auto& face : icosahedronFaces) {
        subdivide(shape, radius, Vector4(icosahedronVertices[face[0]]), Vector4(icosahedronVertices[face[1]]),
                  Vector4(icosahedronVertices[face[2]]), depth);
    }
    return shape;
}

// TorusShape

TorusShape::TorusShape(float innerRadius, float outerRadius, int sides, int rings, float sideOffset)
    : innerRadius(innerRadius), outerRadius(outerRadius), sides(sides), rings(rings), sideOffset(sideOffset)
{
}

ShapeGeometry TorusShape::geometry() const
{
    ShapeGeometry shape;
    // Both counts are used as divisors and in remainders below, so zero must not get through.
    if (sides < 1 || rings < 1) return shape;

    // The seam uses the first angles again, so the surface closes without cracks.
    auto ringPoint = [this](int ring, int side, Vector4& normal, Vector4& position) {
        const double theta = (ring % rings) * twoPi / rings;
        // With 4 sides and an offset of 0.5 the corners lie at 45, 135, 225 and 315 degrees, so
        // the last side is centred on the outer equator.
        const double phi = ((side % sides) + static_cast<double>(sideOffset)) * twoPi / sides;
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        const double cosTheta = std::cos(theta);
        const double sinTheta = std::sin(theta);
        // Distance from the z axis: a tube of radius 1 on a ring of radius 3 runs from 4 on the
        // outside to 2 on the inside.
        const double distance = outerRadius + innerRadius * cosPhi;
        normal = Vector4(static_cast<float>(cosPhi * cosTheta), static_cast<float>(cosPhi * sinTheta),
                         static_cast<float>(sinPhi));
        position = Vector4(static_cast<float>(distance * cosTheta), static_cast<float>(distance * sinTheta),
                           static_cast<float>(innerRadius * sinPhi));
    };

    Vector4 normal, position;
    for (int ring = 0; ring < rings; ++ring) {
        // Counter-clockwise seen from outside: along the ring first, then round the tube.
        shape.begin(GL_QUAD_STRIP);
        // One step more than there are sides closes the tube: 8 sides give 18 vertices per strip.
        for (int side = 0; side <= sides; ++side) {
            ringPoint(ring, side, normal, position);
            shape.add(normal, position);
            ringPoint(ring + 1, side, normal, position);
            shape.add(normal, position);
        }
    }
    return shape;
}
