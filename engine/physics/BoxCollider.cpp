/*
 * Places a local box in the world for physics, point tests and triangle building. The setters
 * store a value and mark the shape dirty; BuildShape later bakes size and scale into a Bullet box,
 * while ShapePose supplies position and rotation without scale. The other queries read the
 * transform on each call, so they don't wait for that rebuild.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeMath.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vector3 AbsScaled(const Vector3& v, const Vector3& s) {
    return {std::fabs(v.x * s.x), std::fabs(v.y * s.y), std::fabs(v.z * s.z)};
}

} // namespace

void BoxCollider::SetCenter(const Vector3& c) {
    center_ = c;
    MarkShapeDirty();
}

void BoxCollider::SetSize(const Vector3& s) {
    size_ = s;
    MarkShapeDirty();
}

Bounds BoxCollider::bounds() const {
    return Bounds::TransformBounds(transform()->localToWorldMatrix(), Bounds(center_, size_));
}

std::shared_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    // Each half extent is at least 1e-4, so a flat or zero-scaled box still has some thickness.
    const Vector3 half = Vector3::Max(AbsScaled(size_, scale) * 0.5f, Vector3(1e-4f, 1e-4f, 1e-4f));
    auto box = std::make_shared<btBoxShape>(ToBt(half));
    // The margin rounds the corners; keep it well inside thin boxes.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

void BoxCollider::ShapePose(Vector3& position, Quaternion& rotation) const {
    position = transform()->TransformPoint(center_);
    rotation = transform()->rotation();
}

bool BoxCollider::Overlaps(const Vector3& point, float radius) const {
    const Transform* t = transform();
    const Vector3 half = AbsScaled(size_, t->lossyScale()) * 0.5f;
    // Only position and rotation are undone; scale is already in half, so p stays in world units
    // and compares directly with radius.
    const Vector3 p = Quaternion::Inverse(t->rotation()) * (point - t->TransformPoint(center_));
    if (std::fabs(p.x) < half.x && std::fabs(p.y) < half.y && std::fabs(p.z) < half.z) return true;
    if (radius <= 0.0f) return false;
    // Nearest point of the box to p: with half (1,1,1), p (3,0,0) gives q (1,0,0), distance 2. A
    // sphere of radius 2 just touches and doesn't count.
    const Vector3 q = Vector3::Min(Vector3::Max(p, -half), half);
    return (p - q).sqrMagnitude() < radius * radius;
}

void BoxCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    shape::AppendBox(transform()->localToWorldMatrix(), center_, size_, vertices, indices);
}

} // namespace engine
