/*
 * Stores a triangle mesh's streams and index lists and derives bounds and normals from them.
 * Changes to the geometry end in Touch, which moves the version that holders of derived copies
 * compare. Index lists are checked against the positions only when they are set, so positions have
 * to be set before triangles, and triangles set again if the vertex count shrinks.
 */
#include "engine/geometry/MeshData.h"

#include "engine/core/Log.h"

namespace engine {

// version_ is left out, so copying a mesh at version 7 gives one at version 1. The global change
// count does not move either.
MeshData::MeshData(const MeshData& other)
    : name_(other.name_), vertices_(other.vertices_), normals_(other.normals_), uv_(other.uv_),
      colors_(other.colors_), boneWeights_(other.boneWeights_), bindPoses_(other.bindPoses_),
      subMeshes_(other.subMeshes_), bounds_(other.bounds_), readable_(other.readable_) {}

MeshData& MeshData::operator=(const MeshData& other) {
    // Self-assignment returns before Touch, so nothing derived from the mesh is remade.
    if (this == &other) return *this;
    name_ = other.name_;
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    uv_ = other.uv_;
    colors_ = other.colors_;
    boneWeights_ = other.boneWeights_;
    bindPoses_ = other.bindPoses_;
    subMeshes_ = other.subMeshes_;
    bounds_ = other.bounds_;
    readable_ = other.readable_;
    Touch();
    return *this;
}

// The name and the readable flag survive.
void MeshData::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    boneWeights_.clear();
    bindPoses_.clear();
    subMeshes_.clear();
    bounds_ = {};
    Touch();
}

// This replaces a box given through SetBounds. The other streams and the index lists keep their
// old sizes.
void MeshData::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    RecalculateBounds();
    Touch();
}

void MeshData::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Touch();
}

void MeshData::SetUVs(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void MeshData::SetColors(std::vector<Color32> colors) {
    colors_ = std::move(colors);
    Touch();
}

void MeshData::SetBoneWeights(std::vector<BoneWeight> weights) {
    boneWeights_ = std::move(weights);
    Touch();
}

void MeshData::SetBindPoses(std::vector<Matrix4x4> bindPoses) {
    bindPoses_ = std::move(bindPoses);
    Touch();
}

// Shrinking discards the last lists, growing adds empty ones, and a negative count acts as zero.
void MeshData::SetSubMeshCount(int count) {
    subMeshes_.resize(static_cast<size_t>(count < 0 ? 0 : count));
    Touch();
}

void MeshData::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0) {
        Log::Error("Mesh '" + name_ + "': negative sub-mesh index");
        return;
    }
    const int n = vertexCount();
    std::vector<int> kept;
    kept.reserve(triangles.size());
    // One or two leftover indices also count as dropped: seven indices give two triangles and the
    // warning.
    bool dropped = triangles.size() % 3 != 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            dropped = true;
            continue;
        }
        kept.insert(kept.end(), {a, b, c});
    }
    if (dropped) Log::Warning("Mesh '" + name_ + "': triangles with indices outside the vertices were dropped");
    // Setting sub-mesh 2 on a mesh with one sub-mesh makes three, with number 1 left empty.
    if (static_cast<int>(subMeshes_.size()) <= subMesh) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(kept);
    Touch();
}

const std::vector<int>& MeshData::GetTriangles(int subMesh) const {
    // A shared empty list gives out-of-range requests something valid to refer to.
    static const std::vector<int> empty;
    if (subMesh < 0 || subMesh >= subMeshCount()) return empty;
    return subMeshes_[static_cast<size_t>(subMesh)];
}

std::vector<int> MeshData::triangles() const {
    std::vector<int> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void MeshData::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void MeshData::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3::zero);
    for (const auto& s : subMeshes_)
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const int a = s[t], b = s[t + 1], c = s[t + 2];
            // Clockwise front faces (left-handed): (b - a) x (c - a) points out.
            const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    for (Vector3& v : n) v = v.normalized();
    normals_ = std::move(n);
    Touch();
}

} // namespace engine
