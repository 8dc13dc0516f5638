/*
 * Checks the geometry side of rendering on the CPU: primitive meshes, bounds, skinning, camera
 * projection, quality presets and trails. Tests that need objects or settings first create a
 * Harness, then build what they need and compare results with values worked out by hand. The
 * skinning tests share one small two-bone mesh from MakeFlag and move its tip bone to see bounds
 * and baked vertices follow. The camera tests fix the screen size before projecting, since the
 * expected pixels depend on it.
 */
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Primitives, SizesAndOutwardFaces) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    // Sizes are full extents at scale 1. The flat shapes have a zero along their normal: y for the
    // plane, z for the quad.
    for (const Case& c : {Case{PrimitiveType::Cube, {1, 1, 1}}, Case{PrimitiveType::Sphere, {1, 1, 1}},
                          Case{PrimitiveType::Capsule, {1, 2, 1}}, Case{PrimitiveType::Cylinder, {1, 2, 1}},
                          Case{PrimitiveType::Plane, {10, 0, 10}}, Case{PrimitiveType::Quad, {1, 1, 0}}}) {
        const Mesh& m = *Primitives::GetMesh(c.type);
        const Vector3 size = m.bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f) << m.name();
        EXPECT_NEAR(size.y, c.size.y, 1e-3f) << m.name();
        EXPECT_NEAR(size.z, c.size.z, 1e-3f) << m.name();
        EXPECT_TRUE(m.isReadable());
        // One uv per vertex, so a vertex index is valid in both arrays.
        EXPECT_EQ(m.uv().size(), m.vertices().size());
        // Every front face, (b - a) x (c - a), points the way of its vertex normals.
        const auto tri = m.GetTriangles(0);
        ASSERT_FALSE(tri.empty());
        for (size_t t = 0; t < tri.size(); t += 3) {
            const Vector3 a = m.vertices()[tri[t]], b = m.vertices()[tri[t + 1]], cc = m.vertices()[tri[t + 2]];
            // The sum is left unnormalised because only the sign of the dot product matters. A
            // triangle wound the wrong way gives a negative value, and a degenerate one gives
            // zero, which fails too.
            const Vector3 n = m.normals()[tri[t]] + m.normals()[tri[t + 1]] + m.normals()[tri[t + 2]];
            ASSERT_GT(Vector3::Dot(Vector3::Cross(b - a, cc - a), n), 0.0f) << m.name() << " triangle " << t / 3;
        }
    }
    EXPECT_EQ(Primitives::GetMesh(PrimitiveType::Quad)->normals()[0], Vector3::back);
}

TEST(Mesh, OutOfRangeTrianglesAreDroppedAndCopiesCarryNoDeviceData) {
    Mesh m("m");
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // The second triangle names vertex 7 of a mesh with three. The whole triangle goes, not just
    // the bad index, so three indices remain.
    m.SetTriangles({0, 1, 2, 0, 1, 7});
    EXPECT_EQ(m.GetTriangles(0).size(), 3u);
    m.RecalculateNormals();
    EXPECT_EQ(m.normals()[0], Vector3::back) << "clockwise seen from -z faces -z";
    // Filled by hand so that the copy has something to leave behind. Sharing it would tie two
    // meshes to one device resource.
    m.gpu() = std::make_shared<GpuResource>();
    Mesh copy(m);
    EXPECT_FALSE(copy.gpu());
    EXPECT_EQ(copy.vertexCount(), 3);
}

TEST(Bounds, MeshRendererBoundsFollowTheTransform) {
    testkit::Harness h;
    Object* o = Primitives::CreateVisual(PrimitiveType::Cube);
    o->transform()->SetPosition({5, 0, 0});
    o->transform()->SetLocalScale({2, 4, 2});
    const Bounds b = o->GetComponent<MeshRenderer>()->bounds();
    EXPECT_EQ(b.center, Vector3(5, 0, 0));
    EXPECT_EQ(b.size(), Vector3(2, 4, 2));
}

// Two bones: vertices 0, 1 on bone 0, vertices 2, 3 on bone 1 (the top edge of a unit quad).
struct Flag {
    Object* root;
    // Bone 1, which carries the top edge. Tests move it to bend the flag.
    Transform* tip;
    SkinnedMeshRenderer* smr;
};

Flag MakeFlag() {
    Object* root = Object::Create("Flag");
    Object* b0 = Object::Create("B0", root->transform());
    Object* b1 = Object::Create("B1", b0->transform());
    // Level with the top edge, so the upper vertices sit at height zero in this bone's space and
    // end up wherever the bone goes.
    b1->transform()->SetLocalPosition({0, 0.5f, 0});
    auto mesh = std::make_shared<Mesh>("Flag");
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetTriangles({0, 3, 2, 0, 2, 1});
    // w0 keeps the defaults, which put the vertex fully on bone 0. w1 changes only the index, so
    // the same full weight goes to bone 1.
    BoneWeight w0, w1;
    w1.boneIndex = {1, 0, 0, 0};
    mesh->SetBoneWeights({w0, w0, w1, w1});
    // Bind poses record where the bones stand now, so this must come before any test moves them.
    // The root is still at the origin with no scale, which makes world space and mesh space the
    // same here.
    mesh->SetBindPoses({b0->transform()->worldToLocalMatrix(), b1->transform()->worldToLocalMatrix()});
    auto* smr = root->AddComponent<SkinnedMeshRenderer>();
    smr->SetSharedMesh(mesh);
    smr->SetBones({b0->transform(), b1->transform()});
    return {root, b1->transform(), smr};
}

TEST(SkinnedMeshRenderer, BoundsFollowThePose) {
    testkit::Harness h;
    Flag f = MakeFlag();
    EXPECT_NEAR(f.smr->bounds().max().y, 0.5f, 1e-5f);
    // Lifting the tip from 0.5 to 2.5 takes the top edge along in full, while the bottom edge on
    // bone 0 stays at -0.5.
    f.tip->SetLocalPosition({0, 2.5f, 0});
    EXPECT_NEAR(f.smr->bounds().max().y, 2.5f, 1e-5f);
    EXPECT_NEAR(f.smr->bounds().min().y, -0.5f, 1e-5f);
}

TEST(SkinnedMeshRenderer, WeightsNotSummingToOneAreScaledAndUnknownBonesSkipped) {
    testkit::Harness h;
    Flag f = MakeFlag();
    BoneWeight mixed; // two thirds on the tip, a third on the root, and a bone the renderer lacks
    mixed.boneIndex = {1, 0, 7, 0};
    // Bone 7 is not among the two bones, so its 0.5 must drop out of the total as well. What is
    // left is 0.5 + 0.25 = 0.75, and the tip gets 0.5 / 0.75 = 2/3. Counting bone 7 in the total
    // would give it only 0.4.
    mixed.weight = {0.5f, 0.25f, 0.5f, 0.0f};
    BoneWeight root;
    std::shared_ptr<Mesh> mesh = f.smr->sharedMesh();
    mesh->SetBoneWeights({root, root, mixed, mixed});
    f.tip->SetLocalPosition({0, 2.5f, 0}); // the top edge 2 above its bind place on the tip
    // The tip rises by 2 and the vertices follow by two thirds of that: 0.5 + 4/3, about 1.833.
    EXPECT_NEAR(f.smr->bounds().max().y, 0.5f + 2.0f * 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(f.smr->bounds().min().y, -0.5f, 1e-5f);
    Mesh baked;
    f.smr->BakeMesh(baked);
    EXPECT_NEAR(baked.vertices()[3].y, 0.5f + 2.0f * 2.0f / 3.0f, 1e-5f);
}

TEST(SkinnedMeshRenderer, BakeMeshIsThePoseInTheRenderersLocalSpace) {
    testkit::Harness h;
    Flag f = MakeFlag();
    f.root->transform()->SetPosition({10, 0, 0});
    f.root->transform()->SetLocalScale({2, 2, 2});
    f.tip->SetLocalPosition({0.25f, 0.5f, 0}); // bone-local: 0.5 world units at scale 2
    Mesh baked;
    f.smr->BakeMesh(baked);
    ASSERT_EQ(baked.vertexCount(), 4);
    EXPECT_TRUE(baked.isReadable());
    EXPECT_TRUE(baked.boneWeights().empty());
    EXPECT_EQ(baked.uv().size(), 4u);
    EXPECT_EQ(baked.GetTriangles(0).size(), 6u);
    EXPECT_EQ(baked.vertices()[0], Vector3(-0.5f, -0.5f, 0));
    // Only the tip's shift shows: 0.5 + 0.25 = 0.75. The root's position and scale are left out,
    // since the transform applies them later and baking them in would count them twice.
    EXPECT_EQ(baked.vertices()[2], Vector3(0.75f, 0.5f, 0));
    // Through the transform the baked mesh lands where the skin is drawn.
    EXPECT_EQ(f.root->transform()->TransformPoint(baked.vertices()[2]), Vector3(11.5f, 1.0f, 0));
    // World bounds do include the root: 10 + 2 x 0.75 = 11.5.
    EXPECT_NEAR(f.smr->bounds().max().x, 11.5f, 1e-4f);
}

// The view is kept between projections: a move, and a copy placed elsewhere, project anew.
TEST(Camera, ProjectionFollowsTheCamerasPose) {
    testkit::Harness h;
    Screen::SetSize(1280, 720);
    Object* o = Object::Create("Cam");
    o->transform()->SetPosition({0, 0, -10});
    Camera* cam = o->AddComponent<Camera>();
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).x, 640, 1e-3f);
    o->transform()->SetPosition({-1, 0, -10});
    EXPECT_GT(cam->WorldToScreenPoint({0, 0, 0}).x, 640) << "moved left: the point lies right";
    // Copied after the source has projected, so a view carried over with it would still put the
    // origin to the right of centre.
    Object* copy = Object::Instantiate(o, Vector3(1, 0, -10), Quaternion::identity);
    EXPECT_LT(copy->GetComponent<Camera>()->WorldToScreenPoint({0, 0, 0}).x, 640) << "the copy's own pose";
    EXPECT_NEAR(copy->GetComponent<Camera>()->WorldToScreenPoint({1, 0, 0}).x, 640, 1e-3f);
}

TEST(Camera, WorldToScreenAndBack) {
    testkit::Harness h;
    Screen::SetSize(1280, 720);
    Object* o = Object::Create("Cam");
    o->transform()->SetPosition({0, 0, -10});
    Camera* cam = o->AddComponent<Camera>();
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 640, 1e-3f);
    EXPECT_NEAR(centre.y, 360, 1e-3f);
    // Screen z is the depth in front of the camera in world units, not a 0 to 1 value; behind the
    // camera it turns negative.
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    const Vector3 right = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(right.x, 640) << "x right";
    EXPECT_GT(right.y, 360) << "pixel y up";
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0) << "behind the camera";
    // The top edge of the view is fov / 2 above the axis.
    const Vector3 top = cam->WorldToScreenPoint({0, 10 * std::tan(30 * Mathf::Deg2Rad), 0});
    EXPECT_NEAR(top.y, 720, 1e-2f);

    const Ray ray = cam->ScreenPointToRay({900, 100, 0});
    // Solves for the point where the ray crosses the plane z = 0. The camera looks along +z, so
    // the divisor is not zero. Projecting that point must lead back to the starting pixel.
    const float t = (0 - ray.origin.z) / ray.direction.z;
    const Vector3 hit = ray.GetPoint(t);
    const Vector3 back = cam->WorldToScreenPoint(hit);
    EXPECT_NEAR(back.x, 900, 1e-2f);
    EXPECT_NEAR(back.y, 100, 1e-2f);
    // The input z is a depth from the camera: -10 + 4 = -6 on the axis.
    EXPECT_EQ(cam->ScreenToWorldPoint({640, 360, 4}), Vector3(0, 0, -6));

    // An aspect set by hand holds until ResetAspect, which returns to the screen's 1280 / 720.
    cam->SetAspect(1.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    cam->ResetAspect();
    EXPECT_NEAR(cam->aspect(), 1280.0f / 720.0f, 1e-5f);
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    testkit::Harness h;
    Object* a = Object::Create("A");
    a->AddComponent<Camera>();
    // An enabled camera without the tag does not qualify.
    EXPECT_EQ(Camera::main(), nullptr);
    Object* b = Object::Create("B");
    b->SetTag("MainCamera");
    Camera* cb = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cb);
    cb->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cb->SetEnabled(true);
    // The camera component is enabled again here, so the inactive object alone must rule it out.
    b->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, CopyFromTakesEverySettingAndThePose) {
    testkit::Harness h;
    Object* a = Object::Create("A");
    a->transform()->SetPosition({1, 2, 3});
    Camera* src = a->AddComponent<Camera>();
    src->fieldOfView = 35;
    src->backgroundColor = Color::red;
    src->cullingMask = 5;
    Object* b = Object::Create("B");
    Camera* dst = b->AddComponent<Camera>();
    // Disabled before the copy from an enabled camera, which shows that CopyFrom leaves the
    // enabled state alone.
    dst->SetEnabled(false);
    dst->CopyFrom(*src);
    EXPECT_FLOAT_EQ(dst->fieldOfView, 35);
    EXPECT_EQ(dst->backgroundColor, Color::red);
    EXPECT_EQ(dst->cullingMask, 5u);
    EXPECT_EQ(b->transform()->position(), Vector3(1, 2, 3));
    EXPECT_FALSE(dst->enabled());
}

TEST(QualitySettings, LevelsApplyTheirPresetAndRepeatChangesNothing) {
    testkit::Harness h;
    struct Case {
        int level;
        float scale, distance;
        int msaa, mip, lights;
        ShadowQuality shadows;
    };
    // Level 7 lies past the last preset and is clamped to level 2, so both rows expect the same
    // values.
    for (const Case& c : {Case{0, 0.6f, 50, 0, 2, 1, ShadowQuality::HardOnly}, Case{1, 0.85f, 100, 2, 1, 2, ShadowQuality::All},
                          Case{2, 1.0f, 150, 4, 0, 4, ShadowQuality::All}, Case{7, 1.0f, 150, 4, 0, 4, ShadowQuality::All}}) {
        QualitySettings::SetQualityLevel(c.level);
        // Taken between two calls with the same level, so a preset that scaled lodBias instead of
        // setting it would show up as a drift.
        const QualityLevel once = QualitySettings::current();
        QualitySettings::SetQualityLevel(c.level);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), std::min(c.level, 2));
        EXPECT_FLOAT_EQ(QualitySettings::renderScale(), c.scale);
        EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), c.distance);
        EXPECT_EQ(QualitySettings::antiAliasing(), c.msaa);
        EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), c.mip);
        EXPECT_EQ(QualitySettings::pixelLightCount(), c.lights);
        EXPECT_EQ(QualitySettings::shadows(), c.shadows);
        EXPECT_FLOAT_EQ(QualitySettings::current().lodBias, once.lodBias);
    }
}

TEST(TrailRenderer, PointsComeWithMovementAndAgeAway) {
    testkit::Harness h;
    Object* o = Object::Create("Tracer");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    // Each move of 1 is well above the minimum spacing of 0.1, so ten steps leave ten points from
    // x = 0 to 9. They all have to be younger than 0.5 s for the count to hold.
    for (int i = 0; i < 10; ++i) {
        o->transform()->SetPosition({static_cast<float>(i), 0, 0});
        h.Step();
        trail->GetDrawData(Vector3(0, 0, -10));
    }
    EXPECT_EQ(trail->positionCount(), 10);
    EXPECT_GT(trail->bounds().size().x, 8.0f);
    trail->emitting = false;
    // One second outlasts the 0.5 s lifetime, and with emitting off no new points replace the old.
    h.StepSeconds(1.0f);
    trail->GetDrawData(Vector3(0, 0, -10));
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    trail->GetDrawData(Vector3(0, 0, -10));
    // Clear has to empty the trail at once, even while it is emitting, without waiting for points
    // to age.
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

} // namespace
} // namespace engine
