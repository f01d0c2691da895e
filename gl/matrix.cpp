/*
 * Fills, applies, multiplies and builds rotation matrices. The builders start from the identity
 * and overwrite only the rotation elements, so the fourth row and column stay those of the
 * identity; multiply instead clears them. Angles are in radians, as std::sin and std::cos take
 * them.
 */
#include "gl/matrix.hpp"

#include <cmath>

void Matrix4::init(bool identity)
{
    for (int i = 0; i < 16; ++i) m_[i] = 0.0f;
    if (identity) m_[0] = m_[5] = m_[10] = m_[15] = 1.0f;
}

Vector4 Matrix4::transform(const Matrix4& m, const Vector4& v)
{
    const float in[3] = {v.x, v.y, v.z};
    float out[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i] += m.at(i, j) * in[j];
    return {out[0], out[1], out[2]};
}

void Matrix4::multiply(const Matrix4& a, Matrix4& result, const Matrix4& b)
{
    // Summing into a local matrix lets result be a or b, whose elements are still being read. It
    // is cleared first because the constructor's identity would be added to the sums.
    Matrix4 product;
    product.init(false);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) product.at(i, j) += b.at(i, k) * a.at(k, j);
    // Applied to a vector, the result acts as a first and then b.
    result = product;
}

Matrix4 Matrix4::rotationX(float t)
{
    const float c = std::cos(t);
    const float s = std::sin(t);
    Matrix4 r;
    r.at(1, 1) = c;
    r.at(1, 2) = s;
    r.at(2, 1) = -s;
    r.at(2, 2) = c;
    return r;
}

Matrix4 Matrix4::rotationY(float t)
{
    const float c = std::cos(t);
    const float s = std::sin(t);
    Matrix4 r;
    r.at(0, 0) = c;
    r.at(0, 2) = -s;
    r.at(2, 0) = s;
    r.at(2, 2) = c;
    return r;
}

Matrix4 Matrix4::rotationZXY(float ax, float ay, float az)
{
    const float sa = std::sin(ax), ca = std::cos(ax);
    const float sb = std::sin(ay), cb = std::cos(ay);
    const float sc = std::sin(az), cc = std::cos(az);
    Matrix4 r;
    // The product is written out. With ax = ay = 0 only Z remains: cos az on the diagonal, sin az
    // at (0, 1) and -sin az at (1, 0).
    r.at(0, 0) = sb * sa * sc + cb * cc;
    r.at(1, 0) = sb * sa * cc - cb * sc;
    r.at(2, 0) = sb * ca;
    r.at(0, 1) = ca * sc;
    r.at(1, 1) = ca * cc;
    r.at(2, 1) = -sa;
    r.at(0, 2) = cb * sa * sc - sb * cc;
    r.at(1, 2) = cb * sa * cc + sb * sc;
    r.at(2, 2) = cb * ca;
    return r;
}

Matrix4 Matrix4::rotationYXZ(float ax, float ay, float az)
{
    const float sa = std::sin(ax), ca = std::cos(ax);
    const float sb = std::sin(ay), cb = std::cos(ay);
    const float sc = std::sin(az), cc = std::cos(az);
    Matrix4 r;
    // With ax = az = 0 this reduces to rotationY(ay).
    r.at(0, 0) = cc * cb - sc * sa * sb;
    r.at(1, 0) = -sc * ca;
    r.at(2, 0) = sc * sa * cb + cc * sb;
    r.at(0, 1) = cc * sa * sb + sc * cb;
    r.at(1, 1) = ca * cc;
    r.at(2, 1) = sc * sb - cc * sa * cb;
    r.at(0, 2) = -ca * sb;
    r.at(1, 2) = sa;
    r.at(2, 2) = ca * cb;
    return r;
}
