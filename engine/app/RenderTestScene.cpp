/*
 * Builds two scenes in code on the same camera, sun and floor: a small fixed one registered with
 * SceneManager, and a benchmark one whose box and column counts the caller gives. Boxes are scaled
 * cube primitives, while a column is a generated mesh skinned to a chain of bones. ColumnSway
 * finds those bones by name from frame to frame, so the names and nesting that MakeColumn gives
 * must stay in step with it. Both motions are computed from Time::time() alone and keep no state
 * between frames.
 */
#include "engine/app/RenderTestScene.h"

#include "engine/app/CreatePrimitive.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

#include <cmath>

namespace engine {

namespace {

// MakeColumn sets the bones one unit apart, and ColumnMesh blends on that spacing, so the height
// of 3 goes with three bones. The blend needs at least two.
constexpr int kColumnBones = 3;
constexpr float kColumnHeight = 3.0f;

// Sways a skinned column's bones, each a little later than the one below.
class ColumnSway final : public Behaviour {
public:
    float phase = 0.0f;

protected:
    void Update() override {
        // Each bone is a child of the one before, so the search goes one level down per step and
        // the loop ends when no next bone is found.
        Transform* bone = transform()->Find("Bone0");
        for (int i = 0; bone; ++i) {
            // Bone0 stays upright, so the foot does not move. The others swing up to 28 degrees,
            // 0.8 rad apart in phase; the angles are local, so the tilt adds up toward the top.
            const float angle = i == 0 ? 0.0f : 28.0f * std::sin(Time::time() * 2.0f + phase + 0.8f * static_cast<float>(i));
            bone->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, angle));
            bone = bone->Find("Bone" + std::to_string(i + 1));
        }
    }
};

// Circles the centre, drawing a trail.
class Orbit final : public Behaviour {
public:
    float radius = 3.2f;

protected:
    void Update() override {
        // One turn takes 2π / 1.3, about 4.8 s, during which the height goes twice between 1.2 and
        // 2.0.
        const float a = Time::time() * 1.3f;
        transform()->SetPosition({radius * std::sin(a), 1.6f + 0.4f * std::sin(a * 2.0f), radius * std::cos(a)});
    }
};

// Makes 17 rings of 17 vertices, with no cap at the bottom. The last vertex of a ring repeats the
// first one's position with u = 1, so the texture closes without running backwards across the
// seam.
std::shared_ptr<Mesh> ColumnMesh() {
    constexpr int kRings = 16, kSides = 16;
    constexpr float kRadius = 0.35f;
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<BoneWeight> w;
    std::vector<int> tri;
    for (int r = 0; r <= kRings; ++r) {
        const float y = kColumnHeight * static_cast<float>(r) / kRings;
        // Bone k spans k..k+1; vertices blend between neighbours around each joint.
        const float s = std::clamp(y - 0.5f, 0.0f, static_cast<float>(kColumnBones - 1));
        // At y = 1, s is 0.5, so bones 0 and 1 share the vertex equally. At y = 3, s is 2 and the
        // min holds k at 1 with t = 1, which puts the vertex wholly on bone 2; without the min, k
        // + 1 would name a bone that does not exist.
        const int k = std::min(static_cast<int>(s), kColumnBones - 2);
        const float t = Mathf::SmoothStep(0.0f, 1.0f, s - static_cast<float>(k));
        for (int i = 0; i <= kSides; ++i) {
            const float a = Mathf::PI * 2.0f * static_cast<float>(i) / kSides;
            const Vector3 dir{std::sin(a), 0.0f, std::cos(a)};
            v.push_back(dir * kRadius + Vector3(0.0f, y, 0.0f));
            n.push_back(dir);
            uv.push_back({static_cast<float>(i) / kSides, y / kColumnHeight});
            BoneWeight bw;
            bw.boneIndex = {k, k + 1, 0, 0};
            bw.weight = {1.0f - t, t, 0.0f, 0.0f};
            w.push_back(bw);
            if (r < kRings && i < kSides) {
                // b0 lies straight above a0, one ring up. The index arithmetic relies on the rings
                // being the first vertices in the mesh.
                const int a0 = r * (kSides + 1) + i, b0 = a0 + kSides + 1;
                // Clockwise seen from outside: the angle grows from +z toward +x.
                tri.insert(tri.end(), {a0, b0 + 1, b0, a0, a0 + 1, b0 + 1});
            }
        }
    }
    // A flat cap on top, on the last bone.
    BoneWeight top;
    top.boneIndex = {kColumnBones - 1, 0, 0, 0};
    // Taken before the push, so it is the centre's own index and the rim starts at centre + 1. The
    // rim repeats the top ring's positions because its normals point up, not outward, which keeps
    // the edge sharp.
    const int centre = static_cast<int>(v.size());
    v.push_back({0.0f, kColumnHeight, 0.0f});
    n.push_back(Vector3::up);
    uv.push_back({0.5f, 1.0f});
    w.push_back(top);
    for (int i = 0; i <= kSides; ++i) {
        const float a = Mathf::PI * 2.0f * static_cast<float>(i) / kSides;
        v.push_back({std::sin(a) * kRadius, kColumnHeight, std::cos(a) * kRadius});
        n.push_back(Vector3::up);
        uv.push_back({static_cast<float>(i) / kSides, 1.0f});
        w.push_back(top);
        if (i < kSides) tri.insert(tri.end(), {centre, centre + 1 + i, centre + 2 + i});
    }
    auto mesh = std::make_shared<Mesh>("Column");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetBoneWeights(std::move(w));
    mesh->SetTriangles(std::move(tri));
    return mesh;
}

Object* MakeColumn(const Vector3& position, const Color& color, float phase) {
    Object* root = Object::Create("Column");
    root->transform()->SetPosition(position);
    std::vector<Handle<Transform>> bones;
    Transform* parent = root->transform();
    for (int i = 0; i < kColumnBones; ++i) {
        Object* bone = Object::Create("Bone" + std::to_string(i), parent);
        // Puts the bones at heights 0, 1 and 2 above the root.
        bone->transform()->SetLocalPosition({0.0f, i == 0 ? 0.0f : 1.0f, 0.0f});
        bones.emplace_back(bone->transform());
        parent = bone->transform();
    }
    // The geometry is generated once. Each column then copies it, so setting bind poses does not
    // touch the shared mesh.
    static const std::shared_ptr<Mesh> shared = ColumnMesh();
    auto mesh = std::make_shared<Mesh>(*shared);
    std::vector<Matrix4x4> bindposes;
    // Takes a vertex from the root's space to the bone's at rest: a vertex at y = 3 is at y = 1
    // for Bone2. It has to be computed before ColumnSway first turns the bones, or the bent pose
    // would count as rest.
    for (const auto& b : bones) bindposes.push_back(b->worldToLocalMatrix() * root->transform()->localToWorldMatrix());
    mesh->SetBindPoses(std::move(bindposes));
    auto* smr = root->AddComponent<SkinnedMeshRenderer>();
    smr->SetSharedMesh(mesh);
    smr->SetBones(std::move(bones));
    // Bone0 is fetched from the hierarchy because `bones` was moved from just above.
    smr->SetRootBone(root->transform()->GetChild(0));
    auto mat = Material::CreateLit(color, "Column");
    mat->SetFloat("_Smoothness", 0.45f);
    smr->SetSharedMaterial(mat);
    root->AddComponent<ColumnSway>()->phase = phase;
    return root;
}

// `position` is the middle of the underside: the centre is lifted by half the height, which relies
// on the cube being one unit in size about its own centre.
Object* MakeBox(const Vector3& position, const Vector3& size, const Color& color, float yaw = 0.0f) {
    Object* box = CreatePrimitive(PrimitiveType::Cube);
    box->transform()->SetPosition(position + Vector3(0.0f, size.y * 0.5f, 0.0f));
    box->transform()->SetLocalScale(size);
    box->transform()->SetEulerAngles({0.0f, yaw, 0.0f});
    box->GetComponent<MeshRenderer>()->sharedMaterial()->SetColor(color);
    return box;
}

// The benchmark wraps its indices with % 6, so a change in the number of colours must be made
// there too.
const Color kPalette[] = {{0.95f, 0.47f, 0.42f, 1.0f}, {0.33f, 0.76f, 0.70f, 1.0f}, {0.99f, 0.80f, 0.33f, 1.0f},
                          {0.64f, 0.55f, 0.91f, 1.0f}, {0.45f, 0.67f, 0.95f, 1.0f}, {0.98f, 0.62f, 0.32f, 1.0f}};

void BuildStage() {
    Object* camObject = Object::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({0.0f, 5.5f, -9.5f});
    camObject->transform()->LookAt({0.0f, 1.0f, 0.0f});
    Camera* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 50.0f;

    Object* sun = Object::Create("Sun");
    sun->transform()->SetEulerAngles({50.0f, -35.0f, 0.0f});
    Light* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.96f, 0.90f, 1.0f};
    light->shadows = LightShadows::Soft;
    light->intensity = 0.9f;
    light->shadowStrength = 0.75f;

    // A base at -0.2 and a height of 0.2 put the top at y = 0, where the boxes and columns stand.
    Object* floor = MakeBox({0.0f, -0.2f, 0.0f}, {24.0f, 0.2f, 24.0f}, {0.86f, 0.82f, 0.76f, 1.0f});
    floor->SetName("Floor");
}

} // namespace

void BuildRenderBenchScene(int boxes, int columns) {
    // Comes first, as the next line needs the camera it makes.
    BuildStage();
    Transform* cam = Camera::main()->transform();
    cam->SetPosition({0.0f, 13.0f, -17.0f});
    cam->LookAt({0.0f, 0.0f, 1.0f});
    // Boxes on rings around the centre, columns on an inner ring.
    for (int i = 0; i < boxes; ++i) {
        // A ring holds 24 boxes 15 degrees apart, and odd rings are turned half a step so their
        // boxes face the gaps. Box 30 is on ring 1 at 6.5 * 15 = 97.5 degrees, with radius 5.5 and
        // height 0.5.
        const int ring = i / 24;
        const float a = (static_cast<float>(i % 24) + 0.5f * static_cast<float>(ring % 2)) * Mathf::PI / 12.0f;
        const float r = 4.5f + 1.0f * static_cast<float>(ring);
        const float h = 0.5f + 0.35f * static_cast<float>((i * 7) % 5);
        MakeBox({r * std::sin(a), 0.0f, r * std::cos(a)}, {0.8f, h, 0.8f}, kPalette[i % 6], a * Mathf::Rad2Deg);
    }
    for (int i = 0; i < columns; ++i) {
        const float a = Mathf::PI * 2.0f * static_cast<float>(i) / static_cast<float>(std::max(1, columns));
        // The index doubles as the phase in radians, so the columns sway out of step.
        MakeColumn({2.4f * std::sin(a), 0.0f, 2.4f * std::cos(a)}, kPalette[(i + 3) % 6], static_cast<float>(i));
    }
}

void RegisterRenderTestScene() {
    SceneManager::Register(kRenderTestScene, 99, [](Scene&) {
        BuildStage();
        MakeBox({-3.0f, 0.0f, 1.5f}, {1.4f, 1.4f, 1.4f}, kPalette[0], 20.0f);
        MakeBox({3.2f, 0.0f, 2.2f}, {1.2f, 2.2f, 1.2f}, kPalette[1], -15.0f);
        MakeBox({0.8f, 0.0f, 3.5f}, {2.6f, 0.8f, 1.0f}, kPalette[2], 5.0f);
        MakeBox({-1.2f, 0.0f, -1.8f}, {0.7f, 0.7f, 0.7f}, kPalette[3], 40.0f);

        Object* sphere = CreatePrimitive(PrimitiveType::Sphere);
        sphere->transform()->SetPosition({1.6f, 0.75f, -0.6f});
        sphere->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
        auto* mat = sphere->GetComponent<MeshRenderer>()->sharedMaterial().get();
        mat->SetColor(kPalette[4]);
        mat->SetFloat("_Smoothness", 0.85f);
        mat->SetFloat("_Metallic", 0.1f);

        MakeColumn({-0.4f, 0.0f, 0.2f}, kPalette[5], 0.0f);

        Object* comet = CreatePrimitive(PrimitiveType::Sphere);
        comet->SetName("Comet");
        comet->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
        auto* cometMat = comet->GetComponent<MeshRenderer>()->sharedMaterial().get();
        cometMat->SetColor({1.0f, 0.85f, 0.2f, 1.0f});
        cometMat->EnableKeyword("_EMISSION");
        cometMat->SetColor("_EmissionColor", {0.6f, 0.45f, 0.0f, 1.0f});
        // Orbit sets the position on each update, so the comet is given none here.
        comet->AddComponent<Orbit>();
        auto* trail = comet->AddComponent<TrailRenderer>();
        // In 0.8 s the comet covers about 1.04 rad, so the trail spans some 60 degrees of the
        // circle, narrowing and fading to nothing.
        trail->time = 0.8f;
        trail->startWidth = 0.25f;
        trail->endWidth = 0.0f;
        trail->startColor = {1.0f, 0.85f, 0.2f, 0.9f};
        trail->endColor = {1.0f, 0.85f, 0.2f, 0.0f};
        trail->numCapVertices = 3;
    });
}

} // namespace engine
