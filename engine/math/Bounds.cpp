/*
 * Answers overlap, ray and distance queries for an axis-aligned box. The box is stored as centre
 * and half-size, and the queries derive its min and max corners from these on each call.
 */
#include "engine/math/Bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// A negative amount shrinks the box; once an extent drops below zero, min exceeds max and Contains
// finds no point.
void Bounds::Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }

void Bounds::Expand(const Vector3& amount) { extents += amount * 0.5f; }

bool Bounds::Contains(const Vector3& point) const
{
    const Vector3 lo = min();
    const Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const
{
    const Vector3 lo = min(), hi = max();
    const Vector3 olo = other.min(), ohi = other.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

bool Bounds::IntersectRay(const Vector3& origin, const Vector3& direction, float* distance) const
{
    // Unit length makes the ray parameter below a world distance.
    const Vector3 d = direction.normalized();
    const Vector3 lo = min(), hi = max();
    // Slab test: the ray's parameter range inside each pair of faces, intersected.
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        // The ray runs parallel to these faces, so dividing would be meaningless; it can hit only
        // if the origin already lies between them.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - origin[axis]) / d[axis];
        float t2 = (hi[axis] - origin[axis]) / d[axis];
        // A ray heading down the axis enters through the max face, so the pair is put in entry,
        // exit order.
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    if (tFar < 0.0f) return false;
    // From x = -5 along +x, a box spanning -1 to 1 gives 4 and 6, so distance 4. From x = 0 the
    // entry is -1, which becomes 0.
    if (distance) *distance = std::max(tNear, 0.0f);
    return true;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const { return Vector3::Max(min(), Vector3::Min(point, max())); }

float Bounds::SqrDistance(const Vector3& point) const { return (point - ClosestPoint(point)).sqrMagnitude(); }

std::array<Vector3, 8> Bounds::corners() const
{
    const Vector3 lo = min(), hi = max();
    std::array<Vector3, 8> out;
    for (int i = 0; i < 8; ++i)
        out[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    return out;
}

Bounds Bounds::TransformBounds(const Matrix4x4& m, const Bounds& b)
{
    // Absolute matrix entries pick the farthest corner for each axis without transforming all
    // eight. Extents of 1 turned 45 degrees about z become about 1.414 on x and y.
    Bounds r;
    r.center = m.MultiplyPoint3x4(b.center);
    // Each new half-size is the box's reach along that world axis.
    for (int row = 0; row < 3; ++row)
        r.extents[row] = std::fabs(m(row, 0)) * b.extents.x + std::fabs(m(row, 1)) * b.extents.y +
                         std::fabs(m(row, 2)) * b.extents.z;
    return r;
}

} // namespace engine
