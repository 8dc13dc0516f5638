/*
 * Keeps a box as an unscaled centre and size, changed after construction through setters that also
 * flag the built shape for rebuilding, while the overrides apply the transform when called.
 */
#pragma once
// BoxCollider: a box in the object's local space, scaled by its transform.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const Vector3& center, const Vector3& size) : center_(center), size_(size) {}

    // Local units.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);

    Bounds bounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    bool Overlaps(const Vector3& point, float radius) const override;

protected:
    std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapePose(Vector3& position, Quaternion& rotation) const override;

private:
    Vector3 center_ = Vector3::zero;
    // Full edge lengths, not half extents: the default reaches 0.5 from center_ along each axis.
    Vector3 size_ = Vector3::one;
};

} // namespace engine
