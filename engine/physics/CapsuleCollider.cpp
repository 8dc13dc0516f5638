#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Transform.h"
#include "engine/physics/ShapeMath.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Height and radius at a world scale, for a capsule along `axis`.
void Scaled(const Vector3& s, int axis, float height, float radius, float& h, float& r) {
    const float a = std::fabs(s[axis]);
    const float o = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
    r = std::max(std::fabs(radius) * o, 1e-4f);
    h = std::max(std::fabs(height) * a, 2.0f * r);
}

int SafeAxis(int axis) { return axis >= CapsuleCollider::kX && axis <= CapsuleCollider::kZ ? axis : CapsuleCollider::kY; }

} // namespace

void CapsuleCollider::SetCenter(const Vector3& c) {
    center_ = c;
    MarkShapeDirty();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = SafeAxis(axis);
    MarkShapeDirty();
}

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& radius) const {
    const Transform* t = transform();
    const int axis = SafeAxis(direction_);
    float h;
    Scaled(t->lossyScale(), axis, height_, radius_, h, radius);
    Vector3 local = Vector3::zero;
    local[axis] = 1.0f;
    const Vector3 dir = t->rotation() * local;
    const Vector3 c = t->TransformPoint(center_);
    const float half = 0.5f * h - radius;
    a = c - dir * half;
    b = c + dir * half;
}

Bounds CapsuleCollider::bounds() const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    Bounds box((a + b) * 0.5f, Vector3::zero);
    box.Encapsulate(a);
    box.Encapsulate(b);
    box.Expand(2.0f * r);
    return box;
}

std::shared_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    const int axis = SafeAxis(direction_);
    float h, r;
    Scaled(scale, axis, height_, radius_, h, r);
    // Bullet's capsule height is the distance between the cap centres.
    if (axis == kX) return std::make_shared<btCapsuleShapeX>(r, h - 2.0f * r);
    if (axis == kZ) return std::make_shared<btCapsuleShapeZ>(r, h - 2.0f * r);
    return std::make_shared<btCapsuleShape>(r, h - 2.0f * r);
}

void CapsuleCollider::ShapePose(Vector3& position, Quaternion& rotation) const {
    position = transform()->TransformPoint(center_);
    rotation = transform()->rotation();
}

bool CapsuleCollider::Overlaps(const Vector3& point, float radius) const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    const float reach = r + radius;
    return (point - shape::ClosestOnSegment(point, a, b)).sqrMagnitude() < reach * reach;
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    shape::AppendCapsule(a, b, r, vertices, indices);
}

} // namespace engine
