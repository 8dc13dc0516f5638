#pragma once
// SphereCollider: a sphere in the object's local space; its radius scales with the largest
// axis of the transform's scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(const Vector3& center, float radius) : center_(center), radius_(radius) {}

    // Local units.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);

    // World-space centre and radius.
    Vector3 worldCenter() const;
    float worldRadius() const;

    Bounds bounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    bool Overlaps(const Vector3& point, float radius) const override;

protected:
    std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapePose(Vector3& position, Quaternion& rotation) const override;

private:
    Vector3 center_ = Vector3::zero;
    float radius_ = 0.5f;
};

} // namespace engine
