// Stair ramps over small hand-built rooms: a floor, a straight staircase up to a landing, and
// the navigation mesh an agent that cannot climb a riser builds over them.

#include "StairRampBuilder.h"

#include "engine/core/Object.h"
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
#include <string>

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
    engine::NavMeshBuildResult built = engine::NavMeshBuilder::Build(room->transform(), area, settings);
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

    EXPECT_EQ(PathToLanding(room, s), engine::NavMeshPathStatus::Complete);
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
    const StairDef s;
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
