/*
 * Creates rotations from angles, axes and directions, converts them back, and blends between them.
 * Most results pass through Normalize, which keeps rounding from building up and turns a near-zero
 * quaternion into identity. Since q and -q are the same rotation, the comparing and blending code
 * takes the absolute value or flips the sign of the dot product. LookRotation falls back on
 * FromToRotation, and the interpolators end in the two unclamped versions.
 */
#include "engine/math/Quaternion.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Unit quaternion of the orthonormal basis with columns r (x), u (y), f (z).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f)
{
    // Matrix element (row, col): column c is the basis vector c.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch first derives a component that is surely not small and then divides by s, which
    // is four times that component. A half turn about y has trace -1 and m11 = 1, so the third
    // branch runs with s = 4 and gives (0, 1, 0, 0); the first would divide by zero.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

// Angle in degrees wrapped into [0, 360).
float Wrap360(double deg)
{
    double a = std::fmod(deg, 360.0);
    // fmod keeps the sign of its input, so -90 arrives here as -90 and leaves as 270.
    if (a < 0.0) a += 360.0;
    float f = static_cast<float>(a);
    // A tiny negative angle such as -1e-9 becomes just under 360 as a double but rounds to 360 as
    // a float, which would break the half-open range.
    if (f >= 360.0f) f = 0.0f;
    return f == 0.0f ? 0.0f : f; // no -0
}

} // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg)
{
    // The rightmost factor acts first. eulerAngles() takes its formulas from this same order, so
    // the two have to change together.
    return AngleAxis(yDeg, Vector3::up) * AngleAxis(xDeg, Vector3::right) * AngleAxis(zDeg, Vector3::forward);
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis)
{
    const Vector3 n = axis.normalized();
    if (n == Vector3::zero) return identity;
    // A quaternion stores the half angle: 90 degrees about up gives (0, 0.7071, 0, 0.7071).
    const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up)
{
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero) return identity;
    const Vector3 r = Vector3::Cross(up, f).normalized();
    // The cross product vanishes when up is zero or parallel to f, leaving no basis to build.
    if (r == Vector3::zero) return FromToRotation(Vector3::forward, f);
    // f and r are already unit length and orthogonal, so their cross product needs no normalising.
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to)
{
    const Vector3 f = from.normalized();
    const Vector3 t = to.normalized();
    if (f == Vector3::zero || t == Vector3::zero) return identity;
    const float d = Vector3::Dot(f, t);
    if (d >= 1.0f - 1e-6f) return identity;
    if (d <= -1.0f + 1e-6f) {
        // For opposite directions the half-way quaternion below shrinks to zero and has no axis.
        // Any axis orthogonal to f will do; up replaces right when f itself lies along x.
        Vector3 axis = Vector3::Cross(Vector3::right, f);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, f);
        return AngleAxis(180.0f, axis);
    }
    // Half-way quaternion: (from x to, 1 + from . to) normalised rotates by the full angle.
    const Vector3 c = Vector3::Cross(f, t);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const
{
    const Quaternion q = Normalize(*this);
    // Rounding may leave w slightly beyond 1, where acos and the square root below would return
    // NaN.
    const float w = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angleDeg = 2.0f * std::acos(w) * Mathf::Rad2Deg;
    // This is the sine of the half angle, which is also the length of the vector part; near 0 the
    // axis cannot be recovered from it.
    const float s = std::sqrt(1.0f - w * w);
    axis = s < 1e-6f ? Vector3::right : Vector3(q.x / s, q.y / s, q.z / s);
}

Vector3 Quaternion::eulerAngles() const
{
    const Quaternion n = Normalize(*this);
    const double qx = n.x, qy = n.y, qz = n.z, qw = n.w;
    // Rotation matrix elements of R = Ry * Rx * Rz that the angles come from.
    const double m12 = 2.0 * (qy * qz - qw * qx); // -sin(x)
    const double m02 = 2.0 * (qx * qz + qw * qy); // sin(y) cos(x)
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy); // cos(y) cos(x)
    const double m10 = 2.0 * (qx * qy + qw * qz); // cos(x) sin(z)
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz); // cos(x) cos(z)
    const double rad2deg = 180.0 / 3.14159265358979323846;

    const double sx = std::clamp(-m12, -1.0, 1.0);
    double ex, ey, ez;
    // Within about 0.08 degrees of vertical, cos(x) is almost 0. All four atan2 arguments carry
    // that factor, so yaw and roll would come from noise.
    if (std::fabs(sx) < 0.999999) {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Straight up or down: yaw and roll turn about the same axis; give it all to yaw.
        const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        const double m20 = 2.0 * (qx * qz - qw * qy);
        ex = sx > 0.0 ? 3.14159265358979323846 / 2.0 : -3.14159265358979323846 / 2.0;
        // With roll fixed at 0 the matrix is Ry * Rx, where m00 is cos(y) and m20 is -sin(y).
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    return {Wrap360(ex * rad2deg), Wrap360(ey * rad2deg), Wrap360(ez * rad2deg)};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b)
{
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // The cutoff equals roughly 0.16 degrees; smaller differences read as 0.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees)
{
    const float angle = Angle(from, to);
    // Also avoids dividing by zero below. For rotations 90 degrees apart and a limit of 30, t is
    // 1/3. A negative limit gives a negative t and turns away from the target.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion c = b;
    float d = Dot(a, b);
    // A negative dot means b is stored on the far side; its negation is the same rotation reached
    // by the shorter arc.
    if (d < 0.0f) {
        c = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below about 3.6 degrees of turn sin(theta) gets too small to divide by, and a straight blend
    // is nearly identical.
    if (d > 0.9995f) return LerpUnclamped(a, c, t);
    const float theta = std::acos(std::min(d, 1.0f));
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Normalize({a.x * wa + c.x * wb, a.y * wa + c.y * wb, a.z * wa + c.z * wb, a.w * wa + c.w * wb});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Inverse(const Quaternion& q)
{
    // Dividing the conjugate by the squared length gives a true inverse for non-unit quaternions
    // too.
    const float n = Dot(q, q);
    if (n < 1e-20f) return identity;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q)
{
    const float length = std::sqrt(Dot(q, q));
    if (length < 1e-10f) return identity;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

bool operator==(const Quaternion& a, const Quaternion& b)
{
    // The dot product grows with length, so both sides should be unit quaternions. As a tolerance
    // test it is not transitive: a == b and b == c do not ensure a == c.
    return std::fabs(Quaternion::Dot(a, b)) > 0.999999f;
}

} // namespace engine
