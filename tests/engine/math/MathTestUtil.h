/*
 * Gives the math tests readable failure output and tolerant comparisons for vectors and rotations.
 */
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <ostream>

namespace engine {

// Placed beside the type so that the test library's lookup finds it.
inline std::ostream& operator<<(std::ostream& os, const Vector3& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& os, const Quaternion& q)
{
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

} // namespace engine

inline testing::AssertionResult Near(const engine::Vector3& a, const engine::Vector3& b, float tolerance = 1e-4f)
{
    // The tolerance bounds the straight-line distance, not each axis. A NaN makes the comparison
    // false and so fails.
    if ((a - b).magnitude() <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " is not within " << tolerance << " of " << b;
}

// Same rotation up to sign.
inline testing::AssertionResult SameRotation(const engine::Quaternion& a, const engine::Quaternion& b,
                                             float tolerance = 1e-4f)
{
    const float d = engine::Quaternion::Dot(a, b);
    // Negating a unit quaternion leaves its rotation unchanged, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so 1e-4 admits about 1.6 degrees.
    if (1.0f - (d < 0.0f ? -d : d) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " is not the rotation " << b;
}
