#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// The points p with Dot(normal, p) + distance = 0; normal is unit length.
struct Plane {
    Vector3 normal = Vector3::up;
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    Plane(const Vector3& inNormal, const Vector3& inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint))
    {
    }

    // Signed distance: positive on the side the normal points to.
    constexpr float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }

    // True when the ray meets the plane ahead of its origin; enter is the distance along the ray
    // (0 when the ray runs parallel to the plane; negative when the plane lies behind).
    bool Raycast(const Ray& ray, float& enter) const;
};

} // namespace engine
