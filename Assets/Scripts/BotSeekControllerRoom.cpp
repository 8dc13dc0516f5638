// Room set-up of the seekers: colliders and stair ramps, the hiding player's size, the
// navigation mesh, the floor height, the bot reset and the search points.

#include "BotSeekController.h"

#include "BotLook.h"
#include "CameraController.h"
#include "GameModeManager.h"
#include "Grounding.h"
#include "Ragdoll.h"
#include "RoomNavMesh.h"
#include "StairRampBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <cmath>
#include <string_view>
#include <unordered_set>

using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

// Initial floor guess below the first bot, and the probe below each spawn with its radius.
constexpr float kFloorGuessDrop = 7.0f;
// The probe point sits 12 below a bot's spawn and searches 30 around it, so a spawn at height 10
// probes from -2 and can still reach a floor above or below that point.
constexpr float kFloorProbeDrop = 12.0f;
constexpr float kFloorProbeRadius = 30.0f;
// A mesh within this of the player means one exists already.
constexpr float kMeshProbeRadius = 25.0f;
// How far sideways the floor under a spawn may be looked for before the spawn is left as it is.
constexpr float kSpawnSnapRadius = 12.0f;
// Points higher than this above the floor are table tops, shelves, stairs: not floor.
constexpr float kOnFloorRise = 3.0f;
// Furniture that gets a search point: footprint 2..22, at least 3 high.
constexpr float kMinFootprint = 2.0f;
constexpr float kMaxFootprint = 22.0f;
constexpr float kMinFurnitureHeight = 3.0f;
// Lower bound for the grid step. It also keeps the grid loops advancing if searchGridCell is set
// to zero.
constexpr float kMinCell = 8.0f;
// Without any other point: six points on a circle around the controller.
constexpr float kFallbackRadius = 25.0f;
constexpr int kFallbackPoints = 6;
// Bot i waits i times this long, so bot 0 starts at once and bot 3 after 0.36.
constexpr float kActivationStagger = 0.12f;

// Room structure and flat pieces that nobody hides behind.
constexpr std::string_view kNotFurniture[] = {"Wall", "Floor", "Ceil", "Wallpaper", "Window", "Door", "Rug", "Cards"};

// Matches substrings and is case-sensitive: "WallShelf" is refused because it contains "Wall",
// while "wallshelf" would pass.
bool IsFurnitureName(const std::string& name) {
    for (std::string_view word : kNotFurniture)
        if (name.find(word) != std::string::npos) return false;
    return true;
}

// Local scale of a character set with its controller off, so the capsule does not push it.
void SetScale(Transform* t, const Vector3& scale) {
    auto* cc = t->object()->GetComponent<engine::CharacterController>();
    if (cc) cc->SetEnabled(false);
    t->SetLocalScale(scale);
    if (cc) cc->SetEnabled(true);
}

} // namespace

// Packs the x and z cell numbers into one key and ignores height. With cell 8, the point x=20,
// z=-3 lies in cell (2, -1) and gives 199999. Rounding is by floor, so -3 and 3 land in different
// cells instead of sharing cell 0. Keys stay unique as long as z cell numbers remain within about
// 50000 of zero. The cell size must be above zero.
int64_t BotSeekController::GridKey(const Vector3& point, float cell) {
    const auto gx = static_cast<int64_t>(std::floor(point.x / cell));
    const auto gz = static_cast<int64_t>(std::floor(point.z / cell));
    return gx * 100000 + gz;
}

// The height of the given point is replaced by floorY, so ComputeFloorY has to run before this is
// used. Only the one hit returned is judged: with floorY 0 and rise 3, a hit at height 4 fails,
// and no second place is tried. On failure the output is left untouched.
bool BotSeekController::SampleFloor(const Vector3& at, float radius, float rise, Vector3& out) const {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(Vector3(at.x, floorY, at.z), hit, radius)) return false;
    if (hit.position.y > floorY + rise) return false;
    out = hit.position;
    return true;
}

// ---- colliders, player size, navigation mesh, floor --------------------------------------

void BotSeekController::EnsureColliders() {
    if (Object* room = Object::Find(roomRootName)) RoomNavMesh::EnsureColliders(room->transform());
}

// The original scale is stored only on the first call. The flag stops a second call from storing
// the shrunken scale as the original, which would make RestorePlayer keep the player small. A
// factor of 0.999 or more counts as no change and leaves the flag unset.
void BotSeekController::ScalePlayerForMode2() {
    Transform* player = playerTf.get();
    if (_playerScaled || !player || playerScaleInMode2 >= 0.999f) return;
    _playerOrigScale = player->localScale();
    const float s = playerScaleInMode2;
    SetScale(player, Vector3(s, s, s));
    std::vector<engine::Renderer*> rends;
    for (const auto& r : playerRends)
        if (r) rends.push_back(r.get());
    // Grounding comes after the resize, because the renderers' extents change with the scale.
    Grounding::ToFloor(player, rends);
    _playerScaled = true;
}

// Does nothing unless ScalePlayerForMode2 really resized the player, since _playerOrigScale holds
// a usable value only then. Clearing the flag allows the next shrink to store the scale afresh.
void BotSeekController::RestorePlayer() {
    Transform* player = playerTf.get();
    if (!_playerScaled || !player) return;
    SetScale(player, _playerOrigScale);
    std::vector<engine::Renderer*> rends;
    for (const auto& r : playerRends)
        if (r) rends.push_back(r.get());
    Grounding::ToFloor(player, rends);
    _playerScaled = false;
}

// Bakes only when no mesh is found near the player, or near the controller if there is no player.
// Without a room object nothing is baked and the stored data stays as it was.
void BotSeekController::EnsureNavMesh() {
    const Vector3 probe = playerTf ? playerTf->position() : transform()->position();
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(probe, hit, kMeshProbeRadius)) return;

    Object* room = Object::Find(roomRootName);
    if (!room) return;

    const engine::NavMeshBuildResult result = RoomNavMesh::Bake(room->transform());
    navData = result.data;
    // The instance added by an earlier bake is removed first; otherwise the old and the new mesh
    // would both stay registered.
    if (navInstance.valid()) engine::NavMesh::RemoveNavMeshData(navInstance);
    navInstance = engine::NavMesh::AddNavMeshData(navData);
    engine::Log::Info("[BotSeek] NavMesh baked (no existing one found): sources=" + std::to_string(result.sourceCount) +
                      " valid=" + (navInstance.valid() ? "True" : "False"));
}

// Takes the lowest mesh height found under the bots' spawns, so one probe that lands on a raised
// surface does not lift the floor: hits at 0.1 and 4 give 0.1. If no probe hits, the guess below
// the first bot remains.
void BotSeekController::ComputeFloorY() {
    floorY = (bots.empty() ? transform()->position().y : bots.front().originPos.y) - kFloorGuessDrop;
    bool found = false;
    float lowest = 0.0f;
    for (const SeekBot& b : bots) {
        if (!b.tf) continue;
        engine::NavMeshHit hit;
        const Vector3 probe = b.originPos - Vector3(0.0f, kFloorProbeDrop, 0.0f);
        if (!engine::NavMesh::SamplePosition(probe, hit, kFloorProbeRadius)) continue;
        // The found flag lets the first hit replace the placeholder 0, so a floor above zero is
        // also taken correctly.
        if (!found || hit.position.y < lowest) lowest = hit.position.y;
        found = true;
    }
    if (found) floorY = lowest;
}

// ---- bot reset ---------------------------------------------------------------------------

void BotSeekController::RestorePlayerRagdoll() {
    if (!playerRagdoll && playerTf) playerRagdoll = playerTf->object()->GetComponent<Ragdoll>();
    if (Ragdoll* r = playerRagdoll.get()) {
        r->Teardown();
        // With the handle cleared, the next call looks the component up on the player again.
        playerRagdoll = nullptr;
    }
}

// Puts each living bot back at its spawn and clears what it remembers of the last round. It relies
// on floorY, through SampleFloor. Bots whose transform is gone are skipped but still count in the
// index, so the staggered timers keep their spacing.
void BotSeekController::ResetBots() {
    ClearSpot();
    const int count = static_cast<int>(bots.size());
    for (int i = 0; i < count; ++i) {
        SeekBot& b = bots[static_cast<size_t>(i)];
        Transform* tf = b.tf.get();
        if (!tf) continue;
        if (Ragdoll* r = b.ragdoll.get()) r->Deactivate();

        // Only x and z are taken from the snapped floor point; the height stays that of the spawn.
        // If no floor is close enough, the spawn is used unchanged.
        Vector3 spawn = b.originPos;
        Vector3 snapped;
        if (SampleFloor(b.originPos, kSpawnSnapRadius, kOnFloorRise, snapped))
            spawn = Vector3(snapped.x, b.originPos.y, snapped.z);
        engine::CharacterController* cc = b.cc.get();
        // The controller is off during the jump, as an enabled one can override a position written
        // straight to the transform.
        if (cc) cc->SetEnabled(false);
        tf->SetPositionAndRotation(spawn, b.originRot);
        if (cc) cc->SetEnabled(true);

        if (engine::Animator* anim = b.anim.get()) {
            anim->SetFloat(SpeedHash, 0.0f);
            anim->SetInteger(PoseHash, 0);
        }
        if (engine::SkinnedMeshRenderer* smr = b.smr.get())
            if (const auto& material = smr->material()) material->SetColor("_BaseColor", b.originColor);

        // The claim goes with the point, so a revived round can still choose it.
        DropPoint(b, false);
        ForgetPath(b);
        b.repathTimer = b.scanTimer = b.targetTimer = b.progressTimer = 0.0f;
        // Starts at the largest float so that any measured distance counts as closer.
        b.bestDist = std::numeric_limits<float>::max();
        b.noProgressTimer = 0.0f;
        b.targetBudget = 8.0f;
        // Read after the move, so both anchors lie at the new place and not where the last round
        // ended.
        b.progressAnchor = b.idleAnchor = tf->position();
        b.idleTimer = 0.0f;

        b.sightTimer = b.lostTimer = 0.0f;
        b.investigateTimer = 0.0f;
        b.seenVel = Vector3::zero;
        b.seenHasVel = false;
        b.backupTimer = 0.0f;
        b.camo01 = 0.0f;
        b.sniff01 = b.sniffHoldTimer = b.sniffSuppressTimer = b.sniffPathTimer = 0.0f;
        b.sniffReachable = false;

        b.stuckTimer = b.sidestepTimer = 0.0f;
        b.sidestepDir = 0;
        b.vy = 0.0f;
        b.fireTimer = 0.0f;
        b.glanceTimer = b.poiTimer = 0.0f;
        b.poiPoint = tf->position();
        if (BotLook* look = b.look.get()) look->LookForward();

        // Spreads the refreshes over one period: with camoRefresh 0.6 and three bots the timers
        // start at 0, 0.2 and 0.4.
        b.camoTimer = camoRefresh / engine::Mathf::Max(1, count) * static_cast<float>(i);
        b.activateTimer = kActivationStagger * static_cast<float>(i);
        SetMode(b, b.activateTimer > 0.0f ? Mode::Waiting : Mode::Patrolling);
    }
}

// ---- search points -----------------------------------------------------------------------

void BotSeekController::BuildSearchPoints() {
    searchPoints.clear();

    if (Object* room = Object::Find(roomRootName)) {
        for (engine::MeshRenderer* r : room->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            const engine::Bounds wb = r->bounds();
            const Vector3 size = wb.size();
            const float footprint = engine::Mathf::Max(size.x, size.z);
            // A sofa 10 wide and 4 high passes; a room shell 40 wide or a mat 0.2 high does not.
            if (footprint > kMaxFootprint || size.y < kMinFurnitureHeight || footprint < kMinFootprint) continue;
            if (!IsFurnitureName(r->object()->name())) continue;
            Vector3 p;
            // The search starts under the middle of the piece, so the radius must reach past its
            // edge to open floor: footprint 10 gives 16, footprint 3 gives 12.
            if (SampleFloor(wb.center, engine::Mathf::Max(footprint, 6.0f) + 6.0f, kOnFloorRise, p) &&
                !StairRampBuilder::IsOnRamp(room->transform(), p))
                searchPoints.push_back(p);
        }
    }

    AddFloorGridPoints();

    if (searchPoints.empty()) {
        const Vector3 c = transform()->position();
        for (int i = 0; i < kFallbackPoints; ++i) {
            // The index serves as the angle in radians, so neighbours are 1 apart and the last and
            // first about 1.28. These points are not checked against the mesh.
            const float a = static_cast<float>(i);
            searchPoints.emplace_back(c.x + kFallbackRadius * std::cos(a), floorY, c.z + kFallbackRadius * std::sin(a));
        }
    }
}

// Adds nothing if no floor extent is found, which leaves the choice to the caller's fallback. The
// y of both corners holds world z.
void BotSeekController::AddFloorGridPoints() {
    const engine::NavMeshTriangulation tri = engine::NavMesh::CalculateTriangulation();
    engine::Vector2 lo, hi;
    if (!RoomNavMesh::FloorExtent(tri, floorY + kOnFloorRise, lo, hi)) return;

    const float cell = engine::Mathf::Max(kMinCell, searchGridCell);
    std::unordered_set<int64_t> taken;
    // Cells that already hold a furniture point are marked, so the grid does not double them.
    for (const Vector3& p : searchPoints) taken.insert(GridKey(p, cell));

    // A bot sent onto a ramp's face would stand on the stairs' nosings or on the floor under it.
    const Object* room = Object::Find(roomRootName);
    const engine::Transform* roomTf = room ? room->transform() : nullptr;
    for (float x = lo.x; x <= hi.x; x += cell)
        for (float z = lo.y; z <= hi.y; z += cell) {
            Vector3 p;
            // Three quarters of a cell reaches slightly past a cell's half diagonal (about 0.71),
            // so floor anywhere around the grid point can be found.
            if (!SampleFloor(Vector3(x, floorY, z), 0.75f * cell, kOnFloorRise, p)) continue;
            if (StairRampBuilder::IsOnRamp(roomTf, p)) continue;
            // The key comes from the snapped point, not the grid point, so two grid points pulled
            // into the same cell yield one search point.
            if (taken.insert(GridKey(p, cell)).second) searchPoints.push_back(p);
        }
}
