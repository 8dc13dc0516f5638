// The hider bots' bodies: the reset and the shrink, the floor spot and the wall spot (moved,
// posed, tinted, name tag hidden), and the verdicts on the player's shots.

#include "BotHideController.h"

#include "BotManager.h"
#include "Bullet.h"
#include "Ragdoll.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <limits>

using engine::Transform;
using engine::Vector3;

namespace {

// Poses a floor hider strikes, inclusive; a wall hider always takes the first.
constexpr int kFirstPose = 1;
// Inclusive, while the integer range in Camouflage excludes its upper end; hence the + 1 there,
// which draws 1 to 4.
constexpr int kLastPose = 4;
// A hider without a skinned renderer is judged by a box of this side around its root, and hit
// this far above it.
constexpr float kBareBox = 4.0f;
constexpr float kBareHitRise = 6.0f;
// Centres this close ahead of the muzzle, or nearer than this to a wall's face, never count.
constexpr float kMinShotDistance = 1.0f;
constexpr float kWallShort = 0.5f;
// Below this squared length a shot has no direction.
constexpr float kMinDirSqr = 1e-6f;

} // namespace

// Judged by the body and not by Bot::mode: the transform must exist, the object must be active and
// no ragdoll may be running. KillHider relies on both signs, since a bot that gets no ragdoll is
// switched off instead.
bool BotHideController::IsLiving(const Bot& b) {
    const Transform* tf = b.tf.get();
    if (!tf || !tf->object()->activeSelf()) return false;
    const Ragdoll* r = b.ragdoll.get();
    return !r || !r->IsRagdolling();
}

// Writes to the renderer's own material instance, so bots that share a material keep separate
// tints.
void BotHideController::SetTint(Bot& b, const engine::Color& c) {
    if (engine::SkinnedMeshRenderer* smr = b.smr.get())
        if (const auto& m = smr->material()) m->SetColor("_BaseColor", c);
}

// Callers check b.tf first. A null rot keeps the current rotation, and the controller is enabled
// on return whatever its state was before.
void BotHideController::Teleport(Bot& b, const Vector3& pos, const engine::Quaternion* rot) {
    engine::CharacterController* cc = b.cc.get();
    if (cc) cc->SetEnabled(false);
    if (rot)
        b.tf->SetPositionAndRotation(pos, *rot);
    else
        b.tf->SetPosition(pos);
    if (cc) cc->SetEnabled(true);
}

// ---- reset and size --------------------------------------------------------------------------

void BotHideController::ResetBots() {
    if (BotManager* mgr = botMgr.get()) mgr->SetAllTagsVisible(true);
    for (Bot& b : bots) {
        Transform* tf = b.tf.get();
        if (!tf) continue;
        // A seeker's shot may have added one since the lookup.
        if (!b.ragdoll) b.ragdoll = tf->object()->GetComponent<Ragdoll>();
        // A bot whose ragdoll still runs counts as dead, so it has to be turned off before the new
        // round counts the living.
        if (Ragdoll* r = b.ragdoll.get()) r->Deactivate();
        engine::CharacterController* cc = b.cc.get();
        if (cc) cc->SetEnabled(false);
        // Full scale and the recorded place come first because ApplyBotScale measures the feet
        // from them. The controller stays off across both moves, which is why Teleport isn't used
        // here.
        tf->SetLocalScale(b.originScale);
        tf->SetPositionAndRotation(b.originPos, b.originRot);
        if (scaleBots) ApplyBotScale(b);
        if (cc) cc->SetEnabled(true);
        if (engine::Animator* anim = b.anim.get()) {
            anim->SetFloat(SpeedHash, 0.0f);
            anim->SetInteger(PoseHash, 0);
        }
        SetTint(b, b.originColor);
        SetMode(b, Mode::Standing);
    }
}

// Expects the bot at its original scale. Scaling works about the root, so the feet would rise with
// the shrink; the root is lowered by the same amount. With the root 2 above the feet and a scale
// of 0.5, the feet would rise by 1, so the root drops by 1.
void BotHideController::ApplyBotScale(Bot& b) {
    const float s = botScaleInMode1;
    Transform* tf = b.tf.get();
    if (!tf || s >= 0.999f) return;
    const engine::SkinnedMeshRenderer* smr = b.smr.get();
    // Measured before the scale changes. The height recorded at lookup serves only when the
    // renderer is gone.
    const float toFeet = smr ? tf->position().y - smr->bounds().min().y : b.pivotToFeet;
    // Taken from the recorded scale and not the current one, so repeated calls don't shrink the
    // bot further.
    tf->SetLocalScale(b.originScale * s);
    tf->SetPosition(tf->position() - Vector3(0.0f, toFeet * (1.0f - s), 0.0f));
}

// ---- spots -------------------------------------------------------------------------------------

void BotHideController::TeleportAndHide(Bot& b, const Vector3& spot) {
    if (!b.tf) return;
    // The move comes before Camouflage, which samples the colour at the bot's present position.
    // The bot keeps the way it was facing.
    Teleport(b, spot, nullptr);
    if (engine::Animator* anim = b.anim.get()) anim->SetFloat(SpeedHash, 0.0f);
    Camouflage(b);
    SetMode(b, Mode::Hidden);
}

void BotHideController::Camouflage(Bot& b) {
    Transform* tf = b.tf.get();
    if (!tf) return;
    SetTint(b, sampler.SampleContactColor(tf->position(), nullptr));
    if (engine::Animator* anim = b.anim.get()) anim->SetInteger(PoseHash, rng.Range(kFirstPose, kLastPose + 1));
    // A visible name tag would give the spot away; ResetBots shows all tags again.
    if (BotManager* mgr = botMgr.get()) mgr->SetTagVisible(tf, false);
}

// Unlike a floor spot, the rotation and the colour come from the caller, so nothing is sampled
// here and the bot takes the wall's orientation.
void BotHideController::TeleportAndHideWall(Bot& b, const Vector3& spot, const engine::Quaternion& rot,
                                            const engine::Color& camo) {
    if (!b.tf) return;
    Teleport(b, spot, &rot);
    if (engine::Animator* anim = b.anim.get()) {
        anim->SetFloat(SpeedHash, 0.0f);
        anim->SetInteger(PoseHash, kFirstPose);
    }
    SetTint(b, camo);
    if (BotManager* mgr = botMgr.get()) mgr->SetTagVisible(b.tf.get(), false);
    SetMode(b, Mode::Clinging);
}

// ---- shot verdicts -----------------------------------------------------------------------------

bool BotHideController::TryShootAim(Vector3 origin, Vector3 dir, float maxRange, float aimAssist) {
    // Shots count only in the seek phase, so hiders cannot be killed while they take their spots
    // or after the result.
    if (!seeking || over) return false;
    if (dir.sqrMagnitude() < kMinDirSqr) return false;
    const Vector3 d = dir.normalized();
    const float a = engine::Mathf::Max(0.0f, aimAssist);
    float best = std::numeric_limits<float>::max();
    Bot* chosen = nullptr;
    for (Bot& b : bots) {
        if (!IsLiving(b)) continue;
        const engine::SkinnedMeshRenderer* smr = b.smr.get();
        engine::Bounds box = smr ? smr->bounds() : engine::Bounds(b.tf->position(), Vector3(kBareBox, kBareBox, kBareBox));
        box.Expand(a);
        if (!box.IntersectRay(origin, d)) continue;
        const Vector3 c = box.center;
        // Distance to the box centre measured along the shot. The test below compares it with half
        // the straight distance, as the cosine of 60 degrees is 0.5: a centre 10 ahead and 4 aside
        // is about 10.8 away, and 10 passes against 5.4.
        const float r = Vector3::Dot(d, c - origin);
        // Too close, out of range, more than 60 degrees off the shot, or not the nearest.
        if (r <= kMinShotDistance || r > maxRange || r < Vector3::Distance(c, origin) * 0.5f || r >= best) continue;
        // Tested last because it casts a ray, and only for a hider that would become the nearest.
        // A blocked hider leaves best unchanged, so a farther one in the open can still be chosen.
        if (WallBetween(origin, c)) continue;
        best = r;
        chosen = &b;
    }
    if (!chosen) return false;
    KillHider(*chosen, d);
    return true;
}

bool BotHideController::TryShoot(engine::Object* hitGo) {
    if (!seeking || over || !hitGo) return false;
    for (Bot& b : bots) {
        if (!IsLiving(b)) continue;
        // The bullet may strike the bot's root or any object below it in the tree, such as a limb;
        // both count as this bot.
        if (hitGo != b.tf->object() && !hitGo->transform()->IsChildOf(b.tf.get())) continue;
        const engine::Camera* cam = engine::Camera::main();
        // The body is pushed along the view direction, or along the bot's own forward when there
        // is no main camera.
        KillHider(b, cam ? cam->transform()->forward() : b.tf->forward());
        return true;
    }
    return false;
}

// Expects a living bot, so b.tf is taken as present. The hit point is read before the ragdoll
// takes over the body.
void BotHideController::KillHider(Bot& b, const Vector3& impulseDir) {
    Transform* tf = b.tf.get();
    const engine::SkinnedMeshRenderer* smr = b.smr.get();
    const Vector3 hit = smr ? smr->bounds().center : tf->position() + Vector3(0.0f, kBareHitRise, 0.0f);
    Ragdoll* ragdoll = Ragdoll::Trigger(tf, hit, impulseDir, 1.0f, true);
    b.ragdoll = ragdoll;
    // Without a ragdoll nothing else would mark the bot as dead, and the inactive object makes
    // IsLiving false.
    if (!ragdoll) tf->object()->SetActive(false);
    if (BotManager* mgr = botMgr.get()) mgr->SetTagVisible(tf, false);
    SetMode(b, Mode::Dead);
    // Counted after the ragdoll is stored or the object switched off, so the number leaves this
    // hider out.
    engine::Log::Info("[BotHide] Hider shot: " + tf->object()->name() + " (" + std::to_string(BotCount()) + " left)");
}

bool BotHideController::WallBetween(const Vector3& origin, const Vector3& target) {
    const Vector3 v = target - origin;
    const float length = v.magnitude();
    // Also keeps the division by length below away from zero.
    if (length < kWallShort) return false;
    // The ray ends 0.5 short of the target, so a target 10 away is checked over 9.5 and the
    // surface it touches doesn't hide it. Characters are passed over, so one hider never shields
    // another.
    for (const engine::RaycastHit& hit : sampler.CastAll(origin, v / length, length - kWallShort))
        if (hit.collider && !sampler.IsCharacter(hit.collider) && Bullet::BlocksShot(hit.collider->object()))
            return true;
    return false;
}
