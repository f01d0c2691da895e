/*
 * Builds meshes on the CPU and checks the vertices, normals and counts they hold; no GL function
 * is called, so no context is needed. One shared check of unit normals and winding runs over a
 * table of spheres, tori and coils, and the tests after it pin down each shape's own layout. The
 * tests that build rocks seed sysRand first, because building one draws from that shared
 * generator.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "gl/rock_mesh.hpp"
#include "gl/shapes.hpp"
#include "platform/base/random.hpp"

namespace {

constexpr float tolerance = 1e-5f;

// The normal that a primitive's corners wind round (counter-clockwise seen from its tip), for the
// triangle or quad that starts at `first`.
Vector4 windingNormal(const ShapeGeometry& shape, const ShapeGeometry::Primitive& p, std::size_t first)
{
    // Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1). The length is twice the triangle's area, so
    // callers may rely on the direction but not on the size, and a triangle without area gives
    // zero.
    const Vector4& a = shape.vertex(p, first).position;
    const Vector4& b = shape.vertex(p, first + 1).position;
    const Vector4& c = shape.vertex(p, first + 2).position;
    return cross(b - a, c - a);
}

// Every normal has length 1 and every face winds counter-clockwise seen from the side its normals
// point to, so that culling back faces keeps the lit side.
void expectUnitNormalsAndOutwardWinding(const ShapeGeometry& shape)
{
    ASSERT_FALSE(shape.primitives().empty());
    for (const auto& p : shape.primitives()) {
        for (std::size_t i = 0; i < p.count; ++i) ASSERT_NEAR(shape.vertex(p, i).normal.length(), 1.0f, tolerance);
        // A quad strip gains a quad with each two vertices, so 26 vertices are tested at 0, 2, up
        // to 22: 12 quads. Other modes count as one face and get one pass. A quad's first three
        // vertices wind the same way as the whole quad.
        const std::size_t step = p.mode == GL_QUAD_STRIP ? 2 : p.count;
        for (std::size_t first = 0; first + 2 < p.count; first += step) {
            Vector4 mean;
            mean.set(0, 0, 0);
            for (std::size_t i = first; i < first + 3; ++i) mean += shape.vertex(p, i).normal;
            // The sum is never divided by three, since its sign is all that counts. The strict
            // comparison also fails a face with no area.
            ASSERT_GT(windingNormal(shape, p, first).dot(mean), 0.0f) << "face at vertex " << p.first + first;
        }
    }
}

// The geometry is a function so that the mesh is built inside the running test, not while the
// cases are registered.
struct ShapeCase {
    const char* name;
    std::function<ShapeGeometry()> geometry;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeNormalTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeNormalTest, NormalsAreUnitAndFacesWindOutward)
{
    expectUnitNormalsAndOutwardWinding(GetParam().geometry());
}

// The last argument makes each name a test name suffix, so names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeNormalTest,
    testing::Values(ShapeCase{"IcoSphereDepth0", [] { return IcoSphere(2.0f, 0).geometry(); }},
                    ShapeCase{"IcoSphereDepth3", [] { return IcoSphere(0.05f, 3).geometry(); }},
                    ShapeCase{"Torus", [] { return TorusShape(0.1f, 1.0f, 12, 36).geometry(); }},
                    ShapeCase{"TorusCoarse", [] { return TorusShape(0.5f, 1.0f, 3, 3).geometry(); }},
                    ShapeCase{"TorusHalfSideTurned", [] { return TorusShape(0.1f, 1.0f, 8, 25, 0.5f).geometry(); }},
                    ShapeCase{"Coil", [] { return CoilShape(2.0f, 0.5f, 1.0f, 9).geometry(); }},
                    ShapeCase{"CoilManyTurns", [] { return CoilShape(2.0f, 0.5f, 2.5f, 99).geometry(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Coil

struct CoilCase {
    float turns;
    // Steps per turn; the pairs come to turns x segments + 1, so 2.5 turns of 10 steps need 26.
    int segments;
    std::size_t pairs;  // point pairs in each of the two strips; 0 for no coil
};

TEST(CoilShapeTest, DrawsTwoStripsOfOnePointPairPerStep)
{
    // 1 and 99 segments still draw, while 0 and 100 give no primitives, as do a negative count and
    // turns that are zero, negative or NaN.
    for (const CoilCase& c :
         {CoilCase{1.0f, 9, 10}, CoilCase{2.5f, 10, 26}, CoilCase{1.0f, 1, 2}, CoilCase{1.0f, 99, 100},
          CoilCase{1.0f, 0, 0}, CoilCase{1.0f, 100, 0}, CoilCase{1.0f, -4, 0}, CoilCase{0.0f, 9, 0},
          CoilCase{-1.0f, 9, 0}, CoilCase{NAN, 9, 0}}) {
        SCOPED_TRACE(testing::Message() << c.turns << " turns, " << c.segments << " segments");
        const ShapeGeometry coil = CoilShape(2.0f, 0.5f, c.turns, c.segments).geometry();
        if (c.pairs == 0) {
            EXPECT_TRUE(coil.primitives().empty());
            continue;
        }
        ASSERT_EQ(coil.primitives().size(), 2u);
        for (const auto& strip : coil.primitives()) {
            EXPECT_EQ(strip.mode, GLenum(GL_QUAD_STRIP));
            EXPECT_EQ(strip.count, 2 * c.pairs);
        }
    }
}

// The coil spans -1 to 1. Its lower edge climbs 2 - 0.25 = 1.75, from -1 to 0.75, so the upper
// edge of the last pair ends at the top.
TEST(CoilShapeTest, RibbonRisesByItsWidthLessThanTheHeightAndClosesEachTurn)
{
    const ShapeGeometry coil = CoilShape(2.0f, 0.5f, 1.0f, 9).geometry();
    const auto& outer = coil.primitives()[0];
    const auto& inner = coil.primitives()[1];
    const Vector4& firstLower = coil.vertex(outer, 0).position;
    const Vector4& firstUpper = coil.vertex(outer, 1).position;
    const Vector4& lastLower = coil.vertex(outer, outer.count - 2).position;

    EXPECT_FLOAT_EQ(firstUpper.y - firstLower.y, 0.25f);
    EXPECT_FLOAT_EQ(firstLower.y, -1.0f);
    EXPECT_FLOAT_EQ(lastLower.y, 0.75f);
    EXPECT_FLOAT_EQ(lastLower.x, 0.5f) << "the last pair is at angle 0 again";
    // Against zero this comparison allows just a few of the smallest float steps, so a rounding
    // remainder of 1e-7 would already fail.
    EXPECT_FLOAT_EQ(lastLower.z, 0.0f);
    // The inner face lists each pair upper first and faces the axis.
    EXPECT_FLOAT_EQ(coil.vertex(inner, 0).position.y, firstUpper.y);
    EXPECT_FLOAT_EQ(coil.vertex(inner, 0).normal.x, -1.0f);
}

// IcoSphere

TEST(IcoSphereTest, DepthZeroIsTheIcosahedronWithEachFaceReversed)
{
    const ShapeGeometry sphere = IcoSphere(2.0f, 0).geometry();
    ASSERT_EQ(sphere.primitives().size(), 20u);
    for (std::size_t f = 0; f < 20; ++f) {
        const auto& polygon = sphere.primitives()[f];
        EXPECT_EQ(polygon.mode, GLenum(GL_POLYGON));
        ASSERT_EQ(polygon.count, 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            // The table lists corners the opposite way round from the drawn faces, so k = 0, 1, 2
            // reads entries 2, 1, 0.
            const float* corner = icosahedronVertices[icosahedronFaces[f][2 - k]];
            const auto& v = sphere.vertex(polygon, k);
            EXPECT_FLOAT_EQ(v.position.x, corner[0] * 2.0f);
            EXPECT_FLOAT_EQ(v.position.y, corner[1] * 2.0f);
            EXPECT_FLOAT_EQ(v.position.z, corner[2] * 2.0f);
            EXPECT_FLOAT_EQ(v.normal.z, corner[2]);
        }
    }
}

TEST(IcoSphereTest, EachLevelSplitsEveryTriangleInFourOnTheSphere)
{
    for (int depth : {-1, 0, 1, 2, 4}) {
        const ShapeGeometry sphere = IcoSphere(0.5f, depth).geometry();
        // Shifting by twice the depth multiplies by 4 per level: depth 2 gives 20 x 16 = 320. A
        // negative depth counts as 0, which also keeps the shift count valid.
        EXPECT_EQ(sphere.primitives().size(), 20u << (2 * std::max(depth, 0))) << depth;
        for (const auto& p : sphere.primitives())
            for (std::size_t i = 0; i < p.count; ++i)
                ASSERT_NEAR(sphere.vertex(p, i).position.length(), 0.5f, tolerance);
    }
}

// Torus

TEST(TorusShapeTest, OneClosedStripPerRingRoundATubeOfTheInnerRadius)
{
    const float tube = 0.1f, ring = 1.0f;
    const int sides = 12, rings = 36;
    const ShapeGeometry torus = TorusShape(tube, ring, sides, rings).geometry();
    ASSERT_EQ(torus.primitives().size(), std::size_t(rings));
    for (const auto& strip : torus.primitives()) {
        ASSERT_EQ(strip.count, std::size_t(2 * (sides + 1)));
        for (std::size_t i = 0; i < strip.count; ++i) {
            const auto& v = torus.vertex(strip, i);
            // The nearest point on the tube's centre circle: drop z, then scale to the ring
            // radius. The tube is thinner than the ring, so x and y are never both 0 and
            // normalizing works.
            Vector4 centre(v.position.x, v.position.y, 0.0f);
            centre.normalize();
            centre *= ring;
            const Vector4 fromCentre = v.position - centre;
            ASSERT_NEAR(fromCentre.length(), tube, tolerance);
            // Unit vectors pointing the same way have a dot product of 1. Dividing by 0.1 makes
            // position errors ten times larger, hence the wider tolerance.
            ASSERT_NEAR((fromCentre / tube).dot(v.normal), 1.0f, 1e-4f);
        }
        // The seam closes: the strip ends where it began.
        EXPECT_EQ(torus.vertex(strip, 0).position.z, torus.vertex(strip, strip.count - 2).position.z);
    }
    EXPECT_TRUE(TorusShape(0.1f, 1.0f, 0, 12).geometry().primitives().empty());
    EXPECT_TRUE(TorusShape(0.1f, 1.0f, 4, 0).geometry().primitives().empty());
}

// The angle round the tube, in sides, of every vertex is a whole number plus the offset, and the
// first strip starts at the offset itself; the outermost points lie where the tube angle is
// nearest 0.
TEST(TorusShapeTest, TheSideOffsetTurnsEveryVertexRoundTheTube)
{
    const float tube = 0.1f, ring = 1.0f;
    const double pi = std::acos(-1.0);
    for (const float offset : {0.0f, 0.5f, 0.25f}) {
        for (const int sides : {8, 3}) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << ", " << sides << " sides");
            const ShapeGeometry torus = TorusShape(tube, ring, sides, 25, offset).geometry();
            ASSERT_EQ(torus.primitives().size(), 25u);
            double outermost = 0.0;
            for (const auto& strip : torus.primitives()) {
                for (std::size_t i = 0; i < strip.count; ++i) {
                    const auto& v = torus.vertex(strip, i);
                    const double b = std::atan2(v.position.y, v.position.x);
                    const double a = std::atan2(v.normal.z, v.normal.x * std::cos(b) + v.normal.y * std::sin(b));
                    // With 8 sides and offset 0.5, a vertex at pi/8 is 0.5 sides round and gives
                    // 0. The jump of atan2 between pi and -pi is a full 8 sides, so the result
                    // stays whole.
                    const double inSides = a * sides / (2 * pi) - offset;
                    ASSERT_NEAR(inSides, std::round(inSides), 1e-4) << "vertex " << strip.first + i;
                    outermost = std::max(outermost, std::hypot(double(v.position.x), double(v.position.y)));
                }
            }
            const auto& first = torus.vertex(torus.primitives()[0], 0);
            EXPECT_NEAR(first.normal.z, std::sin(offset * 2 * pi / sides), 1e-5);
            // The corners beside angle 0 lie offset sides away one way and 1 - offset the other.
            // For 0.5 and 8 sides that is pi/8, so the outermost radius is 1 + 0.1 x cos(pi/8),
            // about 1.0924.
            const double nearest = std::min(offset, 1.0f - offset) * 2 * pi / sides;
            EXPECT_NEAR(outermost, ring + tube * std::cos(nearest), 1e-5);
        }
    }
}

// Rock

TEST(RockMeshTest, EachLevelHasFourTimesTheFacesAndOneVertexPerEdge)
{
    sysSrand(7);
    for (int depth : {-1, 0, 1, 2, 3}) {
        testing::internal::CaptureStderr();
        const RockMeshLevel rock = RockMesh(0.1f, depth).build();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the tables never overflow";
        // At depth 1 the 30 edge midpoints join the 12 corners: 42 = 10 x 4 + 2. Storing a
        // midpoint once per face would give more.
        const std::size_t levels = 1u << (2 * std::max(depth, 0));
        EXPECT_EQ(rock.faces.size(), 20 * levels) << depth;
        EXPECT_EQ(rock.vertices.size(), 10 * levels + 2) << depth;
        for (const RockVertex& v : rock.vertices) {
            ASSERT_NEAR(v.normal.length(), 1.0f, tolerance);
            ASSERT_FLOAT_EQ(v.roughness, 0.317611f);
        }
        EXPECT_EQ(RockMesh::geometry(rock).primitives().size(), rock.faces.size());
    }
}

TEST(RockMeshTest, VerticesAreRandomlyScaledAndStretchedAlongXOnly)
{
    const float size = 0.5f;
    sysSrand(1234);
    double scales[12];
    // Replays the draws in the order a rock takes them: 12 scales, from 0.7 for a draw of 0 to 1.3
    // for 32767, then one stretch from 1 to 1.5.
    for (double& s : scales) s = 0.7 + sysRand() * 0.6 / 32767;
    const double stretch = 1.0 + sysRand() * 0.5 / 32767;
    const int afterRock = sysRand();
    // With a stretch of exactly 1, the check of x below could not tell stretching from none.
    ASSERT_GT(stretch, 1.0);

    sysSrand(1234);
    const RockMeshLevel rock = RockMesh(size, 0).build();
    ASSERT_EQ(rock.vertices.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const Vector4& p = rock.vertices[i].position;
        EXPECT_NEAR(p.x, icosahedronVertices[i][0] * scales[i] * size * stretch, tolerance) << i;
        EXPECT_NEAR(p.y, icosahedronVertices[i][1] * scales[i] * size, tolerance) << i;
        EXPECT_NEAR(p.z, icosahedronVertices[i][2] * scales[i] * size, tolerance) << i;
    }
    EXPECT_EQ(sysRand(), afterRock) << "a rock takes 13 numbers";
}

TEST(RockMeshTest, DepthZeroNormalsAreTheMeanOfTheFiveFacesRoundEachVertex)
{
    sysSrand(99);
    const RockMeshLevel rock = RockMesh(1.0f, 0).build();
    for (int i = 0; i < 12; ++i) {
        Vector4 mean;
        mean.set(0, 0, 0);
        int faces = 0;
        for (const RockFace& f : rock.faces) {
            if (f.vertex[0] != i && f.vertex[1] != i && f.vertex[2] != i) continue;
            // Each face normal has length 1 before it is added, so large and small faces weigh the
            // same.
            mean += triangleNormal(rock.vertices[f.vertex[0]].position, rock.vertices[f.vertex[1]].position,
                                   rock.vertices[f.vertex[2]].position);
            ++faces;
        }
        ASSERT_EQ(faces, 5);
        mean.normalize();
        EXPECT_NEAR(mean.dot(rock.vertices[i].normal), 1.0f, tolerance) << i;
        EXPECT_GT(mean.dot(rock.vertices[i].position), 0.0f) << "normals point outward";
    }
}

TEST(RockMeshTest, TwoRocksInARowDiffer)
{
    sysSrand(5);
    const RockMesh mesh(0.1f, 1);
    const RockMeshLevel first = mesh.build();
    // There is no reseeding in between, so the second build goes on with later numbers of the
    // sequence.
    const RockMeshLevel second = mesh.build();
    EXPECT_NE(first.vertices[0].position.x, second.vertices[0].position.x);
}

TEST(RockMeshTest, FullVertexTableReportsAndAddsNothing)
{
    RockMeshLevel level(1, 0);
    EXPECT_EQ(level.addVertex(RockVertex{}), 0);
    testing::internal::CaptureStderr();
    // A full table returns the index of its last vertex, here 0, so the caller still gets one in
    // range.
    EXPECT_EQ(level.addVertex(RockVertex{}), 0) << "the last vertex stands in";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "nimgl: Too Many Vertexes Were Added\n");
    EXPECT_EQ(level.vertices.size(), 1u);
}

}  // namespace
