/*
 * Normalizes with a cutoff against dividing by tiny lengths, and clamps t before handing over to
 * LerpUnclamped.
 */
#include "engine/math/Vector4.h"

#include "engine/math/Mathf.h"

namespace engine {

Vector4 Vector4::normalized() const
{
    const float length = magnitude();
    return length > 1e-5f ? *this / length : zero;
}

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

} // namespace engine
