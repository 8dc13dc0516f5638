// The posed bodies' bounds are exactly the box of every vertex skinned one by one: the seekers' eyes
// and the player's sight point are their centres, so not a bit of them may move.

#include "Assets/Characters/CharacterFactory.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Each vertex's own blend of its bones' matrices, then the point through it.
Bounds VertexByVertexBounds(const SkinnedMeshRenderer& smr) {
    const Mesh& mesh = *smr.sharedMesh();
    const Matrix4x4& rendererToWorld = smr.transform()->localToWorldMatrix();
    std::vector<Matrix4x4> bones;
    for (size_t k = 0; k < mesh.bindposes().size(); ++k) {
        const Transform* bone = k < smr.bones().size() ? smr.bones()[k].get() : nullptr;
        // The bind pose takes a vertex from mesh space into the bone's space and the bone's matrix
        // takes it on to the world. A bone that is missing falls back to the renderer's matrix, so
        // the list keeps one entry per bind pose and the indices stay valid.
        bones.push_back(bone ? bone->localToWorldMatrix() * mesh.bindposes()[k] : rendererToWorld);
    }
    Vector3 lo, hi;
    for (size_t i = 0; i < mesh.vertices().size(); ++i) {
        Matrix4x4 m = Matrix4x4::zero;
        float total = 0.0f;
        for (size_t j = 0; j < 4; ++j) {
            const int b = mesh.boneWeights()[i].boneIndex[j];
            const float w = mesh.boneWeights()[i].weight[j];
            // Influences without weight or with an index outside the list add nothing, and their
            // weight is left out of the total as well.
            if (w <= 0.0f || b < 0 || static_cast<size_t>(b) >= bones.size()) continue;
            for (int e = 0; e < 16; ++e) m.m[e] += bones[static_cast<size_t>(b)].m[e] * w;
            total += w;
        }
        // A vertex with no usable influence moves rigidly with the renderer. Otherwise the sum is
        // scaled back to full weight: weights 0.5 and 0.3 total 0.8, and dividing by 0.8 makes
        // them count as 0.625 and 0.375.
        if (total <= 0.0f) m = rendererToWorld;
        else if (total != 1.0f)
            for (float& e : m.m) e /= total;
        const Vector3 p = m.MultiplyPoint3x4(mesh.vertices()[i]);
        // The first vertex sets both corners, so the origin never gets into the box by accident.
        lo = i == 0 ? p : Vector3::Min(lo, p);
        hi = i == 0 ? p : Vector3::Max(hi, p);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

// Compares bit patterns, which is stricter than ==: 0.0 and -0.0 count as different. Copying the
// six floats into arrays keeps any padding out of the comparison.
bool SameBits(const Bounds& a, const Bounds& b) {
    const float fa[6] = {a.center.x, a.center.y, a.center.z, a.extents.x, a.extents.y, a.extents.z};
    const float fb[6] = {b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y, b.extents.z};
    return std::memcmp(fa, fb, sizeof fa) == 0;
}

// One animator setting and how long it is held. The flag gun raises the Gun layer's weight to 1.
struct PoseCase {
    const char* name;
    float speed;
    int pose;
    bool gun;
    float seconds;
};

const PoseCase kPoses[] = {
    {"standing", 0.0f, 0, false, 0.5f},  {"walking", 1.0f, 0, false, 1.3f}, {"half speed", 0.5f, 0, false, 0.7f},
    {"pose 1", 0.0f, 1, false, 1.0f},    {"pose 2", 0.0f, 2, false, 1.0f},  {"pose 3", 0.0f, 3, false, 1.0f},
    {"pose 4", 0.0f, 4, false, 1.0f},    {"gun up", 0.0f, 0, true, 0.8f},   {"walking with gun", 1.0f, 0, true, 2.1f},
};

TEST(SkinnedBounds, EveryPoseOfPlayerAndBotMatchesTheVertexByVertexBox) {
    World world;
    Object* player = CharacterFactory::CreatePlayer();
    Object* bot = Object::Instantiate(CharacterFactory::CreateBotTemplate());
    bot->SetActive(true);
    // Fractional positions and a turn of 117 degrees make the matrix products round, so a sum done
    // in another order can show up as a changed bit.
    bot->transform()->SetPosition({-130.25f, 3.5f, 47.125f});
    bot->transform()->SetRotation(Quaternion::Euler(0, 117, 0));
    player->transform()->SetPosition({12.5f, 7.0f, -3.75f});
    // The cases run on from one another without a reset, so the frames checked include the blends
    // between poses, and the order of the table matters.
    for (const PoseCase& c : kPoses) {
        for (Object* o : {player, bot}) {
            auto* a = o->GetComponent<Animator>();
            a->SetFloat("Speed", c.speed);
            a->SetInteger("Pose", c.pose);
            a->SetLayerWeight(a->GetLayerIndex("Gun"), c.gun ? 1.0f : 0.0f);
        }
        // The cast may drop a last partial frame. That is harmless, as the boxes are compared in
        // each frame and not just at the end.
        for (int i = 0; i < static_cast<int>(c.seconds / kDt); ++i) {
            world.Step(kDt);
            for (Object* o : {player, bot}) {
                const auto* smr = o->GetComponentInChildren<SkinnedMeshRenderer>();
                ASSERT_TRUE(SameBits(smr->bounds(), VertexByVertexBounds(*smr)))
                    << c.name << ", " << o->name() << ", frame " << i;
            }
        }
    }
}

TEST(SkinnedBounds, BakedMeshLiesInTheBounds) {
    World world;
    Object* bot = Object::Instantiate(CharacterFactory::CreateBotTemplate());
    bot->SetActive(true);
    bot->transform()->SetPosition({40.0f, 7.0f, 12.0f});
    bot->GetComponent<Animator>()->SetFloat("Speed", 1.0f);
    for (int i = 0; i < 40; ++i) world.Step(kDt);
    const auto* smr = bot->GetComponentInChildren<SkinnedMeshRenderer>();
    Mesh baked;
    // Baked vertices are in the renderer's space, so each goes through TransformPoint before it is
    // compared with the world box.
    smr->BakeMesh(baked);
    ASSERT_EQ(baked.vertexCount(), smr->sharedMesh()->vertexCount());
    Bounds world_box;
    // Starting from the first vertex keeps the box tight, and needs a mesh with at least one
    // vertex.
    world_box.SetMinMax(smr->transform()->TransformPoint(baked.vertices()[0]),
                        smr->transform()->TransformPoint(baked.vertices()[0]));
    for (const Vector3& p : baked.vertices()) world_box.Encapsulate(smr->transform()->TransformPoint(p));
    const Bounds b = smr->bounds();
    // Both corners must agree, so the box may be neither too small nor too large. The tolerance is
    // there because going through local space and back rounds differently from skinning straight
    // into the world.
    EXPECT_LT((world_box.min() - b.min()).magnitude(), 1e-3f);
    EXPECT_LT((world_box.max() - b.max()).magnitude(), 1e-3f);
    EXPECT_LT((smr->localBounds().size() - baked.bounds().size()).magnitude(), 1e-3f);
}

} // namespace
