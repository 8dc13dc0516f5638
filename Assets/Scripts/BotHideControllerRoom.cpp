// Room set-up of the hiders: the furniture they hide behind, colliders and stair ramps for the
// room's rays, and the navigation mesh baked when the scene starts.

#include "BotHideController.h"

#include "StairRampBuilder.h"

#include "Assets/Characters/CharacterClimb.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <string_view>

using engine::Object;
using engine::Vector3;

namespace {

// Furniture worth hiding behind: footprint 2..22, at least 3 high.
constexpr float kMinFootprint = 2.0f;
constexpr float kMaxFootprint = 22.0f;
constexpr float kMinHeight = 3.0f;
// Added to the room's bounds in each dimension before the bake.
constexpr float kBakeGrowth = 12.0f;

// Room structure and flat pieces that nobody hides behind.
constexpr std::string_view kNotFurniture[] = {"Wall", "Floor", "Ceil", "Wallpaper", "Window", "Door", "Rug", "Cards"};

} // namespace

bool BotHideController::IsHideObject(const engine::Renderer* r) {
    if (!r) return false;
    const Vector3 size = r->bounds().size();
    const float footprint = engine::Mathf::Max(size.x, size.z);
    if (footprint < kMinFootprint || footprint > kMaxFootprint || size.y < kMinHeight) return false;
    const std::string& name = r->object()->name();
    for (std::string_view word : kNotFurniture)
        if (name.find(word) != std::string::npos) return false;
    return true;
}

void BotHideController::BuildHideObjects() {
    hideObjects.clear();
    Object* room = Object::Find(roomRootName);
    if (!room) {
        engine::Log::Warning("[BotHide] room '" + roomRootName + "' not found.");
        return;
    }
    for (engine::MeshRenderer* r : room->GetComponentsInChildren<engine::MeshRenderer>(false))
        if (IsHideObject(r)) hideObjects.emplace_back(r);
}

void BotHideController::EnsureRoomColliders() {
    Object* room = Object::Find(roomRootName);
    if (!room) return;
    for (engine::MeshRenderer* r : room->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        Object* go = r->object();
        if (go->GetComponent<engine::Collider>()) continue;
        const engine::MeshFilter* filter = go->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh() || !filter->sharedMesh()->isReadable()) continue;
        go->AddComponent<engine::MeshCollider>(filter->sharedMesh());
    }
    StairRampBuilder::EnsureRampsForRoom(room->transform());
}

void BotHideController::BakeNavMesh() {
    Object* room = Object::Find(roomRootName);
    if (!room) return;
    engine::Bounds bounds(room->transform()->position(), Vector3::one);
    bool first = true;
    for (engine::Renderer* r : room->GetComponentsInChildren<engine::Renderer>(false)) {
        if (first) bounds = r->bounds();
        else bounds.Encapsulate(r->bounds());
        first = false;
    }
    bounds.Expand(kBakeGrowth);

    // The game's one agent, as the seekers bake it.
    engine::NavMeshBuildSettings settings;
    settings.agentRadius = CharacterClimb::kRadius;
    settings.agentHeight = CharacterClimb::kHeight;
    settings.agentClimb = CharacterClimb::kPathClimb;
    settings.agentSlope = CharacterClimb::kSlope;
    StairRampBuilder::SetRampsSolid(room->transform(), true);
    const engine::NavMeshBuildResult result = engine::NavMeshBuilder::Build(room->transform(), bounds, settings);
    StairRampBuilder::SetRampsSolid(room->transform(), false);

    _navData = result.data;
    if (_navInstance.valid()) engine::NavMesh::RemoveNavMeshData(_navInstance);
    _navInstance = engine::NavMesh::AddNavMeshData(_navData);
    engine::Log::Info("[BotHide] NavMesh baked: sources=" + std::to_string(result.sourceCount) +
                      " valid=" + (_navInstance.valid() ? "True" : "False"));
}
