// The rooms read by the game's own code: the shot-structure test agrees with the maps' naming
// rule on every object, and the stair-ramp scan lays a ramp over every flight of stairs and over
// nothing else.

#include "RoomFixture.h"

#include "Assets/Characters/CharacterClimb.h"

#include "Assets/Maps/RoomNames.h"
#include "Bullet.h"
#include "StairRampBuilder.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::Vector3;
using maps::testing::RoomTest;

// Two separate pieces of code decide what is structure, and this holds them together. It asks only
// that they agree, so a change of the rule has to be made in both. The objects are bare, so
// nothing but the name differs between them.
TEST(ShotStructure, BulletAgreesWithTheMapNamingRule) {
    engine::testkit::Harness h;
    for (const char* name : {"Room_Wall_01", "Walls", "FrontDoor_2", "Door_Frame", "Window_Glass", "Glass_WindowPane",
                             "Wallpaper_Left", "Roof_Tiles", "Wall_01", "BigWindow", "DoorFrame", "Floor_Wallpaper",
                             "RoomFloor", "_Room", "room_wall", "Sofa"}) {
        Object* o = Object::Create(name);
        EXPECT_EQ(Bullet::BlocksShot(o), maps::IsRoomStructureName(name)) << name;
    }
}

TEST_P(RoomTest, BulletSeesStructureWhereTheMapSaysSo) {
    // The same comparison on the names the map really uses, which the list above may not cover.
    for (const auto& [o, def] : objects)
        EXPECT_EQ(Bullet::BlocksShot(o), maps::IsRoomStructureName(o->name())) << o->name();
}

TEST_P(RoomTest, EveryFlightOfStairsGetsARampTheBotsCanWalkUp) {
    StairRampBuilder::EnsureRampsForRoom(room.root->transform());
    // Later lines read the container's children, so a missing one ends the test here.
    engine::Transform* ramps = room.root->transform()->Find(StairRampBuilder::ContainerName);
    ASSERT_NE(ramps, nullptr);
    std::vector<engine::Bounds> flights;
    for (const auto& [o, def] : objects)
        if (def->kind == maps::Kind::Stairs) flights.push_back(o->GetComponent<engine::MeshRenderer>()->bounds());
    ASSERT_FALSE(flights.empty());
    // Looks from above: height is ignored and the edges count as inside. A ramp is judged by its
    // position alone, not by its extent.
    auto over = [](const engine::Bounds& flight, const Vector3& p) {
        return p.x >= flight.min().x && p.x <= flight.max().x && p.z >= flight.min().z && p.z <= flight.max().z;
    };
    for (const engine::Bounds& flight : flights) {
        int covering = 0;
        // The bool adds 0 or 1. A sum of 0 is a flight without a ramp, 2 a flight that got two.
        for (int i = 0; i < ramps->childCount(); ++i) covering += over(flight, ramps->GetChild(i)->position());
        EXPECT_EQ(covering, 1) << "ramps over the stairs at " << flight.center.x << ", " << flight.center.z;
    }
    // Tables, sofas, chairs and the stage's edge are no flights.
    for (int i = 0; i < ramps->childCount(); ++i) {
        const Vector3 p = ramps->GetChild(i)->position();
        bool onStairs = false;
        for (const engine::Bounds& flight : flights) onStairs = onStairs || over(flight, p);
        EXPECT_TRUE(onStairs) << ramps->GetChild(i)->object()->name() << " at " << p.x << ", " << p.y << ", " << p.z;
    }

    // The bots' mesh, baked with the ramps, still reaches every stair top from the spawn.
    engine::Bounds bounds = room.root->GetComponentInChildren<engine::MeshRenderer>()->bounds();
    for (auto* r : room.root->GetComponentsInChildren<engine::MeshRenderer>()) bounds.Encapsulate(r->bounds());
    bounds.Expand(12.0f);
    engine::NavMeshBuildSettings settings;
    // The agent's measures come from the characters' own constants, so the baked mesh follows when
    // those change.
    settings.agentRadius = CharacterClimb::kRadius;
    settings.agentHeight = CharacterClimb::kHeight;
    settings.agentClimb = CharacterClimb::kPathClimb;
    settings.agentSlope = CharacterClimb::kSlope;
    // The ramps are made solid for the bake alone and switched back right after it, once the mesh
    // is built.
    StairRampBuilder::SetRampsSolid(room.root->transform(), true);
    auto instance =
        engine::NavMesh::AddNavMeshData(engine::NavMeshBuilder::Build(room.root->transform(), bounds, settings).data);
    StairRampBuilder::SetRampsSolid(room.root->transform(), false);
    ASSERT_TRUE(instance.valid());
    engine::NavMeshHit start;
    // One start point serves all flights: the mesh point found within 9 units of the spawn.
    ASSERT_TRUE(engine::NavMesh::SamplePosition(room.def.spawn.position, start, 9.0f));
    for (const auto& [o, def] : objects) {
        if (def->kind != maps::Kind::Stairs) continue;
        // The last part is the top step, and its height is taken as the height of the whole flight
        // above the floor.
        const float top = floorY + def->parts.back().size.y;
        // A point 3 units past the end of the flight, in the stairs' own space so that turned
        // stairs work too. Ten steps of depth 2 give z = 23. Its height is then replaced by top.
        const Vector3 landing =
            o->transform()->TransformPoint({0.0f, 0.0f, def->parts[0].size.z * def->parts.size() + 3.0f});
        engine::NavMeshHit end;
        ASSERT_TRUE(engine::NavMesh::SamplePosition({landing.x, top, landing.z}, end, 3.0f)) << o->name();
        engine::NavMeshPath path;
        // CalculatePath can succeed with a path that stops short of its goal, so the status must
        // be Complete as well.
        EXPECT_TRUE(engine::NavMesh::CalculatePath(start.position, end.position, path) &&
                    path.status == engine::NavMeshPathStatus::Complete)
            << o->name();
    }
    // The mesh data is shared by the whole process; left in place, the next map's run could find
    // this room's mesh.
    engine::NavMesh::RemoveAllNavMeshData();
}

// Runs each RoomTest once per map. The map's name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Maps, RoomTest, ::testing::ValuesIn(maps::kRoomMaps),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
