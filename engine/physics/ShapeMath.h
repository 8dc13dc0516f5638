#pragma once
// Geometry helpers shared by the collider kinds: distances for the overlap tests and the
// triangulation used by navigation-mesh building.

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine::shape {

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);

// World height h (caps included) and radius r of a capsule of local `height` and `radius` along
// `axis` (0 x, 1 y, 2 z) at world `scale`: the height scales with that axis, the radius with the
// larger of the other two. r is at least 1e-4 and h at least 2 r, so the shape never degenerates.
void ScaleCapsule(const Vector3& scale, int axis, float height, float radius, float& h, float& r);
// End points a (back) and b (front) of the inner segment of a capsule of world height h and
// radius r, centred at `center` along the unit direction `dir`.
void CapsuleSegment(const Vector3& center, const Vector3& dir, float h, float r, Vector3& a, Vector3& b);
// World box around the capsule of segment a-b and radius r.
Bounds CapsuleBounds(const Vector3& a, const Vector3& b, float r);
// True when a sphere of `radius` at `point` overlaps the capsule of segment a-b and radius r.
bool CapsuleOverlaps(const Vector3& a, const Vector3& b, float r, const Vector3& point, float radius);

// Appends a box given by its local centre and size, mapped by `m` (may scale or mirror).
void AppendBox(const Matrix4x4& m, const Vector3& center, const Vector3& size, std::vector<Vector3>& vertices,
               std::vector<int>& indices);
// Appends a capsule round the segment a-b (a sphere when a == b), in world space.
void AppendCapsule(const Vector3& a, const Vector3& b, float radius, std::vector<Vector3>& vertices,
                   std::vector<int>& indices);

} // namespace engine::shape
