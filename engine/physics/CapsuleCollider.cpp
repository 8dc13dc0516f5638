/*
 * Turns a local centre, radius, height and axis into a world capsule. WorldSegment does the shared
 * work of scaling and placing it, and bounds, overlap tests and triangle output all start from its
 * two end points and radius. BuildShape scales by the same helper but leaves placement to
 * ShapePose, so the Bullet shape is sized for the scale passed in and must be marked dirty when a
 * dimension changes.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Transform.h"
#include "engine/physics/ShapeMath.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

namespace engine {

namespace {

// Applied again wherever direction_ is read, because the constructor stores its argument
// unchecked; an axis of 7 acts as y.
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
    shape::ScaleCapsule(t->lossyScale(), axis, height_, radius_, h, radius);
    Vector3 local = Vector3::zero;
    // Unit vector along the chosen local axis; the object's rotation then turns it into the world
    // direction of the segment.
    local[axis] = 1.0f;
    shape::CapsuleSegment(t->TransformPoint(center_), t->rotation() * local, h, radius, a, b);
}

Bounds CapsuleCollider::bounds() const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    return shape::CapsuleBounds(a, b, r);
}

std::shared_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    const int axis = SafeAxis(direction_);
    float h, r;
    shape::ScaleCapsule(scale, axis, height_, radius_, h, r);
    // Bullet's capsule height is the distance between the cap centres.
    if (axis == kX) return std::make_shared<btCapsuleShapeX>(r, h - 2.0f * r);
    if (axis == kZ) return std::make_shared<btCapsuleShapeZ>(r, h - 2.0f * r);
    // With h 2 and r 0.5 the value passed is 1. The y axis is the plain class, and since the class
    // carries the axis, ShapePose needs no extra rotation.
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
    return shape::CapsuleOverlaps(a, b, r, point, radius);
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    shape::AppendCapsule(a, b, r, vertices, indices);
}

} // namespace engine
