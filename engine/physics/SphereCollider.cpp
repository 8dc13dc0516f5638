/*
 * A sphere collider that works out its world centre and radius from the transform on every query,
 * so bounds and overlap tests follow movement without a cache. The Bullet shape is built from the
 * scale handed to BuildShape instead, and the setters mark it dirty because the local values feed
 * into it.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Transform.h"
#include "engine/physics/ShapeMath.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Absolute values make a mirrored axis count by its size: (1, -3, 2) gives 3.
float LargestAxis(const Vector3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

} // namespace

void SphereCollider::SetCenter(const Vector3& c) {
    center_ = c;
    MarkShapeDirty();
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    MarkShapeDirty();
}

Vector3 SphereCollider::worldCenter() const { return transform()->TransformPoint(center_); }

float SphereCollider::worldRadius() const { return std::fabs(radius_) * LargestAxis(transform()->lossyScale()); }

Bounds SphereCollider::bounds() const {
    const float r = worldRadius();
    return Bounds(worldCenter(), Vector3(2 * r, 2 * r, 2 * r));
}

std::shared_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    // The floor keeps Bullet's sphere from having no size; worldRadius() has no such floor and can
    // be 0.
    return std::make_shared<btSphereShape>(std::max(std::fabs(radius_) * LargestAxis(scale), 1e-4f));
}

void SphereCollider::ShapePose(Vector3& position, Quaternion& rotation) const {
    position = worldCenter();
    rotation = transform()->rotation();
}

bool SphereCollider::Overlaps(const Vector3& point, float radius) const {
    const float r = worldRadius() + radius;
    return (point - worldCenter()).sqrMagnitude() < r * r;
}

void SphereCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Vector3 c = worldCenter();
    // Equal end points make the capsule a sphere.
    shape::AppendCapsule(c, c, worldRadius(), vertices, indices);
}

} // namespace engine
