// Stair ramps over small hand-built rooms: a floor, a straight staircase up to a landing, an
// L-shaped staircase, furniture that is no staircase, and the navigation mesh an agent that
// cannot climb a riser builds over them.

#include "StairRampBuilder.h"

#include "Assets/Maps/MapLoader.h"
#include "Assets/Maps/MapParser.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

// A visible solid box under `parent` spanning min..max.
Object* AddBox(Transform* parent, const std::string& name, const Vector3& min, const Vector3& max,
               bool trigger = false) {
    Object* o = Object::Create(name, parent);
    o->transform()->SetPosition((min + max) * 0.5f);
    o->transform()->SetLocalScale(max - min);
    o->AddComponent<engine::MeshFilter>(engine::Primitives::GetMesh(engine::PrimitiveType::Cube));
    o->AddComponent<engine::MeshRenderer>();
    auto* col = o->AddComponent<engine::BoxCollider>();
    col->SetIsTrigger(trigger);
    return o;
}

struct StairDef {
    int steps = 4;
    float riser = 4.0f;
    float tread = 5.0f;
    float width = 16.0f;
    float landing = 20.0f; // depth of the top landing
};

// Floor 120 x 100 with its top at y = 0; the flight climbs +z from z = 0 to a landing.
Object* MakeRoom(const StairDef& s, const std::string& name = "TestRoom") {
    Object* room = Object::Create(name);
    Transform* t = room->transform();
    AddBox(t, "Floor", {-60, -1, -50}, {60, 0, 50});
    for (int k = 1; k <= s.steps; ++k)
        AddBox(t, "Step_" + std::to_string(k), {-s.width / 2, 0, (k - 1) * s.tread},
               {s.width / 2, k * s.riser, s.steps * s.tread});
    const float top = s.steps * s.riser;
    AddBox(t, "Landing", {-s.width / 2, 0, s.steps * s.tread}, {s.width / 2, top, s.steps * s.tread + s.landing});
    return room;
}

Transform* Ramps(Object* room) { return room->transform()->Find(StairRampBuilder::ContainerName); }

// Can an agent that climbs less than a riser walk from the floor onto the landing?
engine::NavMeshPathStatus PathToLanding(Object* room, const StairDef& s) {
    engine::NavMesh::RemoveAllNavMeshData();
    engine::NavMeshBuildSettings settings;
    settings.agentRadius = 2.5f;
    settings.agentHeight = 12.0f;
    settings.agentClimb = 4.0f;
    settings.agentSlope = 45.0f;
    engine::Bounds area({0, 20, 0}, {130, 60, 110});
    // As the seekers bake: with the ramps in the world for the bake only.
    StairRampBuilder::SetRampsSolid(room->transform(), true);
    engine::NavMeshBuildResult built = engine::NavMeshBuilder::Build(room->transform(), area, settings);
    StairRampBuilder::SetRampsSolid(room->transform(), false);
    if (!built.data.valid()) return engine::NavMeshPathStatus::Invalid;
    engine::NavMesh::AddNavMeshData(built.data);
    const float top = s.steps * s.riser;
    engine::NavMeshPath path;
    engine::NavMesh::CalculatePath({0, 0, -20}, {0, top, s.steps * s.tread + s.landing * 0.5f}, path);
    if (path.status == engine::NavMeshPathStatus::Complete && !path.corners.empty() &&
        std::fabs(path.corners.back().y - top) > 1.0f)
        return engine::NavMeshPathStatus::Partial;
    return path.status;
}

int RampCount(Object* room) {
    Transform* c = Ramps(room);
    return c ? c->childCount() : -1;
}

// The centre of a ramp's top face at its low end.
Vector3 LowEndTop(Transform* ramp) {
    const Vector3 size = ramp->object()->GetComponent<engine::BoxCollider>()->size();
    return ramp->position() - ramp->forward() * (size.z * 0.5f) + ramp->up() * (size.y * 0.5f);
}

// Where a ramp's top face comes down to height `y`, along its climb.
Vector3 TopAtHeight(Transform* ramp, float y) {
    const Vector3 low = LowEndTop(ramp);
    return low + ramp->forward() * ((y - low.y) / ramp->forward().y);
}

TEST(StairRampTest, AStaircaseGetsOneRampThatPutsTheLandingOnTheNavMesh) {
    engine::testkit::Harness h;
    const StairDef s; // 4-unit risers: one more than the agent's step in voxels
    Object* room = MakeRoom(s);
    ASSERT_EQ(PathToLanding(room, s), engine::NavMeshPathStatus::Partial) << "the bare stairs must block the agent";

    StairRampBuilder::EnsureRampsForRoom(room->transform());
    EXPECT_TRUE(h.LogContains("[StairRamp] Auto-generated 1 ramp(s) for room 'TestRoom' (floorY=0.0, scanTop=32.0)."));
    ASSERT_EQ(RampCount(room), 1);
    Transform* ramp = Ramps(room)->GetChild(0);
    EXPECT_EQ(ramp->object()->name(), "StairRamp_Auto1");
    EXPECT_EQ(ramp->object()->layer(), StairRampBuilder::RampLayer);
    EXPECT_EQ(ramp->object()->GetComponent<engine::Renderer>(), nullptr);
    auto* box = ramp->object()->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger());
    EXPECT_FLOAT_EQ(box->size().y, StairRampBuilder::Thickness);
    EXPECT_GT(ramp->forward().z, 0.7f) << "climbs along the flight";
    EXPECT_GT(ramp->forward().y, 0.5f);
    EXPECT_NEAR(ramp->right().y, 0.0f, 1e-4f);
    // It starts on the floor: its top face comes down to the floor in front of the first riser
    // and its end lies buried below it.
    EXPECT_LT(LowEndTop(ramp).y, -0.5f);
    const Vector3 meets = TopAtHeight(ramp, 0.0f);
    EXPECT_LT(meets.z, 0.0f);
    EXPECT_GT(meets.z, -s.tread) << "within a tread of the first riser";

    EXPECT_EQ(PathToLanding(room, s), engine::NavMeshPathStatus::Complete);

    // Between bakes the ramp is out of the world: what stands on the stairs stands on a tread.
    const Vector3 aboveSecondTread(0.0f, 30.0f, 1.5f * s.tread);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(aboveSecondTread, Vector3::down, hit, 50.0f));
    EXPECT_NEAR(hit.point.y, 2.0f * s.riser, 0.01f) << hit.collider->object()->name();
    // A point on the ramp's face over that tread is on the ramp; one on the tread is not.
    const Vector3 onFace = TopAtHeight(ramp, 2.0f * s.riser + 1.5f);
    EXPECT_TRUE(StairRampBuilder::IsOnRamp(room->transform(), onFace));
    EXPECT_FALSE(StairRampBuilder::IsOnRamp(room->transform(), {onFace.x, 2.0f * s.riser, onFace.z}));
}

// Two flights of four 3.5 risers: up +z from the floor to a landing 14 high, then up +x to a
// landing 28 high.
Object* MakeLShapedRoom() {
    Object* room = Object::Create("LRoom");
    Transform* t = room->transform();
    AddBox(t, "Floor", {-60, -1, -50}, {60, 0, 50});
    for (int k = 1; k <= 4; ++k) AddBox(t, "StepA_" + std::to_string(k), {-8, 0, (k - 1) * 5.0f}, {8, k * 3.5f, 20});
    AddBox(t, "Landing", {-8, 0, 20}, {8, 14, 36});
    for (int k = 1; k <= 4; ++k)
        AddBox(t, "StepB_" + std::to_string(k), {8 + (k - 1) * 5.0f, 0, 20}, {28, 14 + k * 3.5f, 36});
    AddBox(t, "TopLanding", {28, 0, 20}, {44, 28, 36});
    return room;
}

TEST(StairRampTest, AnLShapedStaircaseGetsARampPerFlightEachFromTheLevelBelow) {
    engine::testkit::Harness h;
    Object* room = MakeLShapedRoom();
    StairRampBuilder::EnsureRampsForRoom(room->transform());
    ASSERT_EQ(RampCount(room), 2);
    Transform* alongZ = nullptr;
    Transform* alongX = nullptr;
    for (Transform* ramp : Ramps(room)->children()) (std::fabs(ramp->forward().z) > 0.7f ? alongZ : alongX) = ramp;
    ASSERT_NE(alongZ, nullptr);
    ASSERT_NE(alongX, nullptr);
    EXPECT_GT(alongZ->forward().z, 0.0f);
    EXPECT_GT(alongX->forward().x, 0.0f);
    // The first rises from the floor, the second from the landing.
    EXPECT_LT(TopAtHeight(alongZ, 0.0f).z, 0.0f);
    EXPECT_GT(TopAtHeight(alongZ, 0.0f).z, -5.0f);
    EXPECT_LT(TopAtHeight(alongX, 14.0f).x, 8.0f);
    EXPECT_GT(TopAtHeight(alongX, 14.0f).x, 3.0f);
}

// One piece of the game's furniture, as its map builds it, on a bare floor: the room's floor
// and that piece moved down to it.
Object* RoomWithPiece(const char* map, const char* piece) {
    std::ifstream in(engine::Resources::FindFile(maps::MapResourcePath(map), {".json"}));
    std::ostringstream text;
    text << in.rdbuf();
    maps::MapDef def;
    if (!maps::ParseMap(text.str(), def).ok()) return nullptr;
    def.root = "Room";
    def.lights.clear();
    std::erase_if(def.objects, [&](const maps::ObjectDef& o) { return o.name != "Floor" && o.name != piece; });
    for (maps::ObjectDef& o : def.objects)
        if (o.name == piece) o.position.y = 0.0f;
    return maps::BuildRoom(def);
}

TEST(StairRampTest, TablesSofasAndBedsGetNoRamp) {
    // Edges the scan reads as steep, yet none is a flight: one ledge, or a rise no one steps.
    const std::pair<const char*, const char*> pieces[] = {
        {"Room", "CoffeeTable"}, {"Room", "Sofa"}, {"Room", "Chair_1"}, {"Room3", "CoffeeTable"},
        {"Room3", "Sofa"},       {"Room3", "Bed"}, {"Room2", "Desk"},
    };
    for (const auto& [map, piece] : pieces) {
        engine::testkit::Harness h;
        Object* room = RoomWithPiece(map, piece);
        ASSERT_NE(room, nullptr) << map;
        ASSERT_EQ(room->transform()->childCount(), 2) << map << " " << piece;
        StairRampBuilder::EnsureRampsForRoom(room->transform());
        EXPECT_EQ(RampCount(room), 0) << map << " " << piece;
    }
}

TEST(StairRampTest, AFlightHasThreeTreadLevelsEachAStepAboveTheLast) {
    struct Case {
        const char* what;
        std::vector<float> heights;
        bool flight;
    } cases[] = {
        {"three treads of 3.5", {3.5f, 3.5f, 7, 7, 10.5f}, true},
        {"risers of a whole step", {0, 4, 4, 8}, true},
        {"a ledge: two levels", {0, 0, 0, 4.8f, 4.8f, 4.8f}, false},
        {"a rise no one steps", {0, 4.5f, 6.4f, 10.5f}, false},
        {"small bumps make no level", {0, 0.6f, 1.2f, 3.5f, 3.9f, 7}, true},
        {"one level", {5, 5, 5}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(StairRampBuilder::IsFlight(c.heights), c.flight) << c.what;
}


TEST(StairRampTest, AFlatRoomGetsAnEmptyContainerAndASecondCallDoesNothing) {
    engine::testkit::Harness h;
    Object* room = Object::Create("Room");
    AddBox(room->transform(), "Floor", {-60, -1, -50}, {60, 0, 50});
    AddBox(room->transform(), "Sofa", {10, 0, 10}, {30, 8, 18});
    StairRampBuilder::EnsureRampsForRoom(room->transform());
    EXPECT_EQ(RampCount(room), 0);
    EXPECT_TRUE(h.LogContains("[StairRamp] Auto-generated 0 ramp(s) for room 'Room' (floorY=0.0, scanTop=32.0)."));

    h.ClearLog();
    StairRampBuilder::EnsureRampsForRoom(room->transform());
    EXPECT_TRUE(h.logLines().empty());
    StairRampBuilder::EnsureRampsForRoom(nullptr);
}

TEST(StairRampTest, FlightsThatAreNoStaircaseGetNoRamp) {
    struct Case {
        const char* what;
        StairDef stairs;
    } cases[] = {
        {"rises less than 4 in all", {1, 3.0f, 5.0f, 16.0f, 20.0f}},
        {"too narrow to make 8 cells", {4, 4.0f, 5.0f, 2.0f, 20.0f}},
        {"too steep", {4, 5.0f, 4.0f, 16.0f, 20.0f}},
    };
    for (const Case& c : cases) {
        engine::testkit::Harness h;
        Object* room = MakeRoom(c.stairs);
        StairRampBuilder::EnsureRampsForRoom(room->transform());
        EXPECT_EQ(RampCount(room), 0) << c.what;
    }
}

TEST(StairRampTest, StairsOutsideTheRoomOrAlreadyRampedAreNotSampled) {
    engine::testkit::Harness h;
    const StairDef s;
    Object* outside = MakeRoom(s, "Elsewhere");
    Object* room = Object::Create("Room");
    AddBox(room->transform(), "Floor", {-60, -1, -50}, {60, 0, 50});
    StairRampBuilder::EnsureRampsForRoom(room->transform());
    EXPECT_EQ(RampCount(room), 0) << "the other room's stairs are not this room's";
    (void)outside;

    Object* ramped = MakeRoom(s, "Ramped");
    for (Transform* child : ramped->transform()->children())
        if (child->object()->name().starts_with("Step_") || child->object()->name() == "Landing")
            child->object()->SetName("StairRamp_" + child->object()->name());
    StairRampBuilder::EnsureRampsForRoom(ramped->transform());
    EXPECT_EQ(RampCount(ramped), 0) << "surfaces of ramps are never treads";
}

TEST(StairRampTest, ATriggerVolumeIsNeverTheFloor) {
    engine::testkit::Harness h;
    const StairDef s;
    Object* room = MakeRoom(s);
    // Wider than the floor, low and flat: the floor it would be were triggers counted.
    Object* water = Object::Create("WaterVolume", room->transform());
    water->transform()->SetPosition({0, 1, 0});
    water->AddComponent<engine::BoxCollider>(Vector3::zero, Vector3(400, 4, 400))->SetIsTrigger(true);
    StairRampBuilder::EnsureRampsForRoom(room->transform());
    EXPECT_TRUE(h.LogContains("[StairRamp] Auto-generated 1 ramp(s) for room 'TestRoom' (floorY=0.0, scanTop=32.0)."));
}

TEST(StairRampTest, AHugeGroundIsSampledOnACappedGridAroundTheRoom) {
    engine::testkit::Harness h;
    const StairDef s{4, 3.5f, 5.0f, 16.0f, 20.0f}; // the rooms' stairs
    Object* room = MakeRoom(s);
    Object* ground = Object::Create("Ground", room->transform());
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>(Vector3::zero, Vector3(20000, 1, 20000));
    StairRampBuilder::EnsureRampsForRoom(room->transform());
    EXPECT_TRUE(h.LogContains("[StairRamp] Sampling grid for room 'TestRoom' capped at 256x256 cells around its centre."));
    EXPECT_EQ(RampCount(room), 1) << "the stairs lie inside the capped span";
}

TEST(StairRampTest, ARoomWithoutRenderersIsLeftAloneUntilItHasSome) {
    engine::testkit::Harness h;
    Object* room = Object::Create("Room");
    Object* floor = Object::Create("Floor", room->transform());
    floor->AddComponent<engine::BoxCollider>(Vector3(0, -0.5f, 0), Vector3(120, 1, 100));
    StairRampBuilder::EnsureRampsForRoom(room->transform());
    EXPECT_EQ(Ramps(room), nullptr);
    EXPECT_FALSE(h.LogContains("[StairRamp]"));

    AddBox(room->transform(), "Rug", {-10, 0, -10}, {10, 0.2f, 10});
    StairRampBuilder::EnsureRampsForRoom(room->transform());
    EXPECT_EQ(RampCount(room), 0);
}

} // namespace
