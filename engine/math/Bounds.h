#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

#include <array>

namespace engine {

// Axis-aligned box given by its centre and half-size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // size is the full edge lengths.
    constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max)
    {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows to hold the point / the other box.
    constexpr void Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    constexpr void Encapsulate(const Bounds& other)
    {
        SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
    }
    // Grows the size by amount on every axis (amount / 2 on each side).
    void Expand(float amount);
    void Expand(const Vector3& amount);

    // Both include the boundary.
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
    // True when the ray from origin along direction (any non-zero length) meets the box; *distance
    // (when given) is the world distance to the entry point, 0 when origin is inside.
    bool IntersectRay(const Vector3& origin, const Vector3& direction, float* distance = nullptr) const;
    bool IntersectRay(const Ray& ray, float* distance = nullptr) const
    {
        return IntersectRay(ray.origin, ray.direction, distance);
    }
    // The point of the box nearest to point (point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;
    float SqrDistance(const Vector3& point) const;

    // Corner i takes max on x when bit 0 of i is set, on y for bit 1, on z for bit 2 (corner 0 = min,
    // corner 7 = max).
    std::array<Vector3, 8> corners() const;

    // Axis-aligned bounds of box b after the affine transform m.
    static Bounds TransformBounds(const Matrix4x4& m, const Bounds& b);
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

} // namespace engine
