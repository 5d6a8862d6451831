#pragma once

#include <algorithm>
#include <cmath>

namespace Host {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vec4 a, Vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
};

// An axis-aligned rectangle: x, y is the bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// An axis-aligned box given by its corners. An empty box has min above max.
struct Bounds {
    Vec3 min{1, 1, 1};
    Vec3 max{-1, -1, -1};
    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    void Encapsulate(Vec3 p) {
        if (IsEmpty()) {
            min = max = p;
            return;
        }
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void Encapsulate(const Bounds& b) {
        if (b.IsEmpty()) return;
        Encapsulate(b.min);
        Encapsulate(b.max);
    }
    bool Intersects(const Bounds& b) const {
        return !IsEmpty() && !b.IsEmpty() && min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y &&
               b.min.y <= max.y && min.z <= b.max.z && b.min.z <= max.z;
    }
};

// A 4x4 matrix stored column by column (m[column * 4 + row]), as GL takes it. Points are columns:
// a * b applies b first.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }

    static Mat4 Identity() { return {}; }
    static Mat4 Translate(Vec3 t) {
        Mat4 r;
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    static Mat4 Scale(Vec3 s) {
        Mat4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        return r;
    }
    // Rotation by Euler angles in degrees: about z first, then x, then y.
    static Mat4 RotateEuler(Vec3 degrees) {
        constexpr float ToRadians = 3.14159265358979323846f / 180.0f;
        float cx = std::cos(degrees.x * ToRadians), sx = std::sin(degrees.x * ToRadians);
        float cy = std::cos(degrees.y * ToRadians), sy = std::sin(degrees.y * ToRadians);
        float cz = std::cos(degrees.z * ToRadians), sz = std::sin(degrees.z * ToRadians);
        Mat4 rx, ry, rz;
        rx.At(1, 1) = cx, rx.At(1, 2) = -sx, rx.At(2, 1) = sx, rx.At(2, 2) = cx;
        ry.At(0, 0) = cy, ry.At(0, 2) = sy, ry.At(2, 0) = -sy, ry.At(2, 2) = cy;
        rz.At(0, 0) = cz, rz.At(0, 1) = -sz, rz.At(1, 0) = sz, rz.At(1, 1) = cz;
        return ry * rx * rz;
    }
    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Mat4 TRS(Vec3 t, Vec3 eulerDegrees, Vec3 s) {
        Mat4 r = RotateEuler(eulerDegrees);
        for (int c = 0; c < 3; ++c) {
            float k = c == 0 ? s.x : c == 1 ? s.y : s.z;
            for (int row = 0; row < 3; ++row) r.m[c * 4 + row] *= k;
        }
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    // An orthographic projection onto GL's clip cube; near and far are distances along the view
    // direction (-z in view space).
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
        Mat4 r;
        r.m[0] = 2 / (right - left);
        r.m[5] = 2 / (top - bottom);
        r.m[10] = -2 / (farPlane - nearPlane);
        r.m[12] = -(right + left) / (right - left);
        r.m[13] = -(top + bottom) / (top - bottom);
        r.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
        return r;
    }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[c * 4 + k];
                r.m[c * 4 + row] = sum;
            }
        return r;
    }
    Vec3 MultiplyPoint(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    Vec3 MultiplyVector(Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
    // The inverse of an affine matrix (last row 0 0 0 1). A singular matrix (a zero scale) gives
    // the zero linear part, so every point maps to the inverse translation's image instead of NaN.
    Mat4 InverseAffine() const {
        float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
        float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
        float det = a * A + b * B + c * C;
        Mat4 r;
        if (det == 0 || !std::isfinite(det)) {
            for (float& v : r.m) v = 0;
            r.m[15] = 1;
            return r;
        }
        float inv = 1 / det;
        r.At(0, 0) = A * inv;
        r.At(0, 1) = -(b * i - c * h) * inv;
        r.At(0, 2) = (b * f - c * e) * inv;
        r.At(1, 0) = B * inv;
        r.At(1, 1) = (a * i - c * g) * inv;
        r.At(1, 2) = -(a * f - c * d) * inv;
        r.At(2, 0) = C * inv;
        r.At(2, 1) = -(a * h - b * g) * inv;
        r.At(2, 2) = (a * e - b * d) * inv;
        Vec3 t = r.MultiplyVector({m[12], m[13], m[14]});
        r.m[12] = -t.x;
        r.m[13] = -t.y;
        r.m[14] = -t.z;
        return r;
    }
};

} // namespace Host
