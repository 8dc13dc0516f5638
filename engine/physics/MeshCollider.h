#pragma once
// MeshCollider: a non-convex triangle mesh taken from readable mesh data (a render Mesh is one),
// scaled by the transform.
// Hit on front faces only; hits report the triangle index and the uv0 at the hit point.
//
// The triangles are copied when the shape is built; assigning another mesh, or changing the
// assigned one (its version moves), rebuilds the shape before the next query.

#include "engine/math/Vector2.h"
#include "engine/physics/Collider.h"

#include <cstdint>

namespace engine {

class MeshData;

class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<MeshData> mesh) : mesh_(std::move(mesh)) {}
    MeshCollider(const MeshCollider& other);
    ~MeshCollider() override;

    const std::shared_ptr<MeshData>& sharedMesh() const { return mesh_; }
    // Null or an unreadable mesh leaves the collider without triangles (one log line).
    void SetSharedMesh(std::shared_ptr<MeshData> mesh);

    // uv0 at `point` (world) on triangle `triangle`, by barycentric interpolation; (0, 0) without uvs.
    Vector2 TextureCoordAt(int triangle, const Vector3& point) const;
    // World-space normal of the triangle's front face; zero for a bad index.
    Vector3 TriangleNormal(int triangle) const;

    Bounds bounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    bool Overlaps(const Vector3& point, float radius) const override;

protected:
    std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapePose(Vector3& position, Quaternion& rotation) const override;
    bool ShapeOutdated() const override;

private:
    friend class PhysicsWorld;
    struct Data;

    // Copies the mesh data for a new shape when the mesh or its version changed; true when it did.
    bool Refresh() const;

    std::shared_ptr<MeshData> mesh_;
    // The copied triangles (shared by copies of this collider until one of them refreshes).
    mutable std::shared_ptr<const Data> data_;
    mutable const MeshData* dataMesh_ = nullptr;
    mutable uint64_t dataVersion_ = 0;
};

} // namespace engine
