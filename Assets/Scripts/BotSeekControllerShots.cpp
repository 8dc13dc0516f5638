// The seekers' guns and shots: the gun copies in the bots' hands, firing, the bullets' look and
// the impact handling that turns a hit into a catch or a found hider.

#include "BotSeekController.h"

#include "AudioManager.h"
#include "BotLook.h"
#include "Bullet.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/TrailRenderer.h"

using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

const char* const kBotGunName = "BotGun";
const char* const kBulletName = "BotBullet";
const char* const kGunLayer = "Gun";
const char* const kFireTrigger = "GunFire";
constexpr float kMinFireInterval = 0.05f;
constexpr float kMuzzleClearance = 0.5f;
constexpr float kMuzzleLineShort = 1.5f;
constexpr float kTracerTime = 0.25f;
constexpr float kTracerWidthShare = 0.6f;
constexpr float kMinTracerWidth = 0.1f;
constexpr float kEmissionGain = 2.2f;

Transform* FindInTree(Transform* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->object()->name() == name) return root;
    return root->FindDeep(name);
}

} // namespace

// ---- gun copies --------------------------------------------------------------------------

Object* BotSeekController::FindInScene(const std::string& name) {
    if (Object* active = Object::Find(name)) return active;
    return Object::FindIncludingInactive(name);
}

void BotSeekController::SetGunPose(engine::Animator* anim, bool on) {
    if (!anim) return;
    const int layer = anim->GetLayerIndex(kGunLayer);
    if (layer >= 0) anim->SetLayerWeight(layer, on ? 1.0f : 0.0f);
}

void BotSeekController::AttachGunsToSeekers() {
    Object* model = FindInScene(gunObjectName);
    // Until the player's gun holder exists, the copies take the player gun's pose in its hand.
    Vector3 localPos = Vector3::zero, localEuler = Vector3::zero, localScale = Vector3::one;
    if (model) {
        localPos = model->transform()->localPosition();
        localEuler = model->transform()->localEulerAngles();
        localScale = model->transform()->localScale();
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
            Object* copy = Object::Instantiate(model, hand);
            copy->SetName(kBotGunName);
            gun = copy->transform();
            gun->SetLocalPosition(localPos);
            gun->SetLocalEulerAngles(localEuler);
            gun->SetLocalScale(localScale);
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
    if (dir.sqrMagnitude() < 0.0001f) dir = tf->forward();
    dir = dir.magnitude() < 0.00001f ? Vector3::zero : dir.normalized();
    SpawnSeekerBullet(b, muzzle, dir, target, targetIsPlayer);
}

Vector3 BotSeekController::SeekerMuzzle(const SeekBot& b, const Vector3& aim) {
    if (const Transform* gun = b.gunTf.get(); gun && gun->object()->activeInHierarchy()) {
        const Vector3 g = gun->position();
        const Vector3 v = aim - g;
        const float d = v.magnitude();
        if (d > kMuzzleClearance && LineClear(g, v / d, d - kMuzzleLineShort)) return g;
    }
    return Eye(b);
}

void BotSeekController::SpawnSeekerBullet(const SeekBot& b, const Vector3& origin, const Vector3& dir,
                                          Transform* target, bool targetIsPlayer) {
    const engine::Quaternion rot =
        dir.sqrMagnitude() > 0.0f ? engine::Quaternion::LookRotation(dir) : engine::Quaternion::identity;
    Object* go = nullptr;
    Bullet* bullet = nullptr;
    if (const Object* prefab = bulletPrefab.get()) {
        go = Object::Instantiate(prefab, origin, rot);
        go->SetName(kBulletName);
        bullet = go->GetComponent<Bullet>();
        if (!bullet) bullet = go->AddComponent<Bullet>();
        if (bullet->speed <= 0.0f) bullet->speed = bulletSpeed;
        if (bullet->maxLife <= 0.0f) bullet->maxLife = bulletLife;
        if (bullet->radius <= 0.0f) bullet->radius = engine::Mathf::Max(0.01f, bulletSize * 0.5f);
        if (!go->GetComponent<engine::TrailRenderer>()) AddTracer(go);
    } else {
        go = engine::Primitives::CreateVisual(engine::PrimitiveType::Sphere);
        go->SetName(kBulletName);
        if (auto* col = go->GetComponent<engine::Collider>()) Object::Destroy(col);
        go->transform()->SetLocalScale(Vector3::one * bulletSize);
        go->transform()->SetPositionAndRotation(origin, rot);
        auto* mr = go->GetComponent<engine::MeshRenderer>();
        mr->shadowCastingMode = engine::ShadowCastingMode::Off;
        if (const auto& m = mr->material()) {
            m->SetColor(bulletColor);
            if (m->HasProperty("_BaseColor")) m->SetColor("_BaseColor", bulletColor);
            if (m->HasProperty("_EmissionColor")) {
                m->EnableKeyword("_EMISSION");
                m->SetColor("_EmissionColor", bulletColor * kEmissionGain);
            }
        }
        AddTracer(go);
        bullet = go->AddComponent<Bullet>();
        bullet->speed = bulletSpeed;
        bullet->maxLife = bulletLife;
        bullet->radius = bulletSize * 0.5f;
    }
    bullet->InitShot(b.tf.get(), ImpactHandler(b.tf.get(), target, targetIsPlayer));
}

void BotSeekController::AddTracer(Object* go) {
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->time = kTracerTime;
    trail->startWidth = engine::Mathf::Max(kMinTracerWidth, go->transform()->localScale().x * kTracerWidthShare);
    trail->endWidth = 0.0f;
    trail->numCapVertices = 2;
    if (const auto* mr = go->GetComponent<engine::MeshRenderer>()) trail->SetSharedMaterial(mr->sharedMaterial());
    trail->startColor = bulletColor;
    trail->endColor = engine::Color(bulletColor.r, bulletColor.g, bulletColor.b, 0.0f);
}

// ---- impacts -----------------------------------------------------------------------------

std::function<void(Object*)> BotSeekController::ImpactHandler(Transform* shooter, Transform* target,
                                                              bool targetIsPlayer) {
    // Bound to handles: the round's bot records are rebuilt, and a shooter may be gone by the hit.
    return [self = engine::Handle<BotSeekController>(this), shooter = engine::Handle<Transform>(shooter),
            target = engine::Handle<Transform>(target), targetIsPlayer](Object* hit) {
        if (BotSeekController* c = self.get()) c->OnImpact(shooter.get(), target.get(), targetIsPlayer, hit);
    };
}

void BotSeekController::OnImpact(Transform* shooter, Transform* target, bool targetIsPlayer, Object* hit) {
    if (state != Searching || !hit) return;
    SeekBot* b = BotOf(shooter);
    if (targetIsPlayer) {
        Transform* player = playerTf.get();
        if (player && (hit->transform() == player || hit->transform()->IsChildOf(player))) Lose(b);
        return;
    }
    if (!target || !target->object()->activeSelf() || TargetIsCorpse(target)) return;
    if (hit->transform() == target || hit->transform()->IsChildOf(target)) FoundHider(b, target);
}

BotSeekController::SeekBot* BotSeekController::BotOf(const Transform* tf) {
    if (!tf) return nullptr;
    for (SeekBot& b : bots)
        if (b.tf.get() == tf) return &b;
    return nullptr;
}
