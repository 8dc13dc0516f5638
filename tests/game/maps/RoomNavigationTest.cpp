// The rooms as the bots walk them: a navigation mesh baked for the default agent from the
// room's colliders, as the seekers bake it at a round's start.

#include "RoomFixture.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vector3;

class RoomNavigation : public maps::testing::RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Bounds bounds;
        bool first = true;
        for (auto* r : room.root->GetComponentsInChildren<engine::MeshRenderer>()) {
            if (first)
                bounds = r->bounds();
            else
                bounds.Encapsulate(r->bounds());
            first = false;
        }
        bounds.Expand(12.0f);
        engine::NavMeshBuildSettings settings;
        settings.agentRadius = 2.5f;
        settings.agentHeight = 12.0f;
        settings.agentClimb = 4.0f;
        settings.agentSlope = 45.0f;
        const auto built = engine::NavMeshBuilder::Build(room.root->transform(), bounds, settings);
        ASSERT_TRUE(built.data.valid());
        instance = NavMesh::AddNavMeshData(built.data);
        ASSERT_TRUE(instance.valid());
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition(room.def.spawn.position, hit, 9.0f)) << "spawn is off the mesh";
        spawn = hit.position;
    }
    void TearDown() override { NavMesh::RemoveAllNavMeshData(); }

    bool Reachable(const Vector3& to) const {
        NavMeshPath path;
        return NavMesh::CalculatePath(spawn, to, path) && path.status == NavMeshPathStatus::Complete;
    }

    engine::NavMeshDataInstance instance;
    Vector3 spawn;
};

// Of the main floor the mesh covers, the spawn reaches at least 80 %: no furniture walls off a
// part of the room.
TEST_P(RoomNavigation, SpawnReachesMostOfTheFloor) {
    auto* floor = room.root->transform()->Find("Floor");
    ASSERT_NE(floor, nullptr);
    const engine::Bounds b = floor->object()->GetComponent<engine::MeshRenderer>()->bounds();
    int samples = 0, walkable = 0, reached = 0;
    for (float x = b.min().x + 1.5f; x < b.max().x; x += 3.0f)
        for (float z = b.min().z + 1.5f; z < b.max().z; z += 3.0f) {
            ++samples;
            NavMeshHit hit;
            if (!NavMesh::SamplePosition({x, floorY, z}, hit, 1.0f) || std::fabs(hit.position.y - floorY) > 1.0f)
                continue;
            ++walkable;
            reached += Reachable(hit.position);
        }
    const float covered = static_cast<float>(walkable) / static_cast<float>(samples);
    const float connected = static_cast<float>(reached) / static_cast<float>(std::max(walkable, 1));
    std::printf("[ %s ] floor walkable %.0f %%, of that reached from the spawn %.0f %%\n", GetParam(), covered * 100.0f,
                connected * 100.0f);
    EXPECT_GE(covered, 0.5f) << "less than half the floor is walkable for the default agent";
    EXPECT_GE(connected, 0.8f);
}

// The top of every flight of stairs is walkable and reached from the spawn up the steps
// (risers below the agent's climb), before any ramp is laid over them.
TEST_P(RoomNavigation, SpawnReachesTheTopOfTheStairs) {
    for (const auto& [o, def] : objects) {
        if (def->kind != maps::Kind::Stairs) continue;
        const float run = def->parts[0].size.z;
        const float top = floorY + def->parts.back().size.y;
        const Vector3 landing = o->transform()->TransformPoint({0.0f, 0.0f, run * def->parts.size() + 3.0f});
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition({landing.x, top, landing.z}, hit, 3.0f)) << o->name();
        EXPECT_NEAR(hit.position.y, top, 1.0f) << o->name();
        EXPECT_TRUE(Reachable(hit.position)) << o->name() << ": top landing not reached from the spawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, RoomNavigation, ::testing::ValuesIn(maps::kRoomMaps),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
