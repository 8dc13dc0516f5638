/*
 * Provides a collider made of a mesh's triangles, with lookups of the normal and texture
 * coordinate for a triangle index. Refresh copies the mesh into data_ when the mesh or its version
 * has changed, and BuildShape runs it before baking the scale into a Bullet triangle shape. The
 * two lookups read that same copy, so their indices match the built shape even if the mesh has
 * been edited since. Bounds and world triangles come from the live mesh instead.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/geometry/MeshData.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <utility>

namespace engine {

// The mesh's triangles as last copied, in the mesh's own space.
struct MeshCollider::Data {
    std::vector<Vector3> positions;
    std::vector<Vector2> uv; // empty or one per position
    std::vector<int> indices;
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

namespace {

// A Bullet triangle mesh over its own copy of the scaled vertices.
struct TriangleShape {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    // Bullet keeps pointers rather than copies: the shape points to the array, and the array into
    // the two vectors. Members are destroyed in reverse order, so the shape goes first.
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// An odd number of negative axes turns triangles inside out: (-1,1,1) mirrors, while (-1,-1,1) is
// a half turn and doesn't.
bool Mirrored(const Vector3& s) { return s.x * s.y * s.z < 0.0f; }

} // namespace

// The copy shares data_, which is safe to share because Refresh replaces the block and never edits
// it in place.
MeshCollider::MeshCollider(const MeshCollider& other)
    : Collider(other), mesh_(other.mesh_), data_(other.data_), dataMesh_(other.dataMesh_),
      dataVersion_(other.dataVersion_) {}

MeshCollider::~MeshCollider() = default;

void MeshCollider::SetSharedMesh(std::shared_ptr<MeshData> mesh) {
    mesh_ = std::move(mesh);
    MarkShapeDirty();
}

bool MeshCollider::ShapeOutdated() const {
    return mesh_.get() != dataMesh_ || (mesh_ && mesh_->version() != dataVersion_);
}

bool MeshCollider::Refresh() const {
    if (!ShapeOutdated()) return false;
    // Recorded before the readability test, so an unreadable mesh logs its warning once and not
    // again until the mesh or its version changes.
    dataMesh_ = mesh_.get();
    dataVersion_ = mesh_ ? mesh_->version() : 0;
    data_.reset();
    if (!mesh_) return true;
    if (!mesh_->isReadable()) {
        Log::Warning("[MeshCollider] mesh '" + mesh_->name() + "' on '" + name() +
                     "' is not readable; the collider stays empty");
        return true;
    }
    auto data = std::make_shared<Data>();
    data->positions = mesh_->vertices();
    // Coordinates are kept only when there is one per position; otherwise uv stays empty and
    // TextureCoordAt answers zero.
    if (mesh_->uv().size() == data->positions.size()) data->uv = mesh_->uv();
    data->indices = mesh_->triangles();
    // Drops a trailing partial triangle: 8 indices become 6.
    data->indices.resize(data->indices.size() / 3 * 3);
    data_ = std::move(data);
    return true;
}

std::shared_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
    Refresh();
    // Null stands for no shape, as with a missing, unreadable or empty mesh.
    if (!data_ || data_->triangleCount() == 0) return nullptr;
    auto holder = std::make_shared<TriangleShape>();
    holder->vertices.reserve(data_->positions.size() * 3);
    for (const Vector3& p : data_->positions)
        holder->vertices.insert(holder->vertices.end(), {p.x * scale.x, p.y * scale.y, p.z * scale.z});
    holder->indices = data_->indices;
    // Swapping two corners restores outward winding under a mirroring scale. The order of the
    // triangles is unchanged, so their indices still fit data_.
    if (Mirrored(scale))
        for (size_t i = 0; i + 2 < holder->indices.size(); i += 3) std::swap(holder->indices[i + 1], holder->indices[i + 2]);
    holder->array = std::make_unique<btTriangleIndexVertexArray>(
        data_->triangleCount(), holder->indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(data_->positions.size()), holder->vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
    holder->shape = std::make_unique<btBvhTriangleMeshShape>(holder->array.get(), true);
    // The returned pointer addresses the shape but shares ownership of the holder, keeping the
    // vertex and index buffers alive as long as the shape is used.
    return std::shared_ptr<btCollisionShape>(holder, holder->shape.get());
}

// Scale is missing here because it is already baked into the vertices.
void MeshCollider::ShapePose(Vector3& position, Quaternion& rotation) const {
    position = transform()->position();
    rotation = transform()->rotation();
}

Bounds MeshCollider::bounds() const {
    if (!mesh_) return Bounds(transform()->position(), Vector3::zero);
    return Bounds::TransformBounds(transform()->localToWorldMatrix(), mesh_->bounds());
}

bool MeshCollider::Overlaps(const Vector3& /*point*/, float /*radius*/) const { return false; }

Vector3 MeshCollider::TriangleNormal(int triangle) const {
    if (!data_ || triangle < 0 || triangle >= data_->triangleCount()) return Vector3::zero;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const int* t = &data_->indices[static_cast<size_t>(triangle) * 3];
    const Vector3 a = m.MultiplyPoint3x4(data_->positions[t[0]]);
    const Vector3 b = m.MultiplyPoint3x4(data_->positions[t[1]]);
    const Vector3 c = m.MultiplyPoint3x4(data_->positions[t[2]]);
    const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    // Mirroring reverses the cross product of the transformed corners, so it is negated to point
    // outward again, in line with the swap in BuildShape.
    return Mirrored(transform()->lossyScale()) ? -n : n;
}

Vector2 MeshCollider::TextureCoordAt(int triangle, const Vector3& point) const {
    if (!data_ || data_->uv.empty() || triangle < 0 || triangle >= data_->triangleCount()) return Vector2::zero;
    const int* t = &data_->indices[static_cast<size_t>(triangle) * 3];
    const Vector3& a = data_->positions[t[0]];
    const Vector3& b = data_->positions[t[1]];
    const Vector3& c = data_->positions[t[2]];
    // Barycentric weights survive the affine map to local space.
    const Vector3 p = transform()->InverseTransformPoint(point);
    const Vector3 v0 = b - a, v1 = c - a, v2 = p - a;
    const float d00 = Vector3::Dot(v0, v0), d01 = Vector3::Dot(v0, v1), d11 = Vector3::Dot(v1, v1);
    const float d20 = Vector3::Dot(v2, v0), d21 = Vector3::Dot(v2, v1);
    const float denom = d00 * d11 - d01 * d01;
    // A triangle with no area has no unique weights, so the first corner's coordinate is used.
    if (denom == 0.0f) return data_->uv[t[0]];
    // For corners (0,0,0), (1,0,0), (0,1,0) and p (0.25,0.5,0), denom is 1, v 0.25, w 0.5 and u
    // 0.25. A point outside the triangle gives negative weights and extrapolates.
    const float v = (d11 * d20 - d01 * d21) / denom;
    const float w = (d00 * d21 - d01 * d20) / denom;
    const float u = 1.0f - v - w;
    const Vector2& ua = data_->uv[t[0]];
    const Vector2& ub = data_->uv[t[1]];
    const Vector2& uc = data_->uv[t[2]];
    return {ua.x * u + ub.x * v + uc.x * w, ua.y * u + ub.y * v + uc.y * w};
}

void MeshCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    // Straight from the mesh as it is now, whether or not the shape has caught up yet.
    if (!mesh_ || !mesh_->isReadable()) return;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // The list may already hold other colliders' vertices, so this mesh's indices are shifted past
    // them.
    const int base = static_cast<int>(vertices.size());
    for (const Vector3& p : mesh_->vertices()) vertices.push_back(m.MultiplyPoint3x4(p));
    const bool mirrored = Mirrored(transform()->lossyScale());
    const std::vector<int> tris = mesh_->triangles();
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        indices.push_back(base + tris[i]);
        // Mirrored triangles swap their last two corners to stay front face outward: with base 8,
        // corners 0,1,2 are written as 8,10,9.
        indices.push_back(base + tris[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + tris[mirrored ? i + 1 : i + 2]);
    }
}

} // namespace engine
