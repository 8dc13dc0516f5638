// Navigation meshes built from tiny hand-built rooms, at the game's agent size.

#include "tests/engine/physics/TestMeshes.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The tests derive their numbers from these settings: walkable edges lie 2.5 in from the rims and
// out from obstacles, and a crate 10 high is well above the climb of 4.
NavMeshBuildSettings Agent() {
    NavMeshBuildSettings s;
    s.agentRadius = 2.5f;
    s.agentHeight = 12.0f;
    s.agentClimb = 4.0f;
    s.agentSlope = 45.0f;
    return s;
}

// Places a box centred on a world position and returns its collider, so that a test can make it a
// trigger or disable it. It must exist before the bake to have an effect.
BoxCollider* Box(Transform* parent, const char* name, const Vector3& position, const Vector3& size) {
    Object* o = Object::Create(name, parent);
    o->transform()->SetPosition(position);
    return o->AddComponent<BoxCollider>(Vector3::zero, size);
}

// Sums the straight stretches between corners. Starting at 1 makes an empty or one-corner path
// come out as 0 without the unsigned size ever going below zero.
float PathLength(const NavMeshPath& p) {
    float len = 0;
    for (size_t i = 1; i < p.corners.size(); ++i) len += Vector3::Distance(p.corners[i - 1], p.corners[i]);
    return len;
}

// GoogleTest makes a new fixture for each test, so each one starts with its own World, floor and
// crate. The world member is constructed before SetUp creates objects.
class NavMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        room = Object::Create("Room")->transform();
        Box(room, "Floor", {0, -1, 0}, {60, 2, 60}); // top at y = 0, x and z in -30..30
        Box(room, "Crate", {0, 5, 0}, {10, 10, 20});  // blocks x -5..5, z -10..10
    }

    // Reads the room as it stands at the time of the call, so boxes added afterwards are not part
    // of the result.
    NavMeshBuildResult Bake() { return NavMeshBuilder::Build(room, Bounds({0, 0, 0}, {80, 30, 80}), Agent()); }

    World world;
    Transform* room = nullptr;
};

} // namespace

TEST_F(NavMeshTest, PathBendsRoundABox) {
    const NavMeshBuildResult r = Bake();
    EXPECT_EQ(r.sourceCount, 2);
    ASSERT_TRUE(r.data.valid());
    NavMeshDataInstance inst = NavMesh::AddNavMeshData(r.data);
    EXPECT_TRUE(inst.valid());

    NavMeshPath path;
    // The direct line is 40 long and runs through the crate. The way round its grown corners, by
    // about x = 7.5 and z = 12.5 either side, is about 46, so a length above 42 tells the two
    // apart.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -20}, {0, 0, 20}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -20.0f, 0.5f);
    EXPECT_NEAR(path.corners.back().z, 20.0f, 0.5f);
    EXPECT_GT(PathLength(path), 42.0f);
    // Every corner keeps the agent's radius clear of the crate.
    for (const Vector3& c : path.corners) EXPECT_FALSE(std::fabs(c.x) < 5.0f + 2.0f && std::fabs(c.z) < 10.0f + 2.0f);
    // The crate top is no floor: it is 10 high, beyond the agent's climb.
    NavMeshHit hit;
    // The floor lies 10 below this point and out of reach of the radius of 4, so a hit could come
    // only from a mesh on top of the crate.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 10, 0}, hit, 4.0f));
}

TEST_F(NavMeshTest, UnreachableIslandGivesAPartialPath) {
    Box(room, "Island", {0, -1, 50}, {20, 2, 20}); // z 40..60, a 10-unit gap from the floor
    NavMesh::AddNavMeshData(NavMeshBuilder::Build(room, Bounds({0, 0, 10}, {80, 30, 120}), Agent()).data);
    NavMeshPath path;
    // A partial path still returns true, so callers have to read the status to learn whether the
    // goal was reached.
    ASSERT_TRUE(NavMesh::CalculatePath({-20, 0, -20}, {0, 0, 50}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    // The floor ends at z = 30 and its walkable part 2.5 earlier, at about 27.5.
    EXPECT_GT(path.corners.back().z, 25.0f); // ends at the floor's edge nearest the island
    EXPECT_LT(path.corners.back().z, 30.0f);

    // A target far off every mesh cannot be mapped.
    EXPECT_FALSE(NavMesh::CalculatePath({-20, 0, -20}, {0, 0, 200}, path));
    // The path object still held the partial result, so a failed query has to clear the old
    // corners as well as set the status.
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshTest, SamplePositionWithinItsRadiusOnly) {
    NavMesh::AddNavMeshData(Bake().data);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({20, 3, 20}, hit, 5.0f));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 20.0f, 0.01f);
    EXPECT_NEAR(hit.position.z, 20.0f, 0.01f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.7f); // within a cell height of the floor
    EXPECT_NEAR(hit.distance, 3.0f, 0.7f);
    // The floor is 3 below, so a radius of 5 reaches it and 2 does not. The same hit object is
    // reused, and the miss must reset its flag.
    EXPECT_FALSE(NavMesh::SamplePosition({20, 3, 20}, hit, 2.0f));
    EXPECT_FALSE(hit.hit);
    // Beside the crate, the nearest point is the mesh's edge, an agent radius away from it.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 12.0f));
    // The crate's sides are nearer than its ends (7.5 against 12.5), and both sides are equally
    // near, hence the absolute value.
    EXPECT_NEAR(std::fabs(hit.position.x), 5.0f + 2.5f, 1.5f);
}

TEST_F(NavMeshTest, InstancesComeAndGo) {
    // One set of data can back several instances. Each has its own id, and removing one leaves the
    // other's mesh in place.
    const NavMeshData data = Bake().data;
    NavMeshDataInstance a = NavMesh::AddNavMeshData(data);
    NavMeshDataInstance b = NavMesh::AddNavMeshData(data);
    EXPECT_NE(a.id(), b.id());
    NavMesh::RemoveNavMeshData(a);
    EXPECT_FALSE(a.valid());
    EXPECT_TRUE(b.valid());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({20, 0, 20}, hit, 1.0f));

    NavMesh::AddNavMeshData(data);
    NavMesh::RemoveAllNavMeshData();
    // Removing everything also invalidates handles that are still held, such as b.
    EXPECT_FALSE(b.valid());
    // A radius of 100 covers the entire floor, so a miss means that no mesh is left at all.
    EXPECT_FALSE(NavMesh::SamplePosition({20, 0, 20}, hit, 100.0f));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({-20, 0, -20}, {20, 0, 20}, path));
    EXPECT_TRUE(NavMesh::CalculateTriangulation().vertices.empty());

    EXPECT_FALSE(NavMesh::AddNavMeshData(NavMeshData{}).valid());
}

TEST_F(NavMeshTest, TriangulationCoversTheFloorRoundTheCrate) {
    NavMesh::AddNavMeshData(Bake().data);
    const NavMeshTriangulation tri = NavMesh::CalculateTriangulation();
    ASSERT_FALSE(tri.vertices.empty());
    ASSERT_EQ(tri.indices.size() % 3, 0u);
    EXPECT_EQ(tri.areas.size(), tri.indices.size() / 3);
    // The triangles' summed area should be near 3025 - 375 = 2650. The tolerance is a tenth of
    // that, as the baked edges follow cells rather than the exact outline.
    float area = 0;
    for (size_t i = 0; i < tri.indices.size(); i += 3) {
        const Vector3& a = tri.vertices[tri.indices[i]];
        const Vector3& b = tri.vertices[tri.indices[i + 1]];
        const Vector3& c = tri.vertices[tri.indices[i + 2]];
        // The cross product of two edges is the area of their parallelogram, and half of it is the
        // triangle. There is one area type per triangle, hence i / 3.
        area += 0.5f * Vector3::Cross(b - a, c - a).magnitude();
        EXPECT_EQ(tri.areas[i / 3], 0);
    }
    // About the floor less its eroded rim and the crate's eroded footprint: 55² − 15 × 25.
    EXPECT_NEAR(area, 55.0f * 55.0f - 15.0f * 25.0f, 265.0f);
    for (const Vector3& v : tri.vertices) {
        // The walkable edge is at 30 - 2.5 = 27.5, with half a unit of slack for the cells.
        EXPECT_LE(std::fabs(v.x), 28.0f);
        EXPECT_NEAR(v.y, 0.0f, 1.0f);
    }
}

TEST_F(NavMeshTest, SourcesLeaveOutTriggersAndWhatLiesOutsideTheBounds) {
    // Each of these three boxes breaks one rule only: a trigger, one out of bounds, one disabled.
    // The count of 2 is then the floor and the crate alone.
    Box(room, "Zone", {10, 5, 10}, {5, 10, 5})->SetIsTrigger(true);
    Box(room, "Far", {500, 0, 0}, {5, 5, 5});
    Box(room, "Off", {-10, 5, 10}, {5, 10, 5})->SetEnabled(false);
    EXPECT_EQ(Bake().sourceCount, 2);
    EXPECT_EQ(NavMeshBuilder::Build(nullptr, Bounds({0, 0, 0}, {80, 30, 80}), Agent()).sourceCount, 0);
}

TEST(NavMeshSourcesTest, MeshSphereAndCapsuleCollidersShapeTheMesh) {
    World world;
    Transform* room = Object::Create("Room")->transform();
    Object* floor = Object::Create("Floor", room);
    floor->transform()->SetLocalScale({6, 1, 6}); // a 60 × 60 plane of triangles at y = 0
    floor->AddComponent<MeshCollider>(testmeshes::Plane());
    Object* ball = Object::Create("Ball", room);
    ball->transform()->SetPosition({-15, 5, 0});
    // The ball reaches from y = -1 to 11, so it cuts through the floor. With the agent's radius
    // added, the ground near its centre is closed for more than the 5 units searched below.
    ball->AddComponent<SphereCollider>(Vector3::zero, 6.0f);
    Object* pillar = Object::Create("Pillar", room);
    pillar->transform()->SetPosition({15, 10, 0});
    // Radius 4 and height 20 about y = 10 make the pillar stand on the floor. Grown by the agent's
    // radius it closes 6.5 units, again beyond the search radius of 5.
    pillar->AddComponent<CapsuleCollider>(Vector3::zero, 4.0f, 20.0f);
    const NavMeshBuildResult r = NavMeshBuilder::Build(room, Bounds({0, 0, 0}, {70, 30, 70}), Agent());
    EXPECT_EQ(r.sourceCount, 3);
    NavMesh::AddNavMeshData(r.data);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 20}, hit, 1.0f));
    EXPECT_FALSE(NavMesh::SamplePosition({-15, 0, 0}, hit, 5.0f)); // under the ball
    EXPECT_FALSE(NavMesh::SamplePosition({15, 0, 0}, hit, 5.0f));  // inside the pillar
    NavMeshPath path;
    // Ball and pillar both stand on the line z = 0, so the path must bend and have at least one
    // corner between its ends.
    ASSERT_TRUE(NavMesh::CalculatePath({-25, 0, 0}, {25, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_GE(path.corners.size(), 3u);
}
