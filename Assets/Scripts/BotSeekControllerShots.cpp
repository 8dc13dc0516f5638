// The seekers' guns and shots: the gun copies in the bots' hands, firing, the bullets' look and
// the impact handling that turns a hit into a catch or a found hider.

#include "BotSeekController.h"

#include "AudioManager.h"
#include "BotLook.h"
#include "Bullet.h"
#include "BulletDef.h"
#include "GunHolder.h"
#include "SceneUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

// Also the mark by which AttachGunsToSeekers recognises a copy it made earlier; renaming the
// copies would lead to a second gun in each hand.
const char* const kBotGunName = "BotGun";
const char* const kBulletName = "BotBullet";
const char* const kGunLayer = "Gun";
const char* const kFireTrigger = "GunFire";
// A fireInterval of zero still leaves this pause between two shots of a bot.
constexpr float kMinFireInterval = 0.05f;
constexpr float kMuzzleClearance = 0.5f;
// The line check ends this far before the aim point, so that the target's own body does not count
// as an obstacle.
constexpr float kMuzzleLineShort = 1.5f;
constexpr float kMinTracerWidth = 0.1f;

// Tests the root itself before its descendants. The name must match exactly.
Transform* FindInTree(Transform* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->object()->name() == name) return root;
    return root->FindDeep(name);
}

} // namespace

// ---- gun copies --------------------------------------------------------------------------

void BotSeekController::SetGunPose(engine::Animator* anim, bool on) {
    if (!anim) return;
    const int layer = anim->GetLayerIndex(kGunLayer);
    // A negative index means the animator has no such layer, and the pose is then left alone.
    if (layer >= 0) anim->SetLayerWeight(layer, on ? 1.0f : 0.0f);
}

// Can be called repeatedly: an existing look component or gun copy is reused, and only missing
// ones are created. A missing gun model or hand bone leaves the bot without a new gun, but it
// still gets its look component and gun pose.
void BotSeekController::AttachGunsToSeekers() {
    Object* model = SceneUI::FindInScene(gunObjectName);
    Vector3 localPos = Vector3::zero, localEuler = Vector3::zero, localScale = Vector3::one;
    // Copies take the offsets of the scene's gun holder. Without one they sit at the bone's origin
    // at unit scale.
    if (const GunHolder* holder = Object::FindObjectOfType<GunHolder>()) {
        localPos = holder->localPosition;
        localEuler = holder->localEuler;
        localScale = holder->localScale;
    }
    for (SeekBot& b : bots) {
        Transform* tf = b.tf.get();
        if (!tf) continue;
        if (!b.look) {
            BotLook* look = tf->object()->GetComponent<BotLook>();
            b.look = look ? look : tf->object()->AddComponent<BotLook>();
        }
        SetGunPose(b.anim.get(), true);
        if (!model) continue;
        Transform* hand = FindInTree(tf, handBoneName);
        if (!hand) continue;
        Transform* gun = nullptr;
        for (int i = 0; i < hand->childCount(); ++i)
            if (hand->GetChild(i)->object()->name() == kBotGunName) gun = hand->GetChild(i);
        if (!gun) {
            // Parented to the hand at once, so the offsets below are relative to the bone. A
            // reused gun keeps the offsets it has.
            Object* copy = Object::Instantiate(model, hand);
            copy->SetName(kBotGunName);
            gun = copy->transform();
            gun->SetLocalPosition(localPos);
            gun->SetLocalEulerAngles(localEuler);
            gun->SetLocalScale(localScale);
            // Makes the copy visible even if the model it was taken from is switched off.
            copy->SetActive(true);
        }
        b.gunTf = gun;
    }
}

// ---- firing ------------------------------------------------------------------------------

void BotSeekController::FireAtTarget(SeekBot& b, Transform* target, bool targetIsPlayer) {
    Transform* tf = b.tf.get();
    if (!tf || !target || b.fireTimer > 0.0f) return;
    b.fireTimer = engine::Mathf::Max(kMinFireInterval, fireInterval);
    if (engine::Animator* anim = b.anim.get()) anim->SetTrigger(kFireTrigger);
    AudioManager::WaterGunShot();

    const Vector3 aim = targetIsPlayer ? playerBounds.center : HiderAimPoint(target);
    const Vector3 muzzle = SeekerMuzzle(b, aim);
    Vector3 dir = aim - muzzle;
    // With aim and muzzle less than 0.01 apart there is no usable direction, so the bot shoots
    // straight ahead.
    if (dir.sqrMagnitude() < 0.0001f) dir = tf->forward();
    dir = dir.magnitude() < 0.00001f ? Vector3::zero : dir.normalized();
    SpawnSeekerBullet(b, muzzle, dir, target, targetIsPlayer);
}

// Prefers the gun in the hand, but only if it is active and has a clear line to the aim point.
// Otherwise the shot starts at the eye, so a gun poking into a wall does not block it.
Vector3 BotSeekController::SeekerMuzzle(const SeekBot& b, const Vector3& aim) {
    if (const Transform* gun = b.gunTf.get(); gun && gun->object()->activeInHierarchy()) {
        const Vector3 g = gun->position();
        const Vector3 v = aim - g;
        const float d = v.magnitude();
        // The distance test comes first and also keeps the division by d away from zero. An aim
        // point 10 away is checked over 8.5.
        if (d > kMuzzleClearance && LineClear(g, v / d, d - kMuzzleLineShort)) return g;
    }
    return Eye(b);
}

void BotSeekController::SpawnSeekerBullet(const SeekBot& b, const Vector3& origin, const Vector3& dir,
                                          Transform* target, bool targetIsPlayer) {
    BulletDef def;
    def.name = kBulletName;
    def.prefab = bulletPrefab.get();
    def.speed = bulletSpeed;
    def.life = bulletLife;
    def.size = bulletSize;
    def.color = bulletColor;
    def.minTracerWidth = kMinTracerWidth;
    // The target is fixed at the moment of firing; a bot that changes its target later does not
    // alter bullets in flight.
    def.Spawn(origin, dir)->InitShot(b.tf.get(), ImpactHandler(b.tf.get(), target, targetIsPlayer));
}

// ---- impacts -----------------------------------------------------------------------------

std::function<void(Object*)> BotSeekController::ImpactHandler(Transform* shooter, Transform* target,
                                                              bool targetIsPlayer) {
    // Bound to handles: the round's bot records are rebuilt, and a shooter may be gone by the hit.
    return [self = engine::Handle<BotSeekController>(this), shooter = engine::Handle<Transform>(shooter),
            target = engine::Handle<Transform>(target), targetIsPlayer](Object* hit) {
        // If the controller is gone the hit is dropped. A vanished shooter or target arrives as
        // null and is dealt with in OnImpact.
        if (BotSeekController* c = self.get()) c->OnImpact(shooter.get(), target.get(), targetIsPlayer, hit);
    };
}

// Bullets that land after the search has ended have no effect. A shot counts only against the
// target it was fired at: one meant for the player that strikes a hider does nothing, and the
// reverse holds too.
void BotSeekController::OnImpact(Transform* shooter, Transform* target, bool targetIsPlayer, Object* hit) {
    if (state != Searching || !hit) return;
    // May be null if the shooter no longer has a record, and is passed on like that.
    SeekBot* b = BotOf(shooter);
    if (targetIsPlayer) {
        Transform* player = playerTf.get();
        if (player && (hit->transform() == player || hit->transform()->IsChildOf(player))) Lose(b);
        return;
    }
    // Several bullets may be under way to one hider; those arriving after it was switched off or
    // became a corpse must not count it again.
    if (!target || !target->object()->activeSelf() || TargetIsCorpse(target)) return;
    if (hit->transform() == target || hit->transform()->IsChildOf(target)) FoundHider(b, target);
}

// The pointer leads into bots, so use it at once and do not keep it across a rebuild of the
// records.
BotSeekController::SeekBot* BotSeekController::BotOf(const Transform* tf) {
    if (!tf) return nullptr;
    for (SeekBot& b : bots)
        if (b.tf.get() == tf) return &b;
    return nullptr;
}
