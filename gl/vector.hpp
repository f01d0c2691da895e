// A homogeneous point or direction. Arithmetic works on x, y and z; w takes part in none of it
// and every vector the kit makes carries w = 1.
#pragma once

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Vector4() = default;
    Vector4(float x, float y, float z, float w = 1.0f) : x(x), y(y), z(z), w(w) {}
    explicit Vector4(const float xyz[3]) : x(xyz[0]), y(xyz[1]), z(xyz[2]), w(1.0f) {}

    void set(float nx, float ny, float nz, float nw = 1.0f);

    float dot(const Vector4& b) const;
    float length() const;
    // In place; a zero vector is left as it is.
    void normalize();
    // A new vector of length 1; a zero vector gives non-finite components.
    Vector4 unit() const;
    // In place: this = a x b (w unchanged).
    void cross(const Vector4& a, const Vector4& b);

    Vector4& operator+=(const Vector4& b);
    Vector4& operator*=(float f);

    // The x, y, z components as the array that glVertex3fv and glNormal3fv take.
    const float* data() const { return &x; }
};

Vector4 cross(const Vector4& a, const Vector4& b);
Vector4 operator+(const Vector4& a, const Vector4& b);
Vector4 operator-(const Vector4& a, const Vector4& b);
Vector4 operator*(const Vector4& a, float f);
Vector4 operator/(const Vector4& a, float f);
// The unit normal of the triangle a, b, c: (c - b) x (a - b), left zero when the triangle is degenerate.
Vector4 triangleNormal(const Vector4& a, const Vector4& b, const Vector4& c);
