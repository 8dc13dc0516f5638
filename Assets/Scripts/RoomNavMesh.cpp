/*
 * Prepares a room for bot navigation. Colliders come first, since both the ramp sampling and the
 * mesh build work on them; Bake then measures the room and switches the stair ramps on just around
 * the build. FloorExtent reduces a triangulation to a flat rectangle. No state is kept between
 * calls.
 */
#include "RoomNavMesh.h"

#include "StairRampBuilder.h"

#include "Assets/Characters/CharacterClimb.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

int RoomNavMesh::AddMeshColliders(engine::Transform* room) {
    int added = 0;
    for (engine::MeshRenderer* r : room->object()->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        engine::Object* go = r->object();
        // Any collider counts, even a trigger, so a repeated call adds nothing to an object
        // already served.
        if (go->GetComponent<engine::Collider>()) continue;
        const engine::MeshFilter* filter = go->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh() || !filter->sharedMesh()->isReadable()) continue;
        go->AddComponent<engine::MeshCollider>(filter->sharedMesh());
        ++added;
    }
    return added;
}

void RoomNavMesh::EnsureColliders(engine::Transform* room) {
    // Mesh colliders must exist before the ramps are laid: the ramp builder finds treads by
    // casting rays, which need colliders to hit.
    AddMeshColliders(room);
    StairRampBuilder::EnsureRampsForRoom(room);
}

engine::NavMeshBuildResult RoomNavMesh::Bake(engine::Transform* room) {
    engine::Bounds bounds(room->position(), engine::Vector3::one);
    bool first = true;
    for (engine::Renderer* r : room->object()->GetComponentsInChildren<engine::Renderer>(false)) {
        // The first renderer replaces the unit box, which would otherwise stretch the bounds to
        // the room's origin.
        if (first) bounds = r->bounds();
        else bounds.Encapsulate(r->bounds());
        first = false;
    }
    bounds.Expand(kBakeGrowth);

    // The agent is every character: what it can climb, how wide and tall it is.
    engine::NavMeshBuildSettings settings;
    settings.agentRadius = CharacterClimb::kRadius;
    settings.agentHeight = CharacterClimb::kHeight;
    settings.agentClimb = CharacterClimb::kPathClimb;
    settings.agentSlope = CharacterClimb::kSlope;
    StairRampBuilder::SetRampsSolid(room, true);
    engine::NavMeshBuildResult result = engine::NavMeshBuilder::Build(room, bounds, settings);
    StairRampBuilder::SetRampsSolid(room, false);
    return result;
}

bool RoomNavMesh::FloorExtent(const engine::NavMeshTriangulation& tri, float maxY, engine::Vector2& min,
                              engine::Vector2& max) {
    bool any = false;
    for (const engine::Vector3& v : tri.vertices) {
        if (v.y > maxY) continue;
        if (!any) {
            // Seeding from a vertex keeps the origin out: (2, 0, 5) and (6, 0, 1) give min (2, 1)
            // and max (6, 5). Without a match both outputs keep their old values.
            min = max = engine::Vector2(v.x, v.z);
            any = true;
        }
        min = engine::Vector2(engine::Mathf::Min(min.x, v.x), engine::Mathf::Min(min.y, v.z));
        max = engine::Vector2(engine::Mathf::Max(max.x, v.x), engine::Mathf::Max(max.y, v.z));
    }
    return any;
}
