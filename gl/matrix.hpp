// A 4 x 4 matrix stored column by column, as OpenGL's matrix calls take it. The operations use only
// the upper-left 3 x 3 rotation part; they bring viewer vectors into an object's frame and steer movers.
//
// The elementary rotations X(t), Y(t), Z(t) turn a vector by -t about their axis: each is the inverse
// of what glRotatef(t in degrees) about that axis applies.
#pragma once
#include "gl/vector.hpp"

class Matrix4 {
public:
    // The identity.
    Matrix4() { init(true); }

    // All sixteen elements to the identity (true) or to zero (false).
    void init(bool identity);

    float& at(int row, int column) { return m_[4 * column + row]; }
    float at(int row, int column) const { return m_[4 * column + row]; }
    const float* data() const { return m_; }

    // The 3 x 3 part applied to v's x, y, z; the result has w = 1.
    static Vector4 transform(const Matrix4& m, const Vector4& v);
    // result = b x a over the 3 x 3 part; every other element of result becomes 0.
    // result may be the same object as a or b.
    static void multiply(const Matrix4& a, Matrix4& result, const Matrix4& b);

    static Matrix4 rotationX(float t);
    static Matrix4 rotationY(float t);
    // Z(az) x X(ax) x Y(ay): the inverse of glRotatef about y by ay, then x by ax, then z by az.
    static Matrix4 rotationZXY(float ax, float ay, float az);
    // Y(ay) x X(ax) x Z(az).
    static Matrix4 rotationYXZ(float ax, float ay, float az);

private:
    float m_[16];
};
