#pragma once
// RoomNavMesh: what both bot controllers set up in a room. EnsureColliders gives every active,
// collider-less mesh renderer with a readable mesh a mesh collider (the sources of the bake and
// of the bots' rays) and lays the room's stair ramps. Bake builds the navigation mesh for the
// game's one agent (CharacterClimb) over the bounds of the room's active renderers grown by
// kBakeGrowth in each dimension (a unit box at the root without any), from every collider under
// the room, with the stair ramps solid for the bake only.

#include "engine/nav/NavMeshBuilder.h"

namespace engine {
class Transform;
}

class RoomNavMesh {
public:
    // World units added to the room's bounds in each dimension (half on each side).
    static constexpr float kBakeGrowth = 12.0f;

    static void EnsureColliders(engine::Transform* room);
    static engine::NavMeshBuildResult Bake(engine::Transform* room);
};
