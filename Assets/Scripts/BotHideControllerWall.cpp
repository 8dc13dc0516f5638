// Wall cling: the room's climb surfaces (walls and tall furniture), and a spot at height on the
// face of one of them that looks toward the player, standing out from it and facing away.

#include "BotHideController.h"

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

using engine::Vector3;

namespace {

// A climb surface stands at least this much higher than the lowest cling height.
constexpr float kSurfaceHeadroom = 3.0f;
// The cling band keeps this far inside the surface's top and bottom.
constexpr float kBandInset = 2.0f;
// The lateral spot stays within this share of the face's half-width.
constexpr float kLateralShare = 0.7f;
// The ray back onto the face starts this far out and reaches twice as far.
constexpr float kFaceRayLead = 4.0f;
// Squared horizontal length below which a direction counts as none.
constexpr float kMinFlatSqr = 0.01f;
// Nothing may stand this close in front of the spot.
constexpr float kClearance = 3.0f;

// The capsule test probes this many heights along the axis and directions around it; touching
// within the skin does not count.
constexpr int kCapsuleHeights = 3;
constexpr int kCapsuleDirections = 8;
constexpr float kCapsuleSkin = 0.05f;

// Floors, ceilings and flat pieces that nobody clings to, however tall their bounds.
constexpr std::string_view kNotClimbable[] = {"Floor", "Ceil", "Rug", "Cards", "Roof"};

bool NamedNotClimbable(const std::string& name) {
    for (std::string_view word : kNotClimbable)
        if (name.find(word) != std::string::npos) return true;
    return false;
}

} // namespace

void BotHideController::BuildClimbSurfaces() {
    climbSurfaces.clear();
    engine::Object* room = engine::Object::Find(roomRootName);
    if (!room) return;
    for (engine::MeshRenderer* r : room->GetComponentsInChildren<engine::MeshRenderer>(false))
        if (r->bounds().size().y >= wallHideMinHeight + kSurfaceHeadroom && !NamedNotClimbable(r->object()->name()))
            climbSurfaces.emplace_back(r);
}

bool BotHideController::TryWallSpot(engine::Renderer* surf, const Vector3& pPos, float botY, Vector3& spot,
                                    engine::Quaternion& rot, engine::Color& camo) {
    spot = Vector3::zero;
    rot = engine::Quaternion::identity;
    camo = SurfaceColorSampler::Gray;
    if (!surf) return false;
    const engine::Bounds b = surf->bounds();
    const Vector3 c = b.center, e = b.extents;

    const float lo = engine::Mathf::Max(botY + wallHideMinHeight, c.y - e.y + kBandInset);
    const float hi = engine::Mathf::Min(botY + wallHideMaxHeight, c.y + e.y - kBandInset);
    if (hi <= lo) return false;
    const float y = rng.Range(lo, hi);

    // The face toward the player; straight above the centre, the +z face; a tie goes to x.
    Vector3 v(pPos.x - c.x, 0.0f, pPos.z - c.z);
    v = v.x * v.x + v.z * v.z < kMinFlatSqr ? Vector3(0.0f, 0.0f, 1.0f) : v.normalized();
    const bool xFace = engine::Mathf::Abs(v.x) >= engine::Mathf::Abs(v.z);
    const Vector3 n = xFace ? Vector3(v.x >= 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f)
                            : Vector3(0.0f, 0.0f, v.z >= 0.0f ? 1.0f : -1.0f);
    const float depth = xFace ? e.x : e.z;
    const Vector3 along = xFace ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(1.0f, 0.0f, 0.0f);
    const float halfWidth = xFace ? e.z : e.x;

    const float k = rng.Range(-kLateralShare * halfWidth, kLateralShare * halfWidth);
    const Vector3 f(c.x + depth * n.x + k * along.x, y, c.z + depth * n.z + k * along.z);

    // Back onto the face; whatever non-character stands nearest on the way is what the bot holds.
    std::optional<engine::RaycastHit> held;
    for (const engine::RaycastHit& hit : sampler.CastAll(f + n * kFaceRayLead, -n, 2.0f * kFaceRayLead))
        if (!hit.collider || !sampler.IsCharacter(hit.collider)) {
            held = hit;
            break;
        }
    if (!held) return false;

    // A hit face that looks up or down gives no way out: stand out along the face normal we aimed
    // at, never into the surface.
    Vector3 out(held->normal.x, 0.0f, held->normal.z);
    out = out.x * out.x + out.z * out.z < kMinFlatSqr ? n : out.normalized();
    const Vector3 at(held->point.x + wallClingOffset * out.x, y, held->point.z + wallClingOffset * out.z);

    for (const engine::RaycastHit& hit : sampler.CastAll(at, out, kClearance))
        if (!hit.collider || !sampler.IsCharacter(hit.collider)) return false;

    spot = at;
    rot = engine::Quaternion::LookRotation(out, Vector3::up);
    camo = sampler.SampleContactColor(at, surf);
    return true;
}

bool BotHideController::CapsuleClearAt(const Bot& b, const Vector3& spot) {
    const engine::CharacterController* cc = b.cc.get();
    if (!cc || !b.tf) return true;
    Vector3 bottom, top;
    float r = 0.0f;
    cc->WorldCapsule(bottom, top, r);
    const Vector3 move = spot - b.tf->position();
    bottom += move;
    top += move;
    const float reach = r - kCapsuleSkin;
    if (reach <= 0.0f) return true;
    const auto blocked = [&](const Vector3& from, const Vector3& dir, float length) {
        for (const engine::RaycastHit& hit : sampler.CastAll(from, dir, length))
            if (!hit.collider || !sampler.IsCharacter(hit.collider)) return true;
        return false;
    };
    // Down the axis, from above the top sphere to below the bottom one.
    const Vector3 head = top + Vector3::up * reach;
    if (blocked(head, Vector3::down, (head - bottom).magnitude() + reach)) return false;
    for (int i = 0; i < kCapsuleHeights; ++i) {
        const Vector3 p = Vector3::Lerp(bottom, top, static_cast<float>(i) / (kCapsuleHeights - 1));
        for (int d = 0; d < kCapsuleDirections; ++d) {
            const float a = engine::Mathf::PI * 2.0f * static_cast<float>(d) / kCapsuleDirections;
            const Vector3 dir(std::cos(a), 0.0f, std::sin(a));
            // Out from the axis, and back in from the rim: a box the axis stands in is met only
            // from outside.
            if (blocked(p, dir, reach) || blocked(p + dir * reach, -dir, reach)) return false;
        }
    }
    return true;
}
