/*
 * Implements the 2D vector operations that need square roots, trigonometry or clamping, with
 * near-zero lengths handled before they can become divisors.
 */
#include "engine/math/Vector2.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vector2 Vector2::normalized() const
{
    const float length = magnitude();
    return length > 1e-5f ? *this / length : zero;
}

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

float Vector2::Angle(const Vector2& from, const Vector2& to)
{
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors past 1, where acos returns NaN.
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to)
{
    const float angle = Angle(from, to);
    // The sign comes from the 2D cross product: (1, 0) to (0, 1) gives +90, the reverse -90, and
    // exact opposites +180.
    return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistance)
{
    const Vector2 delta = target - current;
    const float sqr = delta.sqrMagnitude();
    // Returning target itself prevents overshoot and a division by zero. A negative maxDistance
    // skips the snap and moves away from target.
    if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) return target;
    return current + delta * (maxDistance / std::sqrt(sqr));
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }

Vector2 Vector2::Max(const Vector2& a, const Vector2& b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength)
{
    const float sqr = v.sqrMagnitude();
    // A zero vector leaves here, so the division below has a positive length.
    if (sqr <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqr));
}

} // namespace engine
