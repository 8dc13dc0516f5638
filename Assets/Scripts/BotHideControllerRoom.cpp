// Room set-up of the hiders: the furniture they hide behind, colliders and stair ramps for the
// room's rays, and the navigation mesh baked when the scene starts.

#include "BotHideController.h"

#include "RoomNavMesh.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"

#include <string_view>

using engine::Object;
using engine::Vector3;

namespace {

// Furniture worth hiding behind: footprint 2..22, at least 3 high.
constexpr float kMinFootprint = 2.0f;
constexpr float kMaxFootprint = 22.0f;
constexpr float kMinHeight = 3.0f;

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
    if (Object* room = Object::Find(roomRootName)) RoomNavMesh::EnsureColliders(room->transform());
}

void BotHideController::BakeNavMesh() {
    Object* room = Object::Find(roomRootName);
    if (!room) return;
    const engine::NavMeshBuildResult result = RoomNavMesh::Bake(room->transform());
    _navData = result.data;
    if (_navInstance.valid()) engine::NavMesh::RemoveNavMeshData(_navInstance);
    _navInstance = engine::NavMesh::AddNavMeshData(_navData);
    engine::Log::Info("[BotHide] NavMesh baked: sources=" + std::to_string(result.sourceCount) +
                      " valid=" + (_navInstance.valid() ? "True" : "False"));
}
