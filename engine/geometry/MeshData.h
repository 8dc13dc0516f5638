#pragma once
// MeshData: vertex streams and index lists (one per sub-mesh) of a triangle mesh, kept on the
// CPU for its whole life so that physics, navigation, baking and headless runs can read it.
// engine/render's Mesh is this data plus its device copy.
//
// Streams other than positions are optional: empty, or exactly vertexCount() long.
// Sub-mesh i is drawn with material i of its renderer.

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Up to four bones per vertex; weights of a skinned vertex sum to 1.
struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{1.0f, 0.0f, 0.0f, 0.0f};
};

class MeshData {
public:
    MeshData() = default;
    explicit MeshData(std::string name) : name_(std::move(name)) {}
    // A copy starts a new version history; an assignment moves the target's version on.
    MeshData(const MeshData& other);
    MeshData& operator=(const MeshData& other);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Clears every stream and sub-mesh.
    void Clear();

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    // Setting positions recomputes the bounds.
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector3>& normals() const { return normals_; }
    // First texture-coordinate channel.
    void SetUVs(std::vector<Vector2> uv);
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetColors(std::vector<Color32> colors);
    const std::vector<Color32>& colors() const { return colors_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    // Inverse bind matrix per bone: mesh space to the bone's space at bind time.
    void SetBindPoses(std::vector<Matrix4x4> bindPoses);
    const std::vector<Matrix4x4>& bindposes() const { return bindPoses_; }

    // Sub-meshes: index lists of triangles (three indices each).
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Grows the sub-mesh count when needed. Indices outside the vertex range are dropped with
    // a log line (with their whole triangle).
    void SetTriangles(std::vector<int> triangles, int subMesh = 0);
    const std::vector<int>& GetTriangles(int subMesh) const;
    // All sub-meshes' triangles, in order.
    std::vector<int> triangles() const;

    // Local axis-aligned box of the positions.
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    // Smooth normals: area-weighted face normals summed per vertex.
    void RecalculateNormals();

    // Whether game code may read the data (physics mesh colliders, colour sampling). The
    // engine keeps the data either way.
    bool isReadable() const { return readable_; }
    void UploadMeshData(bool markNoLongerReadable) { readable_ = !markNoLongerReadable; }
    void SetReadable(bool readable) { readable_ = readable; }

    // Bumped by every change; copies of the data made elsewhere (device buffers, collision
    // shapes) are remade when it moves.
    uint64_t version() const { return version_; }
    // Bumped by a change to any mesh.
    static uint64_t changeCount() { return changes_; }

private:
    void Touch() {
        ++version_;
        ++changes_;
    }

    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color32> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindPoses_;
    std::vector<std::vector<int>> subMeshes_;
    Bounds bounds_;
    bool readable_ = true;
    uint64_t version_ = 1;
    inline static uint64_t changes_ = 0;
};

} // namespace engine
