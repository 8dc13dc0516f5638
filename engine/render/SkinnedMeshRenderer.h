#pragma once
// SkinnedMeshRenderer: draws a mesh deformed by bones. Vertex i follows its bones by its
// bone weights: world = Σ weight_k · bone_k.localToWorld · bindpose_k · vertex. Skinning runs
// on the CPU, at most once per pose (a pose is told by the bones' transform versions), so the
// bounds and BakeMesh work the same with and without a GPU. The bounds are exact, yet skin only
// the parts of the body that can reach the box's sides; every vertex and its normal are skinned
// only for a device that draws and for BakeMesh.

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <vector>

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    // The copy shares the mesh and keeps the bone handles (remapped into the copied tree by
    // Instantiate); its posed mesh is rebuilt.
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other);

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // One transform per bind pose of the mesh.
    const std::vector<Handle<Transform>>& bones() const { return bones_; }
    void SetBones(std::vector<Handle<Transform>> bones);
    Transform* rootBone() const { return rootBone_.get(); }
    void SetRootBone(Transform* bone) { rootBone_ = bone; }

    // Recorded only: the posed bounds are always exact here.
    bool updateWhenOffscreen = false;

    // World box of the current pose.
    Bounds bounds() const override;
    // Box of the current pose in the renderer's local space.
    Bounds localBounds() const;
    // The current pose as a mesh in the renderer's local space (the transform's scale
    // included), so a mesh collider on this object lines up with the drawn body. Carries
    // positions, normals, uv, colours and sub-meshes; no bone data. Readable.
    void BakeMesh(Mesh& out) const;

    DrawData GetDrawData(const Vector3& cameraPosition) override;

private:
    // Vertices that share one set of bone weights share one skinning matrix.
    struct WeightGroup {
        BoneWeight weights;
        std::vector<int> vertices; // ascending
        Vector3 reach;             // largest |coordinate| of its vertices in mesh space
    };
    // A run of one group's vertices, next to each other on the body (a ring of a limb).
    struct Chunk {
        int group = 0;
        int first = 0, count = 0; // into the group's vertices
        Bounds local;             // box of its vertices in mesh space
    };
    // World box a chunk's posed vertices cannot leave.
    struct ChunkBox {
        Vector3 lo, hi;
        bool skinned = false; // its vertices are in the bounds being made
    };

    bool Skinned() const;
    // The groups' skinning matrices when the pose has moved; false without a mesh.
    bool UpdateMatrices() const;
    // The world box of the posed vertices; false without a mesh.
    bool UpdateBounds() const;
    // Every vertex's world position; false without a mesh.
    bool UpdatePositions() const;
    // Also the normals, into posed_ (world space); false without a mesh.
    bool UpdatePose() const;
    // Makes posed_ carry the mesh's static streams (uv, colours, sub-meshes).
    void SyncPosedStreams() const;
    // Groups the mesh's vertices by bone weights, and each group into chunks, when the mesh has changed.
    void UpdateGroups() const;
    // One skinning matrix per weight group for the current pose, and how far rounding could
    // move a vertex the matrix makes (with room to spare), per world axis.
    void SkinMatrices() const;
    uint64_t PoseKey() const;

    std::shared_ptr<Mesh> mesh_;
    std::vector<Handle<Transform>> bones_;
    Handle<Transform> rootBone_;

    mutable std::vector<WeightGroup> groups_;
    mutable const Mesh* groupsOf_ = nullptr; // mesh and version the groups were made from
    mutable uint64_t groupsFrom_ = 0;
    mutable std::vector<Matrix4x4> boneMatrices_;
    mutable std::vector<Matrix4x4> groupMatrices_;
    mutable std::vector<Vector3> groupSlack_;
    mutable std::vector<Chunk> chunks_;
    mutable std::vector<ChunkBox> chunkBoxes_;
    mutable std::vector<Vector3> positions_; // world space, per vertex of the mesh
    mutable Bounds bounds_;
    // Pose keys the matrices, bounds, positions and posed mesh were made for (0: not yet).
    mutable uint64_t matricesKey_ = 0, boundsKey_ = 0, positionsKey_ = 0;

    mutable std::shared_ptr<Mesh> posed_;
    mutable uint64_t poseKey_ = 0;
    mutable uint64_t posedFrom_ = 0; // mesh version the posed copy's static streams came from
};

} // namespace engine
