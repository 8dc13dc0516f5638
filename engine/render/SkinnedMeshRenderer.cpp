/*
 * Poses a mesh on the CPU in stages, each redone only when the pose key it was made for is out of
 * date. UpdateMatrices makes one matrix per group of equally weighted vertices; UpdateBounds and
 * UpdatePositions both start from those matrices, and UpdatePose adds normals and fills the posed
 * mesh on top of the positions. The const queries write to mutable caches, so two threads must not
 * call them on the same renderer at once. Posed data is in world space, and the local box and the
 * baked mesh are brought back through the transform.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Object.h"
#include "engine/render/RenderModule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace engine {

namespace {

// Vertices per chunk: a ring of a limb, so a chunk's box is small.
constexpr size_t kChunkVertices = 16;

// Weighted sum of affine matrices (the bottom row stays 0 0 0 1 when the weights sum to 1).
void AddScaled(Matrix4x4& acc, const Matrix4x4& m, float w) {
    // The bottom row is summed too, so it ends up holding the total weight; SkinMatrices relies on
    // that when it divides by the total.
    for (int i = 0; i < 16; ++i) acc.m[i] += m.m[i] * w;
}

} // namespace

// Only the inputs are copied. The caches start empty with zero keys, so the copy computes its own
// pose on first use and shares no posed mesh with the source.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other), updateWhenOffscreen(other.updateWhenOffscreen), mesh_(other.mesh_), bones_(other.bones_),
      rootBone_(other.rootBone_) {}

// The group cache is recognised by mesh address and version, and a new mesh could be allocated at
// an old address with the same version. Clearing groupsOf_ forces the groups to be made again.
void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    groupsOf_ = nullptr;
    matricesKey_ = boundsKey_ = positionsKey_ = poseKey_ = 0;
}

// The groups depend on the mesh alone and stay; everything made from bone transforms is marked
// stale by zeroing its key.
void SkinnedMeshRenderer::SetBones(std::vector<Handle<Transform>> bones) {
    bones_ = std::move(bones);
    matricesKey_ = boundsKey_ = positionsKey_ = poseKey_ = 0;
}

// Any new input that can change the posed result must be mixed in here, or the later stages will
// keep serving their old caches.
uint64_t SkinnedMeshRenderer::PoseKey() const {
    // FNV-1a over everything the pose depends on.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(mesh_ ? mesh_->version() : 0);
    mix(reinterpret_cast<uintptr_t>(mesh_.get()));
    mix(transform()->version());
    // Each slot adds two values even when its bone is null, so the number and order of the bones
    // count, as does a bone that goes away.
    for (const auto& b : bones_) {
        const Transform* t = b.get();
        mix(t ? t->instanceId() : 0);
        mix(t ? t->version() : 0);
    }
    // Setting the lowest bit turns a hash of 0 into 1 and leaves odd hashes as they are.
    return h | 1; // never 0, the "not posed" mark
}

// Splits the vertices into groups by their weights, then cuts each group into chunks. Needs a mesh
// with one weight entry per vertex, which Skinned() checks before UpdateMatrices calls this.
void SkinnedMeshRenderer::UpdateGroups() const {
    const Mesh& src = *mesh_;
    if (groupsOf_ == &src && groupsFrom_ == src.version()) return;
    groupsOf_ = &src;
    groupsFrom_ = src.version();
    groups_.clear();
    // Bitwise-equal weights only, so a group's matrix is exactly what each of its vertices would make.
    std::map<std::array<uint32_t, 8>, size_t> index;
    const auto& weights = src.boneWeights();
    for (size_t i = 0; i < weights.size(); ++i) {
        // The key is the raw bits of four indices and four weights. Weights 0.0 and -0.0 therefore
        // land in different groups, which costs one more matrix but changes no result.
        std::array<uint32_t, 8> key;
        std::memcpy(key.data(), weights[i].boneIndex.data(), 4 * sizeof(uint32_t));
        std::memcpy(key.data() + 4, weights[i].weight.data(), 4 * sizeof(uint32_t));
        // The value offered is the index the next group would get. For a known key emplace keeps
        // the old index, so the push_back below must happen exactly when a key was added.
        const auto [it, added] = index.emplace(key, groups_.size());
        if (added) groups_.push_back({weights[i], {}, {}});
        WeightGroup& g = groups_[it->second];
        g.vertices.push_back(static_cast<int>(i));
        const Vector3& p = src.vertices()[i];
        // Taken per axis: vertices (-2, 1, 0) and (1, -3, 0) give a reach of (2, 3, 0).
        // SkinMatrices uses it to bound the rounding error.
        g.reach = Vector3::Max(g.reach, {std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    chunks_.clear();
    const auto& v = src.vertices();
    for (size_t g = 0; g < groups_.size(); ++g) {
        const std::vector<int>& members = groups_[g].vertices;
        // A group of 40 vertices gives chunks of 16, 16 and 8. A chunk never crosses groups, so a
        // single matrix poses all of it.
        for (size_t first = 0; first < members.size(); first += kChunkVertices) {
            Chunk c;
            c.group = static_cast<int>(g);
            c.first = static_cast<int>(first);
            c.count = static_cast<int>(std::min(kChunkVertices, members.size() - first));
            Vector3 lo = v[static_cast<size_t>(members[first])], hi = lo;
            for (int k = 0; k < c.count; ++k) {
                const Vector3& p = v[static_cast<size_t>(members[first + static_cast<size_t>(k)])];
                lo = Vector3::Min(lo, p);
                hi = Vector3::Max(hi, p);
            }
            c.local.SetMinMax(lo, hi);
            chunks_.push_back(c);
        }
    }
}

// Relies on groups_ being current, so UpdateGroups has to run first.
void SkinnedMeshRenderer::SkinMatrices() const {
    const Matrix4x4& rendererToWorld = transform()->localToWorldMatrix();
    const auto& bindposes = mesh_->bindposes();
    std::vector<Matrix4x4>& boneMatrices = boneMatrices_;
    boneMatrices.resize(bindposes.size());
    for (size_t k = 0; k < bindposes.size(); ++k) {
        const Transform* bone = k < bones_.size() ? bones_[k].get() : nullptr;
        // A bind pose with no live bone follows the renderer's own transform, so its vertices keep
        // their place on the object.
        boneMatrices[k] = bone ? bone->localToWorldMatrix() * bindposes[k] : rendererToWorld;
    }
    groupMatrices_.resize(groups_.size());
    groupSlack_.resize(groups_.size());
    for (size_t g = 0; g < groups_.size(); ++g) {
        const BoneWeight& bw = groups_[g].weights;
        Matrix4x4 m = Matrix4x4::zero;
        float total = 0.0f;
        for (int j = 0; j < 4; ++j) {
            const int b = bw.boneIndex[static_cast<size_t>(j)];
            const float w = bw.weight[static_cast<size_t>(j)];
            // Influences with no positive weight or an index outside the bind poses are left out;
            // the division below makes up for their share.
            if (w <= 0.0f || b < 0 || static_cast<size_t>(b) >= boneMatrices.size()) continue;
            AddScaled(m, boneMatrices[static_cast<size_t>(b)], w);
            total += w;
        }
        // With usable weights 0.5 and 0.3 the total is 0.8, and dividing gives 0.625 and 0.375 and
        // brings the bottom-right element back to 1. With no usable influence the group moves
        // rigidly with the renderer.
        if (total <= 0.0f) m = rendererToWorld;
        else if (total != 1.0f)
            for (float& e : m.m) e /= total;
        groupMatrices_[g] = m;
        // Far wider than the rounding of any posed vertex of the group.
        const Vector3& r = groups_[g].reach;
        // Sums the sizes of the terms that make up a coordinate, since rounding error grows with
        // them and not with the result, where they may cancel. A translation of 100 and an
        // unrotated axis with reach 2 give 1e-5 * 102 = 0.00102.
        for (int row = 0; row < 3; ++row)
            groupSlack_[g][row] = 1e-5f * (std::fabs(m(row, 3)) + std::fabs(m(row, 0)) * r.x +
                                           std::fabs(m(row, 1)) * r.y + std::fabs(m(row, 2)) * r.z);
    }
}

// When any of these conditions fails, the whole mesh is placed by the renderer's transform alone.
// Needs a non-null mesh_, so callers run UpdateMatrices first.
bool SkinnedMeshRenderer::Skinned() const {
    const Mesh& src = *mesh_;
    return !bones_.empty() && src.boneWeights().size() == src.vertices().size() && !src.bindposes().empty();
}

// The other stages compare their own keys with matricesKey_, so each of them calls this first to
// bring it up to date.
bool SkinnedMeshRenderer::UpdateMatrices() const {
    if (!mesh_) return false;
    const uint64_t key = PoseKey();
    if (key == matricesKey_) return true;
    matricesKey_ = key;
    if (Skinned()) {
        UpdateGroups();
        SkinMatrices();
    }
    return true;
}

bool SkinnedMeshRenderer::UpdateBounds() const {
    if (!UpdateMatrices()) return false;
    if (boundsKey_ == matricesKey_) return true;
    boundsKey_ = matricesKey_;

    const auto& v = mesh_->vertices();
    // With no vertices the infinite starting corners would never be replaced, so an empty box is
    // stored instead.
    if (v.empty()) {
        bounds_ = {};
        return true;
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    Vector3 lo(inf, inf, inf), hi(-inf, -inf, -inf);
    if (!Skinned()) {
        const Matrix4x4& m = transform()->localToWorldMatrix();
        for (const Vector3& p : v) {
            const Vector3 q = m.MultiplyPoint3x4(p);
            lo = Vector3::Min(lo, q);
            hi = Vector3::Max(hi, q);
        }
        bounds_.SetMinMax(lo, hi);
        return true;
    }

    // A box around each chunk's posed vertices, wider than rounding can reach. The chunks whose
    // boxes reach furthest on each of the six sides are skinned first; after them a chunk whose box
    // stays inside the box found so far holds no extreme vertex and is skipped. The extremes are
    // exact: the same vertices made by the same sums. Their order can only change the sign of a
    // zero extreme, which leaves the box as it is.
    chunkBoxes_.resize(chunks_.size());
    // Starting at chunk 0 is valid because its box is filled in before the first comparison reads
    // it.
    std::array<size_t, 6> furthest{};
    for (size_t k = 0; k < chunks_.size(); ++k) {
        const size_t g = static_cast<size_t>(chunks_[k].group);
        const Matrix4x4& m = groupMatrices_[g];
        const Bounds& local = chunks_[k].local;
        const Vector3 c = m.MultiplyPoint3x4(local.center);
        Vector3 reach;
        // The half-size of a transformed box along a world axis is the sum of |matrix element|
        // times extent. A row (0.6, -0.8, 0) with extents (1, 2, 0) gives 0.6 + 1.6 = 2.2, plus
        // the slack.
        for (int row = 0; row < 3; ++row)
            reach[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                         std::fabs(m(row, 2)) * local.extents.z + groupSlack_[g][row];
        ChunkBox& box = chunkBoxes_[k];
        box.lo = c - reach;
        box.hi = c + reach;
        // The boxes are reused from pose to pose, so the mark must be cleared each time.
        box.skinned = false;
        for (int axis = 0; axis < 3; ++axis) {
            // Slots 0 to 2 hold the chunks reaching lowest on x, y and z, slots 3 to 5 those
            // reaching highest.
            size_t& lowest = furthest[static_cast<size_t>(axis)];
            size_t& highest = furthest[static_cast<size_t>(axis) + 3];
            if (box.lo[axis] < chunkBoxes_[lowest].lo[axis]) lowest = k;
            if (box.hi[axis] > chunkBoxes_[highest].hi[axis]) highest = k;
        }
    }
    auto skin = [&](size_t k) {
        ChunkBox& box = chunkBoxes_[k];
        // One chunk may be furthest on several sides, and the second pass meets the first ones
        // again; the mark keeps each from being skinned twice.
        if (box.skinned) return;
        box.skinned = true;
        const Chunk& c = chunks_[k];
        const Matrix4x4& m = groupMatrices_[static_cast<size_t>(c.group)];
        const int* members = groups_[static_cast<size_t>(c.group)].vertices.data() + c.first;
        for (int j = 0; j < c.count; ++j) {
            const Vector3 q = m.MultiplyPoint3x4(v[static_cast<size_t>(members[j])]);
            lo = Vector3::Min(lo, q);
            hi = Vector3::Max(hi, q);
        }
    };
    for (size_t k : furthest) skin(k);
    for (size_t k = 0; k < chunks_.size(); ++k) {
        const ChunkBox& box = chunkBoxes_[k];
        // Touching a side counts as reaching it, so only a chunk strictly inside on all six sides
        // is skipped. lo and hi keep growing during this loop, which lets later chunks be skipped
        // more often.
        if (box.lo.x <= lo.x || box.lo.y <= lo.y || box.lo.z <= lo.z || box.hi.x >= hi.x || box.hi.y >= hi.y ||
            box.hi.z >= hi.z)
            skin(k);
    }
    bounds_.SetMinMax(lo, hi);
    return true;
}

bool SkinnedMeshRenderer::UpdatePositions() const {
    if (!UpdateMatrices()) return false;
    if (positionsKey_ == matricesKey_) return true;
    positionsKey_ = matricesKey_;

    const auto& v = mesh_->vertices();
    positions_.resize(v.size());
    if (Skinned()) {
        for (size_t g = 0; g < groups_.size(); ++g) {
            const Matrix4x4& m = groupMatrices_[g];
            for (int i : groups_[g].vertices)
                positions_[static_cast<size_t>(i)] = m.MultiplyPoint3x4(v[static_cast<size_t>(i)]);
        }
    } else {
        const Matrix4x4& m = transform()->localToWorldMatrix();
        for (size_t i = 0; i < v.size(); ++i) positions_[i] = m.MultiplyPoint3x4(v[i]);
    }
    return true;
}

// Copies the streams that posing leaves alone, and only when the source's version or counts differ
// from what posed_ holds.
void SkinnedMeshRenderer::SyncPosedStreams() const {
    const Mesh& src = *mesh_;
    if (!posed_) posed_ = std::make_shared<Mesh>(src.name() + " (posed)");
    if (posed_->uv().size() == src.uv().size() && posed_->subMeshCount() == src.subMeshCount() &&
        posed_->vertexCount() == src.vertexCount() && posedFrom_ == src.version())
        return;
    posed_->Clear();
    // Unposed positions fill in here until UpdatePose overwrites them; zeroing poseKey_ below
    // makes sure that it does.
    posed_->SetVertices(src.vertices());
    posed_->SetUVs(src.uv());
    posed_->SetColors(src.colors());
    for (int s = 0; s < src.subMeshCount(); ++s) posed_->SetTriangles(src.GetTriangles(s), s);
    posedFrom_ = src.version();
    poseKey_ = 0;
}

bool SkinnedMeshRenderer::UpdatePose() const {
    if (!UpdatePositions()) return false;
    // Must come before the key test: a resync clears the posed vertices and resets poseKey_, and
    // testing first could return a mesh without its pose.
    SyncPosedStreams();
    if (poseKey_ == positionsKey_) return true;
    poseKey_ = positionsKey_;

    const Mesh& src = *mesh_;
    const size_t n = src.vertices().size();
    // Stays empty unless the mesh has one normal per vertex, and posed_ then gets an empty normal
    // list.
    std::vector<Vector3> normals;
    if (src.normals().size() == n) {
        normals.resize(n);
        const auto& in = src.normals();
        if (Skinned()) {
            for (size_t g = 0; g < groups_.size(); ++g) {
                const Matrix4x4& m = groupMatrices_[g];
                for (int i : groups_[g].vertices)
                    normals[static_cast<size_t>(i)] = m.MultiplyVector(in[static_cast<size_t>(i)]).normalized();
            }
        } else {
            const Matrix4x4& m = transform()->localToWorldMatrix();
            for (size_t i = 0; i < n; ++i) normals[i] = m.MultiplyVector(in[i]).normalized();
        }
    }
    posed_->SetVertices(positions_);
    posed_->SetNormals(std::move(normals));
    return true;
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!UpdateBounds()) return Bounds(transform()->position(), Vector3::zero);
    return bounds_;
}

// Measures every posed vertex in local space. Transforming the world box back instead would give a
// looser box whenever the object is rotated.
Bounds SkinnedMeshRenderer::localBounds() const {
    if (!UpdatePositions() || positions_.empty()) return {};
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    const auto& v = positions_;
    Vector3 lo = toLocal.MultiplyPoint3x4(v[0]), hi = lo;
    for (const Vector3& p : v) {
        const Vector3 q = toLocal.MultiplyPoint3x4(p);
        lo = Vector3::Min(lo, q);
        hi = Vector3::Max(hi, q);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

// Clears out first, so a renderer without a mesh leaves it empty. Works on copies of the posed
// streams, which keeps the cached world-space pose intact.
void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    out.Clear();
    if (!UpdatePose()) return;
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    std::vector<Vector3> positions = posed_->vertices();
    for (Vector3& p : positions) p = toLocal.MultiplyPoint3x4(p);
    std::vector<Vector3> normals = posed_->normals();
    for (Vector3& nrm : normals) nrm = transform()->InverseTransformDirection(nrm).normalized();
    out.SetName(mesh_->name() + " (baked)");
    out.SetVertices(std::move(positions));
    out.SetNormals(std::move(normals));
    out.SetUVs(posed_->uv());
    out.SetColors(posed_->colors());
    for (int s = 0; s < posed_->subMeshCount(); ++s) out.SetTriangles(posed_->GetTriangles(s), s);
    out.SetReadable(true);
}

Renderer::DrawData SkinnedMeshRenderer::GetDrawData(const Vector3& /*cameraPosition*/) {
    if (!mesh_) return {};
    // The null device reads no vertices: it is handed the unposed mesh, which has the same sub-meshes.
    if (RenderModule::Current().device().isNull()) return {mesh_.get(), transform()->localToWorldMatrix()};
    if (!UpdatePose()) return {};
    // The vertices are already in world space, so any matrix but identity would move them twice.
    // The mesh pointer is non-owning; this renderer keeps posed_ alive.
    return {posed_.get(), Matrix4x4::identity};
}

} // namespace engine
