/*
 * Pins down the conventions of the vector and matrix code that callers depend on: what happens to
 * w, the order of factors in a product, and the direction of rotations. Expected matrices come
 * from a separate plain product, so the tested multiplication is not checked against itself. The
 * last test compares with the matrix GL itself builds and is the one that needs a context.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gl/matrix.hpp"
#include "gl/vector.hpp"
#include "tests/support/gl_context.hpp"

namespace {

constexpr float tolerance = 1e-5f;

// w is compared exactly, because the operations set it or keep it rather than compute it.
void expectVector(const Vector4& actual, float x, float y, float z, float w = 1.0f)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
    EXPECT_EQ(actual.w, w);
}

void expectMatrix(const Matrix4& actual, const Matrix4& expected)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.at(i, j), expected.at(i, j), tolerance) << "element " << i << ", " << j;
}

// The plain 3 x 3 product a x b, with the identity's bottom row and column.
Matrix4 product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // A new matrix is the identity, so each element must be cleared before the sum is
            // added to it.
            r.at(i, j) = 0.0f;
            for (int k = 0; k < 3; ++k) r.at(i, j) += a.at(i, k) * b.at(k, j);
        }
    return r;
}

// The signs of the sines are opposite to those of glRotatef, so this turns a vector the other way
// for the same angle.
Matrix4 rotationZ(float t)
{
    Matrix4 r;
    r.at(0, 0) = std::cos(t);
    r.at(0, 1) = std::sin(t);
    r.at(1, 0) = -std::sin(t);
    r.at(1, 1) = std::cos(t);
    return r;
}

TEST(Vector4Test, ArithmeticWorksOnXyzAndLeavesWOne)
{
    // With w at 7 and 9, a sum that included w would give 16 instead of the expected 1. The
    // in-place operations below keep the 7.
    const Vector4 a(1.0f, 2.0f, 3.0f, 7.0f);
    const Vector4 b(4.0f, -5.0f, 6.0f, 9.0f);
    EXPECT_FLOAT_EQ(a.dot(b), 4.0f - 10.0f + 18.0f);
    expectVector(a + b, 5.0f, -3.0f, 9.0f);
    expectVector(a - b, -3.0f, 7.0f, -3.0f);
    expectVector(a * 2.0f, 2.0f, 4.0f, 6.0f);
    expectVector(a / 2.0f, 0.5f, 1.0f, 1.5f);
    expectVector(cross(Vector4(1, 0, 0), Vector4(0, 1, 0)), 0.0f, 0.0f, 1.0f);

    Vector4 c = a;
    c += b;
    c *= 0.5f;
    expectVector(c, 2.5f, -1.5f, 4.5f, 7.0f);
    c.cross(Vector4(0, 1, 0), Vector4(0, 0, 1));
    expectVector(c, 1.0f, 0.0f, 0.0f, 7.0f);
}

TEST(Vector4Test, NormalizeLeavesAZeroVectorAloneWhileUnitDividesByZero)
{
    Vector4 zero(0.0f, 0.0f, 0.0f, 5.0f);
    zero.normalize();
    expectVector(zero, 0.0f, 0.0f, 0.0f, 5.0f);
    EXPECT_FALSE(std::isfinite(zero.unit().x));

    // The length is 5, from x, y and z alone; counting w as well would make it about 7.07.
    Vector4 v(3.0f, 0.0f, 4.0f, 5.0f);
    v.normalize();
    expectVector(v, 0.6f, 0.0f, 0.8f, 5.0f);
    expectVector(Vector4(0.0f, 2.0f, 0.0f, 0.0f).unit(), 0.0f, 1.0f, 0.0f);
}

TEST(Vector4Test, TriangleNormalFacesTheSideFromWhichTheCornersRunCounterClockwise)
{
    expectVector(triangleNormal(Vector4(0, 0, 0), Vector4(2, 0, 0), Vector4(0, 2, 0)), 0.0f, 0.0f, 1.0f);
    expectVector(triangleNormal(Vector4(0, 2, 0), Vector4(2, 0, 0), Vector4(0, 0, 0)), 0.0f, 0.0f, -1.0f);
    // Two equal corners leave no area, and the result is a zero vector rather than NaN.
    expectVector(triangleNormal(Vector4(1, 1, 1), Vector4(1, 1, 1), Vector4(2, 2, 2)), 0.0f, 0.0f, 0.0f);
}

TEST(Matrix4Test, TransformUsesTheRotationPartAndGivesWOne)
{
    Matrix4 m;
    m.at(0, 3) = 100.0f;  // translation and w play no part
    m.at(3, 3) = 0.0f;
    expectVector(Matrix4::transform(m, Vector4(1.0f, 2.0f, 3.0f, 0.0f)), 1.0f, 2.0f, 3.0f);
    // A quarter turn about y takes +x to +z, where glRotatef would take it to -z.
    expectVector(Matrix4::transform(Matrix4::rotationY(std::numbers::pi_v<float> / 2), Vector4(1, 0, 0)), 0.0f, 0.0f,
                 1.0f);
    expectVector(Matrix4::transform(Matrix4::rotationX(std::numbers::pi_v<float> / 2), Vector4(0, 1, 0)), 0.0f, 0.0f,
                 -1.0f);
}

TEST(Matrix4Test, MultiplyOfTwoIdentitiesZeroesTheBottomRightElement)
{
    Matrix4 result;
    Matrix4::multiply(Matrix4(), result, Matrix4());
    Matrix4 expected;
    // A product has 0 here even for two identities, so it is not a full identity; transform
    // ignores this element.
    expected.at(3, 3) = 0.0f;
    expectMatrix(result, expected);

    Matrix4 zero;
    zero.init(false);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(zero.data()[i], 0.0f);
}

TEST(Matrix4Test, MultiplyPutsTheSecondOperandFirstAndMayWriteOverAnOperand)
{
    const Matrix4 a = Matrix4::rotationX(0.3f);
    const Matrix4 b = Matrix4::rotationY(1.1f);
    Matrix4 expected = product(b, a);
    expected.at(3, 3) = 0.0f;

    Matrix4 result;
    Matrix4::multiply(a, result, b);
    expectMatrix(result, expected);

    // The result shares storage with an operand, so writing elements before all reads are done
    // would spoil the later ones.
    Matrix4 overA = a;
    Matrix4::multiply(overA, overA, b);
    expectMatrix(overA, expected);
    Matrix4 overB = b;
    Matrix4::multiply(a, overB, overB);
    expectMatrix(overB, expected);
}

TEST(Matrix4Test, ThreeAngleRotationsAreProductsOfTheElementaryOnes)
{
    struct Angles {
        float x, y, z;
    };
    for (const Angles& t : {Angles{0, 0, 0}, Angles{0.3f, 0, 0}, Angles{0, -1.2f, 0}, Angles{0, 0, 2.5f},
                            Angles{0.4f, 1.3f, -0.7f}, Angles{-2.9f, 0.2f, 3.1f}}) {
        SCOPED_TRACE(testing::Message() << t.x << ", " << t.y << ", " << t.z);
        const Matrix4 x = Matrix4::rotationX(t.x);
        const Matrix4 y = Matrix4::rotationY(t.y);
        const Matrix4 z = rotationZ(t.z);
        expectMatrix(Matrix4::rotationZXY(t.x, t.y, t.z), product(product(z, x), y));
        expectMatrix(Matrix4::rotationYXZ(t.x, t.y, t.z), product(product(y, x), z));
    }
    expectMatrix(Matrix4::rotationZXY(0, 0, 0), Matrix4());
    expectMatrix(Matrix4::rotationYXZ(0, 0, 0), Matrix4());
}

TEST(Matrix4Test, RotationZXYUndoesTheRotationsThatDrawingApplies)
{
    HeadlessGLContext context;
    const float ax = 35.0f, ay = -120.0f, az = 72.0f;  // degrees
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // GL multiplies on the right, so the matrix is Ry x Rx x Rz. Its inverse takes the opposite
    // turns in reverse order, z, x, y, which is the order of factors in rotationZXY.
    glRotatef(ay, 0, 1, 0);
    glRotatef(ax, 1, 0, 0);
    glRotatef(az, 0, 0, 1);
    float elements[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, elements);
    Matrix4 drawing;
    // GL returns columns one after another, so row 1, column 2 is element 4 x 2 + 1 = 9.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) drawing.at(i, j) = elements[4 * j + i];

    const float k = std::numbers::pi_v<float> / 180.0f;
    expectMatrix(product(Matrix4::rotationZXY(ax * k, ay * k, az * k), drawing), Matrix4());
}

}  // namespace
