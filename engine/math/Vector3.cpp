/*
 * Holds the Vector3 operations that need square roots, trigonometry or Mathf. SignedAngle takes
 * its size from Angle, and ProjectOnPlane subtracts the result of Project, so a changed zero
 * cutoff in one shows up in the other.
 */
#include "engine/math/Vector3.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient for parallel vectors just past 1, where acos gives NaN.
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis)
{
    const float angle = Angle(from, to);
    // A zero dot product, as for parallel vectors, keeps the angle positive.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal)
{
    const float sqr = onNormal.sqrMagnitude();
    if (sqr < 1e-30f) return zero;
    // Dividing by the squared length makes unit length unnecessary: (3,4,0) onto (2,0,0) is 6 / 4
    // = 1.5, giving (3,0,0).
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal)
{
    return v - Project(v, planeNormal);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistance)
{
    const Vector3 delta = target - current;
    const float sqr = delta.sqrMagnitude();
    // The zero test prevents a division by zero below. A negative maxDistance skips the arrival
    // test and moves away from target.
    if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) return target;
    return current + delta * (maxDistance / std::sqrt(sqr));
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength)
{
    const float sqr = v.sqrMagnitude();
    if (sqr <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqr));
}

} // namespace engine
