#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// A rotation in the game's left-handed space (x right, y up, z forward). Angles are in degrees.
// AngleAxis(+a, up) turns +z toward +x (positive yaw turns right); AngleAxis(+a, right) turns +z
// toward -y (positive pitch looks down).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // Rotation applying z (roll) first, then x (pitch), then y (yaw).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
    // Rotation by angleDeg about axis (any length; zero axis gives identity).
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    // Rotation whose +z is forward, +y is up made orthogonal to forward, +x = Cross(up, forward).
    // Zero forward gives identity. When forward is parallel to up, the result is the shortest arc
    // from +z to forward (looking straight down with up = +y is a 90 degree pitch, no yaw).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // Shortest arc taking direction from onto direction to; identity when either is zero; a half
    // turn about an axis orthogonal to from when they are opposite.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    // angleDeg in 0..360 and a unit axis; axis is +x when the angle is 0 or 360.
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;
    // Euler angles (x, y, z) in 0..360 that Euler() turns back into this rotation. At straight up or
    // down pitch the roll reads 0 and yaw carries the whole turn.
    Vector3 eulerAngles() const;
    Quaternion normalized() const { return Normalize(*this); }

    static constexpr float Dot(const Quaternion& a, const Quaternion& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees (0..180) between two rotations; 0 when |Dot| > 0.999999.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Turns from toward to by at most maxDegrees, never past to.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    // Spherical interpolation along the shorter arc, t clamped to 0..1.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc, t clamped to 0..1.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Inverse(const Quaternion& q);
    // Unit length; identity for a (nearly) zero quaternion.
    static Quaternion Normalize(const Quaternion& q);
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// a * b applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q (q is expected to be unit length).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v)
{
    // v' = v + 2w (u x v) + 2 u x (u x v), u = vector part of q.
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

// The same rotation: |Dot| > 0.999999 (q and -q are equal).
bool operator==(const Quaternion& a, const Quaternion& b);
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

} // namespace engine
