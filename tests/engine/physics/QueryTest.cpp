// Ray and sphere casts on tiny hand-built worlds.

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/geometry/MeshData.h"

#include <gtest/gtest.h>

#include <array>

using namespace engine;

namespace {

// Slack for ray results. The sphere casts below compare with a looser 0.01.
constexpr float kTol = 1e-3f;

// A unit box collider named `name` at `position`.
BoxCollider* Box(const char* name, const Vector3& position, const Vector3& size = Vector3::one) {
    Object* o = Object::Create(name);
    o->transform()->SetPosition(position);
    // `size` is the full edge length around the object's origin, so a default box at z = 5 spans
    // 4.5 to 5.5. That half unit is behind most expected distances below.
    return o->AddComponent<BoxCollider>(Vector3::zero, size);
}

// A square in the z = `z` plane from (-1,-1) to (1,1), front face towards -z, uv (0,0) at (-1,-1).
std::shared_ptr<MeshData> Square(float z = 0.0f) {
    auto m = std::make_shared<MeshData>("Square");
    // Clockwise seen from -z: for corners 0, 1, 2 the cross product (b - a) x (c - a) is (0, 0,
    // -4), which makes -z the front.
    m->SetVertices({{-1, -1, z}, {-1, 1, z}, {1, 1, z}, {1, -1, z}});
    m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Triangle 0 is the half where y >= x and triangle 1 the other half.
    // MeshHitReportsUvAndTriangle relies on this split.
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

// Two squares one behind the other, both facing -z: a ray along +z crosses the mesh twice.
std::shared_ptr<MeshData> TwoLayers() {
    auto m = std::make_shared<MeshData>("TwoLayers");
    m->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 2}, {-1, 1, 2}, {1, 1, 2}, {1, -1, 2}});
    m->SetTriangles({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    return m;
}

class QueryTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so the World is in place before a test
    // creates its objects, and colliders from one test can't block rays in another.
    World world;
};

} // namespace

TEST_F(QueryTest, ClosestRayReportsTheNearestSurface) {
    Box("Far", {0, 0, 10});
    // Created after the far box, so taking the first collider made would give the wrong answer.
    BoxCollider* near = Box("Near", {0, 0, 5});
    RaycastHit hit;
    // The direction has length 2, yet the distance must come out as 4.5 world units, not 2.25
    // multiples of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(hit.transform(), near->transform());
    EXPECT_NEAR(hit.distance, 4.5f, kTol);
    EXPECT_NEAR(hit.point.z, 4.5f, kTol);
    EXPECT_NEAR(hit.normal.z, -1.0f, kTol);
    // A box has no triangles or uv, so these fields must hold -1 and zero rather than leftovers.
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_EQ(hit.textureCoord.x, 0.0f);
    // The third argument is the maximum distance: 4.4 ends just short of the face at 4.5.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, 4.4f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::back));
}

TEST_F(QueryTest, AllHitsSortedAndTruncatedToTheBuffer) {
    // Created out of distance order so sorting is what puts them in order.
    for (float z : {9.0f, 3.0f, 7.0f, 5.0f, 11.0f}) Box("B", {0, 0, z});
    const std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, Vector3::forward);
    ASSERT_EQ(all.size(), 5u);
    // Near faces of the boxes at 3, 5, 7, 9 and 11 lie at 2.5, 4.5, 6.5, 8.5 and 10.5.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_NEAR(all[i].distance, 2.5f + 2.0f * i, kTol);

    std::array<RaycastHit, 3> buffer;
    // Five boxes are in reach and three fit, and those kept must be the nearest. Cutting before
    // sorting would keep the boxes at 9, 3 and 7, leaving 8.5 instead of 6.5 in the last slot.
    ASSERT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, Vector3::forward, buffer.data(), 3), 3);
    EXPECT_NEAR(buffer[0].distance, 2.5f, kTol);
    EXPECT_NEAR(buffer[2].distance, 6.5f, kTol);
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, Vector3::forward, buffer.data(), 0), 0);
}

TEST_F(QueryTest, TiesKeepCreationOrder) {
    BoxCollider* first = Box("First", {0, 0, 5});
    BoxCollider* second = Box("Second", {0, 0, 5});
    // Both boxes are hit at 4.5, so distance can't order them. Repeating the query checks that the
    // order stays the same from call to call.
    for (int i = 0; i < 3; ++i) {
        const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, Vector3::forward);
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].collider, first);
        EXPECT_EQ(hits[1].collider, second);
    }
}

TEST_F(QueryTest, MeshCrossedTwiceGivesOneHitAtItsFrontFace) {
    Object* o = Object::Create("Layers");
    o->AddComponent<MeshCollider>(TwoLayers());
    // The ray meets the layers at distances 5 and 7, but a collider contributes one hit per query,
    // the nearest.
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, -5}, Vector3::forward);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 5.0f, kTol);
    // From behind, both layers show their back faces.
    EXPECT_FALSE(Physics::Raycast({0, 0, 5}, Vector3::back));
}

TEST_F(QueryTest, MeshHitReportsUvAndTriangle) {
    Object* o = Object::Create("Quad");
    o->transform()->SetPosition({0, 0, 3});
    o->transform()->SetLocalScale({2, 2, 2}); // spans -2..2 in x and y
    o->AddComponent<MeshCollider>(Square());
    struct Case {
        Vector3 origin;
        Vector2 uv;
        int triangle;
    };
    // Halving the world x and y undoes the scale, and uv is (local + 1) / 2. The first ray is at
    // local (-0.5, 0.5), giving uv (0.25, 0.75) in the half where y > x, triangle 0. The second is
    // at local (0.5, -0.75), giving (0.75, 0.125) in triangle 1.
    for (const Case& c : {Case{{-1, 1, 0}, {0.25f, 0.75f}, 0}, Case{{1, -1.5f, 0}, {0.75f, 0.125f}, 1}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, Vector3::forward, hit));
        EXPECT_NEAR(hit.distance, 3.0f, kTol);
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, kTol);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, kTol);
        EXPECT_EQ(hit.triangleIndex, c.triangle);
        EXPECT_NEAR(hit.normal.z, -1.0f, kTol);
    }
}

TEST_F(QueryTest, RayFromInsideAColliderSkipsIt) {
    BoxCollider* shooter = Box("Shooter", {0, 0, 0}, {2, 2, 2});
    BoxCollider* wall = Box("Wall", {0, 0, 10});
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, Vector3::forward);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, wall);
    RaycastHit hit;
    // The same box does count when the ray starts outside it: its face at z = -1 is met before the
    // wall.
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, shooter);
}

TEST_F(QueryTest, SweepStartingInsideACapsuleFliesOnPastIt) {
    Object* shooter = Object::Create("Shooter");
    // Radius 1 and height 4 around the origin, so the 0.25 sphere starts wholly inside.
    shooter->AddComponent<CapsuleCollider>(Vector3::zero, 1.0f, 4.0f);
    BoxCollider* wall = Box("Wall", {0, 0, 10}, {10, 10, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.25f, Vector3::forward, hit, 50.0f));
    EXPECT_EQ(hit.collider, wall);
    // The wall's face is at 9.5, and the sphere's centre stops one radius earlier: 9.5 - 0.25 =
    // 9.25.
    EXPECT_NEAR(hit.distance, 9.25f, 0.01f);
}

TEST_F(QueryTest, SphereCastAtAWall) {
    BoxCollider* wall = Box("Wall", {0, 0, 10}, {10, 10, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 1.0f, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, wall);
    // The distance is how far the centre travels, 9.5 - 1 = 8.5, while the hit point lies on the
    // wall itself at 9.5. A limit of 8.4 therefore misses.
    EXPECT_NEAR(hit.distance, 8.5f, 0.01f);
    EXPECT_NEAR(hit.point.z, 9.5f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 1.0f, Vector3::forward, hit, 8.4f));
    std::array<RaycastHit, 4> buffer;
    EXPECT_EQ(Physics::SphereCastNonAlloc({0, 1, 0}, 1.0f, Vector3::forward, buffer.data(), 4), 1);
}

TEST_F(QueryTest, IgnoreRaycastLayerSkippedByDefault) {
    BoxCollider* box = Box("Limb", {0, 0, 5});
    box->object()->SetLayer(Object::kIgnoreRaycastLayer);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward));
    // Masks carry one bit per layer. The box is found only when its own bit is set, so the full
    // mask hits it and a mask of layer 0 alone does not.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, Physics::kInfinity, Physics::kAllLayers));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, Physics::kInfinity, 1u << 0));
}

TEST_F(QueryTest, TriggersFollowTheSettingUnlessTheQueryOverrides) {
    Box("Trigger", {0, 0, 5})->SetIsTrigger(true);
    const Vector3 o{0, 0, 0}, d = Vector3::forward;
    const float inf = Physics::kInfinity;
    const uint32_t mask = Physics::kDefaultRaycastLayers;
    // Hitting triggers is the starting setting. The query argument is then tested against it both
    // ways: Ignore while the setting is on, Collide while it is off.
    EXPECT_TRUE(Physics::queriesHitTriggers());
    EXPECT_TRUE(Physics::Raycast(o, d));
    EXPECT_FALSE(Physics::Raycast(o, d, inf, mask, QueryTriggerInteraction::Ignore));
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast(o, d));
    EXPECT_TRUE(Physics::Raycast(o, d, inf, mask, QueryTriggerInteraction::Collide));
    RaycastHit hit;
    // Sphere casts follow the same setting as rays.
    EXPECT_FALSE(Physics::SphereCast(o, 0.5f, d, hit));
}

TEST_F(QueryTest, QueriesSeeChangesMadeEarlierInTheFrame) {
    BoxCollider* box = Box("Mover", {0, 0, 5});
    RaycastHit hit;
    // No world step runs between this move and the ray, so the query itself has to pick up the new
    // pose: 8 - 0.5 = 7.5.
    box->transform()->SetPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 7.5f, kTol);

    // Scale stretches the box about its centre to a depth of 3, which brings the near face to 8 -
    // 1.5 = 6.5.
    box->transform()->SetLocalScale({1, 1, 3});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 6.5f, kTol);

    // Size and scale multiply: 1/3 x 3 restores a depth of 1, and the distance returns to 7.5.
    box->SetSize({1, 1, 1.0f / 3.0f});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 7.5f, kTol);

    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward));
    box->object()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward));
    box->object()->SetActive(true);
    // Only the collider component is destroyed. It must vanish from queries at once, before the
    // next step, and stay gone after it.
    Object::Destroy(box);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward));
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward));

    SphereCollider* ball = Object::Create("Ball")->AddComponent<SphereCollider>(Vector3::zero, 1.0f);
    // Moved after the collider was added, so a shape left at the origin would fail. The surface is
    // at 4 - 1 = 3.
    ball->transform()->SetPosition({0, 0, 4});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, ball);
    EXPECT_NEAR(hit.distance, 3.0f, kTol);
}

TEST_F(QueryTest, ReassigningOrEditingTheMeshRebuildsTheShape) {
    MeshCollider* mc = Object::Create("Quad")->AddComponent<MeshCollider>(Square(5));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 5.0f, kTol);
    mc->SetSharedMesh(Square(7));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 7.0f, kTol);
    // Edits the mesh the collider already holds, with no new assignment. The count stays at four,
    // so the old triangle indices remain valid.
    mc->sharedMesh()->SetVertices({{-1, -1, 2}, {-1, 1, 2}, {1, 1, 2}, {1, -1, 2}});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 2.0f, kTol);
    // Without a mesh the collider has no shape, and rays pass through.
    mc->SetSharedMesh(nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward));

    auto locked = Square(3);
    // A mesh uploaded with `true` gives the collider no shape: assigning it goes through, but the
    // square at z = 3 is not hit.
    locked->UploadMeshData(true);
    mc->SetSharedMesh(locked);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward));
}

TEST_F(QueryTest, RaysHitCharacterControllersButNotDisabledOnes) {
    Object* o = Object::Create("Bot");
    o->transform()->SetPosition({0, 0, 10});
    auto* cc = o->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward, hit));
    // The controller is a collider in its own right, so the hit names it directly.
    EXPECT_NE(dynamic_cast<CharacterController*>(hit.collider), nullptr);
    // At the height of its centre the ray runs through the controller's axis, and 9.5 corresponds
    // to a radius of 0.5.
    EXPECT_NEAR(hit.distance, 9.5f, kTol);
    cc->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::forward));
}

TEST_F(QueryTest, InstantiatedCollidersBuildTheirOwnShapes) {
    BoxCollider* original = Box("Crate", {0, 0, 5});
    Object* copy = Object::Instantiate(original->object(), {0, 0, 3}, Quaternion::identity);
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, Vector3::forward);
    ASSERT_EQ(hits.size(), 2u);
    // The copy comes first because it is nearer, 2.5 against 4.5, although it was created later.
    // Each hit must name its own collider, not a shape shared with the original.
    EXPECT_EQ(hits[0].collider, copy->GetComponent<BoxCollider>());
    EXPECT_EQ(hits[1].collider, original);
}

// Queries skip the collider refresh while nothing moved: each kind of change between two rays
// must still reach the second one.
TEST_F(QueryTest, ARayAfterAChangeSeesIt) {
    BoxCollider* box = Box("Box", {0, 0, 5});
    // Stands behind the box and stays hidden from the ray until the box moves aside.
    auto mesh = Square(8.0f);
    Object* wall = Object::Create("Wall");
    wall->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, kTol);

    // Depth 3 around z = 5 puts the near face at 3.5.
    box->SetSize({1, 1, 3}); // shape only
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, kTol);

    // Now 6 - 1.5 = 4.5. A stale pose would still answer 3.5.
    box->transform()->SetPosition({0, 0, 6}); // pose only
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, kTol);

    // The box now covers y from 4.5 to 5.5, clear of the ray along y = 0.
    box->transform()->SetPosition({0, 5, 6}); // out of the way: the mesh is next
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, kTol);

    // Changed through the test's own pointer, so no call on the collider announces it.
    mesh->SetVertices({{-1, -1, 7}, {-1, 1, 7}, {1, 1, 7}, {1, -1, 7}}); // mesh data in place
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.0f, kTol);
}
