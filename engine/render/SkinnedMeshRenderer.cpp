#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Object.h"

namespace engine {

namespace {

// Weighted sum of affine matrices (the bottom row stays 0 0 0 1 when the weights sum to 1).
void AddScaled(Matrix4x4& acc, const Matrix4x4& m, float w) {
    for (int i = 0; i < 16; ++i) acc.m[i] += m.m[i] * w;
}

} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other), updateWhenOffscreen(other.updateWhenOffscreen), mesh_(other.mesh_), bones_(other.bones_),
      rootBone_(other.rootBone_) {}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    poseKey_ = 0;
}

void SkinnedMeshRenderer::SetBones(std::vector<Handle<Transform>> bones) {
    bones_ = std::move(bones);
    poseKey_ = 0;
}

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
    for (const auto& b : bones_) {
        const Transform* t = b.get();
        mix(t ? t->instanceId() : 0);
        mix(t ? t->version() : 0);
    }
    return h | 1; // never 0, the "not posed" mark
}

bool SkinnedMeshRenderer::UpdatePose() const {
    if (!mesh_) return false;
    const uint64_t key = PoseKey();
    if (posed_ && key == poseKey_) return true;
    poseKey_ = key;

    const Mesh& src = *mesh_;
    if (!posed_) posed_ = std::make_shared<Mesh>(src.name() + " (posed)");
    if (posed_->uv().size() != src.uv().size() || posed_->subMeshCount() != src.subMeshCount() ||
        posed_->vertexCount() != src.vertexCount() || posedFrom_ != src.version()) {
        posed_->Clear();
        posed_->SetVertices(src.vertices());
        posed_->SetUVs(src.uv());
        posed_->SetColors(src.colors());
        for (int s = 0; s < src.subMeshCount(); ++s) posed_->SetTriangles(src.GetTriangles(s), s);
        posedFrom_ = src.version();
    }

    const Matrix4x4& rendererToWorld = transform()->localToWorldMatrix();
    const auto& weights = src.boneWeights();
    const auto& bindposes = src.bindposes();
    const size_t n = src.vertices().size();
    const bool skinned = !bones_.empty() && weights.size() == n && !bindposes.empty();

    std::vector<Matrix4x4> boneMatrices;
    if (skinned) {
        boneMatrices.resize(bindposes.size());
        for (size_t k = 0; k < bindposes.size(); ++k) {
            const Transform* bone = k < bones_.size() ? bones_[k].get() : nullptr;
            boneMatrices[k] = bone ? bone->localToWorldMatrix() * bindposes[k] : rendererToWorld;
        }
    }

    std::vector<Vector3> positions(n), normals;
    const bool hasNormals = src.normals().size() == n;
    if (hasNormals) normals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Matrix4x4 m = rendererToWorld;
        if (skinned) {
            m = Matrix4x4::zero;
            const BoneWeight& bw = weights[i];
            float total = 0.0f;
            for (int j = 0; j < 4; ++j) {
                const int b = bw.boneIndex[static_cast<size_t>(j)];
                const float w = bw.weight[static_cast<size_t>(j)];
                if (w <= 0.0f || b < 0 || static_cast<size_t>(b) >= boneMatrices.size()) continue;
                AddScaled(m, boneMatrices[static_cast<size_t>(b)], w);
                total += w;
            }
            if (total <= 0.0f) m = rendererToWorld;
            else if (total != 1.0f)
                for (float& e : m.m) e /= total;
        }
        positions[i] = m.MultiplyPoint3x4(src.vertices()[i]);
        if (hasNormals) normals[i] = m.MultiplyVector(src.normals()[i]).normalized();
    }
    posed_->SetVertices(std::move(positions));
    posed_->SetNormals(std::move(normals));
    return true;
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!UpdatePose()) return Bounds(transform()->position(), Vector3::zero);
    return posed_->bounds();
}

Bounds SkinnedMeshRenderer::localBounds() const {
    if (!UpdatePose() || posed_->vertexCount() == 0) return {};
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    const auto& v = posed_->vertices();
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
    if (!UpdatePose()) return {};
    return {posed_.get(), Matrix4x4::identity};
}

} // namespace engine
