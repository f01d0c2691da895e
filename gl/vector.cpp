/*
 * Implements three-component arithmetic for points and directions; w takes no part in lengths or
 * products.
 */
#include "gl/vector.hpp"

#include <cmath>

void Vector4::set(float nx, float ny, float nz, float nw)
{
    x = nx;
    y = ny;
    z = nz;
    w = nw;
}

float Vector4::dot(const Vector4& b) const { return x * b.x + y * b.y + z * b.z; }

float Vector4::length() const { return std::sqrt(dot(*this)); }

void Vector4::normalize()
{
    const float len = length();
    // Avoids dividing by zero, which would fill the vector with NaN.
    if (len == 0.0f) return;
    x /= len;
    y /= len;
    z /= len;
}

Vector4 Vector4::unit() const { return *this / length(); }

void Vector4::cross(const Vector4& a, const Vector4& b)
{
    // All three results are computed before any is stored, so the target may itself be a or b.
    const float cx = a.y * b.z - b.y * a.z;
    const float cy = a.z * b.x - b.z * a.x;
    const float cz = a.x * b.y - a.y * b.x;
    x = cx;
    y = cy;
    z = cz;
}

Vector4& Vector4::operator+=(const Vector4& b)
{
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
}

Vector4& Vector4::operator*=(float f)
{
    x *= f;
    y *= f;
    z *= f;
    return *this;
}

Vector4 cross(const Vector4& a, const Vector4& b)
{
    Vector4 result;
    result.cross(a, b);
    return result;
}

// The three-value braces give the result w = 1, whatever the operands carry.
Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vector4 operator*(const Vector4& a, float f) { return {a.x * f, a.y * f, a.z * f}; }

Vector4 operator/(const Vector4& a, float f) { return {a.x / f, a.y / f, a.z / f}; }

Vector4 triangleNormal(const Vector4& a, const Vector4& b, const Vector4& c)
{
    // The normal points to the side from which a, b, c run counter-clockwise: (1, 0, 0), (0, 0,
    // 0), (0, 1, 0) gives (0, 0, -1).
    Vector4 n = cross(c - b, a - b);
    n.normalize();
    return n;
}
