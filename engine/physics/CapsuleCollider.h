#pragma once
// CapsuleCollider: a capsule along one local axis. Its height (caps included) scales with that
// axis of the transform's scale, its radius with the larger of the other two.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    enum Direction { kX = 0, kY = 1, kZ = 2 };

    CapsuleCollider() = default;
    CapsuleCollider(const Vector3& center, float radius, float height, int direction = kY)
        : center_(center), radius_(radius), height_(height), direction_(direction) {}

    // Local units.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    // 0 x, 1 y, 2 z; other values are taken as y.
    int direction() const { return direction_; }
    void SetDirection(int axis);

    // World-space end points of the inner segment, and the world radius.
    void WorldSegment(Vector3& a, Vector3& b, float& radius) const;

    Bounds bounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    bool Overlaps(const Vector3& point, float radius) const override;

protected:
    std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapePose(Vector3& position, Quaternion& rotation) const override;

private:
    Vector3 center_ = Vector3::zero;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = kY;
};

} // namespace engine
