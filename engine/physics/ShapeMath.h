#pragma once
// Geometry helpers shared by the collider kinds: distances for the overlap tests and the
// triangulation used by navigation-mesh building.

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine::shape {

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);

// Appends a box given by its local centre and size, mapped by `m` (may scale or mirror).
void AppendBox(const Matrix4x4& m, const Vector3& center, const Vector3& size, std::vector<Vector3>& vertices,
               std::vector<int>& indices);
// Appends a capsule round the segment a-b (a sphere when a == b), in world space.
void AppendCapsule(const Vector3& a, const Vector3& b, float radius, std::vector<Vector3>& vertices,
                   std::vector<int>& indices);

} // namespace engine::shape
