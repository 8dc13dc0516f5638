/*
 * Defines a four-float vector whose arithmetic treats w like the other three components, in
 * lengths, dot products and comparisons alike. The operations that need a square root or Mathf are
 * left out of constant evaluation, and the rest are constexpr.
 */
#pragma once

#include "engine/math/Vector3.h"

#include <cmath>

namespace engine {

// Four floats: matrix columns, homogeneous points, packed shader parameters (scale/offset).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // For use with 4x4 matrices, w = 1 makes v a point that translation moves, and w = 0 a
    // direction that it leaves alone.
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Drops w.
    constexpr Vector3 xyz() const { return {x, y, z}; }

    // Declared const here and defined constexpr after the struct, because the type is still
    // incomplete inside its own body.
    static const Vector4 zero, one;

    // Component i: 0 = x, 1 = y, 2 = z, other values read w.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // Unit vector in the same direction; zero when the length is at most 1e-5.
    Vector4 normalized() const;
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(const Vector4& a, const Vector4& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // t clamped to 0..1.
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
    // A t outside 0..1 extrapolates: from 2 to 6 with t = 1.5 gives 8.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b)
    {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator*(float s, const Vector4& v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
// There is no zero check: s = 0 gives infinities or NaN at run time.
constexpr Vector4 operator/(const Vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
// Equal when the squared distance is below 1e-10.
constexpr bool operator==(const Vector4& a, const Vector4& b) { return (a - b).sqrMagnitude() < 1e-10f; }
// Inherits the tolerance of ==, so vectors 1e-6 apart do not count as different. A NaN component
// makes == false and this true, even for a vector compared with itself.
constexpr bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

} // namespace engine
