#pragma once
// RoomNavMesh: what both bot controllers set up in a room. EnsureColliders gives every active,
// collider-less mesh renderer with a readable mesh a mesh collider (the sources of the bake and
// of the bots' rays) and lays the room's stair ramps. Bake builds the navigation mesh for the
// game's one agent (CharacterClimb) over the bounds of the room's active renderers grown by
// kBakeGrowth in each dimension (a unit box at the root without any), from every collider under
// the room, with the stair ramps solid for the bake only. FloorExtent is the flat rectangle the
// baked mesh covers at floor level, over which both controllers lay their grids of points.

#include "engine/math/Vector2.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {
class Transform;
}

class RoomNavMesh {
public:
    // World units added to the room's bounds in each dimension (half on each side).
    static constexpr float kBakeGrowth = 12.0f;

    static void EnsureColliders(engine::Transform* room);
    // The collider step of EnsureColliders alone; returns how many it added.
    static int AddMeshColliders(engine::Transform* room);
    static engine::NavMeshBuildResult Bake(engine::Transform* room);
    // The x (in .x) and z (in .y) extent of the mesh's vertices at or below `maxY`; false when
    // there is none.
    static bool FloorExtent(const engine::NavMeshTriangulation& tri, float maxY, engine::Vector2& min,
                            engine::Vector2& max);
};
