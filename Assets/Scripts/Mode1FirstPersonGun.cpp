// The water gun's mode, aim, muzzle and shots; its controls are built in
// Mode1FirstPersonGunControls.cpp.

#include "Mode1FirstPersonGun.h"

#include "AudioManager.h"
#include "BotHideController.h"
#include "Bullet.h"
#include "BulletDef.h"
#include "CameraController.h"
#include "GameModeManager.h"
#include "GunHolder.h"
#include "PlayerRef.h"
#include "SceneUI.h"
#include "UIFont.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <cstdio>

using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

const char* const kGunLayer = "Gun";
const char* const kMuzzleName = "MuzzlePoint";
const int kFireTrigger = engine::Animator::StringToHash("GunFire");
// Length of every aim ray, and how far along it the aim lands when nothing stops it.
constexpr float kAimRayLength = 1000.0f;
constexpr float kOpenAimDistance = 200.0f;
// The verdict's reach.
constexpr float kShotRange = 1000.0f;
constexpr float kMinDrag = 0.0001f;
constexpr float kMinArmTilt = 0.01f;
constexpr float kMinTurn = 0.0001f;
constexpr float kMinShotDirSqr = 1e-6f;

std::string Format2(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

} // namespace

// ---- set-up ------------------------------------------------------------------------------

void Mode1FirstPersonGun::Start() {
    if (!font) font = UIFont::Default();
    Resolve();
    // One component has one LateUpdate, and the gun needs two moments of the frame: its own bends
    // the arm, the added step runs the facing work.
    object()->AddComponent<FacingStep>()->gun = this;
    SceneUI::EnsureEventSystem();
    BuildFireButton();
    // Update acts only on a change, so the off state is put in place here; a round already in gun
    // mode is picked up by the next Update.
    Apply(false);
    wasGunMode = false;
}

void Mode1FirstPersonGun::AuthorUI() {
    if (!font) font = UIFont::Default();
    if (!hide) Resolve();
    SceneUI::EnsureEventSystem();
    BuildFireButton();
}

void Mode1FirstPersonGun::Resolve() {
    hide = Object::FindObjectOfType<BotHideController>();
    gmm = Object::FindObjectOfType<GameModeManager>();
    camCtrl = Object::FindObjectOfType<CameraController>();
    gunHolder = Object::FindObjectOfType<GunHolder>();
    if (!bulletPrefab) bulletPrefab = engine::Resources::LoadTemplate("Bullet");
    if (Object* player = PlayerRef::Resolve(playerName)) {
        playerAnim = player->GetComponentInChildren<engine::Animator>(true);
        playerTf = player->transform();
        rightArm = player->transform()->FindDeep(armBoneName);
    }
    gunLayer = playerAnim ? playerAnim->GetLayerIndex(kGunLayer) : -1;
}

// ---- gun mode ----------------------------------------------------------------------------

bool Mode1FirstPersonGun::GunMode() const {
    const GameModeManager* g = gmm.get();
    return g && g->RoundActive() && g->PlayerIsSeeker();
}

void Mode1FirstPersonGun::Update() {
    const bool on = GunMode();
    // Apply runs on the change only: repeating it each frame would reset aimPitch to 0 and undo
    // every drag.
    if (on == wasGunMode) return;
    Apply(on);
    wasGunMode = on;
}

void Mode1FirstPersonGun::Apply(bool on) {
    if (engine::Animator* anim = playerAnim.get(); anim && gunLayer >= 0)
        anim->SetLayerWeight(gunLayer, on ? 1.0f : 0.0f);
    if (CameraController* cam = camCtrl.get()) cam->SetFirstPerson(on);
    if (GunHolder* holder = gunHolder.get()) holder->forceVisible = on;
    for (const engine::Handle<Object>& control : {fireBtn, aimZone, crosshair})
        if (Object* o = control.get()) o->SetActive(on);
    if (on) {
        // Each gun round starts level, and field and camera are reset together so shot and view
        // agree.
        aimPitch = 0.0f;
        if (CameraController* cam = camCtrl.get()) cam->SetAimPitch(0.0f);
    }
}

// ---- aim ---------------------------------------------------------------------------------

void Mode1FirstPersonGun::OnAimDrag(engine::PointerEventData& e) {
    if (const GameModeManager* g = gmm.get(); g && g->SeekerHideCountdown()) return;
    // Sideways drag turns the whole body, so ShotDirection and the arm's tilt axis, both read from
    // the player, turn along; pitch stays a number and never tilts the body.
    if (Transform* player = playerTf.get(); player && std::fabs(e.delta.x) > kMinDrag)
        player->Rotate(player->up(), e.delta.x * aimYawSpeed, engine::Space::World);
    const float dy = aimInvertY ? -e.delta.y : e.delta.y;
    // Clamped while it adds up, so dragging past the limit leaves no surplus: at a maximum of 40,
    // 38 + 5 gives 40 and the next -5 gives 35.
    aimPitch = engine::Mathf::Clamp(aimPitch + dy * aimPitchSpeed, aimMinPitch, aimMaxPitch);
    if (CameraController* cam = camCtrl.get()) cam->SetAimPitch(aimPitch);
}

void Mode1FirstPersonGun::LateUpdate() {
    // Rotate adds to the bone's present rotation, so this must follow the animator's pose of the
    // frame and precede whatever reads the hand, such as the barrel line in LateFacing.
    Transform* player = playerTf.get();
    if (!GunMode() || !player) return;
    const float a = aimPitch * armPitchFactor;
    if (Transform* arm = rightArm.get(); arm && std::fabs(a) > kMinArmTilt)
        arm->Rotate(player->right(), -a, engine::Space::World);
}

void Mode1FirstPersonGun::FacingStep::LateUpdate() {
    if (Mode1FirstPersonGun* g = gun.get()) g->LateFacing();
}

void Mode1FirstPersonGun::LateFacing() {
    if (!GunMode() || !playerTf) return;
    engine::Camera* cam = engine::Camera::main();
    // Two opposite schemes, the barrel one winning if both are set: the crosshair goes where the
    // barrel points, or the gun is turned to its aim. Both accept a null camera.
    if (aimAlongBarrel)
        PlaceCrosshair(cam);
    else if (aimGunAtCrosshair)
        TurnGunTowardAim(cam);
}

void Mode1FirstPersonGun::TurnGunTowardAim(engine::Camera* cam) {
    if (!gunTf && gunHolder) gunTf = gunHolder->Gun();
    Transform* gun = gunTf.get();
    if (!gun || !cam || !gun->object()->activeInHierarchy()) return;
    Vector3 d;
    if (gunAimsForward) {
        d = playerTf->forward();
        d.y = 0.0f;
    } else {
        d = CameraAimPoint(cam).point - gun->position();
    }
    // A direction of almost no length has no heading, as when the aim point lies on the gun; the
    // last rotation is kept then.
    if (d.sqrMagnitude() > kMinTurn) gun->SetRotation(engine::Quaternion::LookRotation(d.normalized(), Vector3::up));
}

void Mode1FirstPersonGun::PlaceCrosshair(engine::Camera* cam) {
    // Comes first because BarrelAimPoint uses muzzlePoint without a check; the test below ends the
    // call if there is still none.
    EnsureMuzzle();
    Transform* muzzle = muzzlePoint.get();
    Object* cross = crosshair.get();
    if (!muzzle || !cross || !cam) return;
    if (!crosshairRt) crosshairRt = cross->GetComponent<engine::RectTransform>();
    if (!crosshairParentRt && cross->transform()->parent())
        crosshairParentRt = cross->transform()->parent()->object()->GetComponent<engine::RectTransform>();
    engine::RectTransform* rt = crosshairRt.get();
    engine::RectTransform* parentRt = crosshairParentRt.get();
    if (!rt || !parentRt) return;

    Vector3 p = BarrelAimPoint().point;
    // With crosshairAimDistance at 25, an impact 40 away is shown at the point 25 along the shot,
    // and one 10 away at the impact itself.
    if (!crosshairAtImpact && Vector3::Distance(p, muzzle->position()) > crosshairAimDistance)
        p = muzzle->position() + ShotDirection() * crosshairAimDistance;
    Vector3 screen = cam->WorldToScreenPoint(p);
    // Behind the camera the projection is mirrored, so the crosshair keeps its last place.
    if (screen.z <= 0.0f) return;
    // Only the reticle is held down: the shot still flies along the true line.
    screen.y = engine::Mathf::Min(screen.y, engine::Mathf::Clamp01(crosshairMaxScreenY01) *
                                                static_cast<float>(engine::Screen::height()));
    engine::Vector2 local;
    if (engine::RectTransform::ScreenPointToLocalPointInRectangle(parentRt, {screen.x, screen.y}, local))
        rt->SetAnchoredPosition(local);
}

// When stabilised, body heading and pitch replace the muzzle's forward, so a hand swaying in the
// animation does not shake the aim. Otherwise the muzzle decides, then the main camera, then world
// forward.
Vector3 Mode1FirstPersonGun::ShotDirection() const {
    // The minus sign matches the arm's tilt in LateUpdate; changing one alone would part shot and
    // arm.
    if (const Transform* player = playerTf.get(); aimStabilized && player)
        return (engine::Quaternion::AngleAxis(-aimPitch, player->right()) * player->forward()).normalized();
    if (const Transform* muzzle = muzzlePoint.get()) return muzzle->forward();
    if (const engine::Camera* cam = engine::Camera::main()) return cam->transform()->forward();
    return Vector3::forward;
}

// Searches the hits for the nearest one that stops the aim, as no order is assumed. The next aim
// ray overwrites the shared buffer, so the point is returned by value.
Mode1FirstPersonGun::AimHit Mode1FirstPersonGun::AimRay(const Vector3& origin, const Vector3& dir) {
    const int count = engine::Physics::RaycastNonAlloc(origin, dir, _aimHits.data(), kAimHitBuffer, kAimRayLength);
    const Transform* player = playerTf.get();
    const engine::RaycastHit* best = nullptr;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& h = _aimHits[static_cast<size_t>(i)];
        if (!h.collider) continue;
        // The ray can start within the player's own colliders, and a hit there would pin the aim
        // to the body.
        if (player && h.collider->transform()->IsChildOf(player)) continue;
        // Characters and room structure stop the aim; furniture and the floor never do.
        const bool stops =
            dynamic_cast<const engine::CharacterController*>(h.collider) || Bullet::BlocksShot(h.collider->object());
        if (stops && (!best || h.distance < best->distance)) best = &h;
    }
    if (best) return {best->point, best->collider->object()};
    // A miss lands 200 units out although the ray reaches 1000: a wall 600 away still gives its
    // true point, open air a nearer one with a null object.
    return {origin + dir * kOpenAimDistance, nullptr};
}

Mode1FirstPersonGun::AimHit Mode1FirstPersonGun::CameraAimPoint(engine::Camera* cam) {
    const Transform* t = cam->transform();
    return AimRay(t->position(), t->forward().normalized());
}

Mode1FirstPersonGun::AimHit Mode1FirstPersonGun::BarrelAimPoint() {
    return AimRay(muzzlePoint->position(), ShotDirection());
}

// ---- muzzle ------------------------------------------------------------------------------

Transform* Mode1FirstPersonGun::FindGun() {
    if (GunHolder* holder = gunHolder.get(); holder && holder->Gun()) return holder->Gun();
    Object* o = SceneUI::FindInScene("gun");
    return o ? o->transform() : nullptr;
}

void Mode1FirstPersonGun::EnsureMuzzle() {
    Transform* gun = FindGun();
    if (!gun) return;
    // A muzzle under another gun does not count, so after a change of gun the point is found or
    // built anew.
    if (const Transform* m = muzzlePoint.get(); m && m->IsChildOf(gun)) return;
    if (Transform* found = gun->Find(kMuzzleName)) {
        muzzlePoint = found;
        return;
    }
    // A hidden gun's renderers have no bounds: a tip measured now would sit on the grip for good.
    if (!gun->object()->activeInHierarchy()) return;
    Object* m = Object::Create(kMuzzleName);
    m->transform()->SetParent(gun, false);
    // With no rotation of its own, the muzzle's forward is the gun's forward, which ShotDirection
    // uses when not stabilised.
    m->transform()->SetLocalRotation(engine::Quaternion::identity);
    m->transform()->SetLocalPosition(BarrelTip(gun) + muzzleLocalOffset);
    muzzlePoint = m->transform();
    engine::Log::Info("[Mode1Gun] Muzzle point created at gun barrel tip (local " +
                      Format2(m->transform()->localPosition()) + ").");
}

Vector3 Mode1FirstPersonGun::BarrelTip(Transform* gun) const {
    bool any = false;
    engine::Bounds box;
    for (const engine::Renderer* r : gun->object()->GetComponentsInChildren<engine::Renderer>()) {
        if (!r->enabled()) continue;
        for (const Vector3& corner : r->bounds().corners()) {
            // World corners go into gun space, where axis and tip are wanted; being axis-aligned
            // in the world, they can box the gun loosely.
            const Vector3 local = gun->InverseTransformPoint(corner);
            // The box starts at the first corner; starting from a default one could pull the gun's
            // origin in.
            if (!any) box = engine::Bounds(local, Vector3::zero);
            box.Encapsulate(local);
            any = true;
        }
    }
    if (!any) return Vector3::zero;

    const Vector3 size = box.size();
    Vector3 axis = Vector3::right;
    // The longest side is taken as the barrel, ties going to y, then z: (0.2, 0.3, 1.1) picks
    // forward, (1, 1, 0.5) picks up.
    if (size.y >= size.z && size.y >= size.x)
        axis = Vector3::up;
    else if (size.z >= size.x)
        axis = Vector3::forward;
    const Vector3 half = Vector3::Scale(box.extents, axis);
    const Vector3 plusEnd = box.center + half, minusEnd = box.center - half;

    // The end farther from the gun's parent is taken as the tip; with no parent the player is the
    // reference, then the gun itself. Equal distances pick the plus end.
    const Transform* reference = gun->parent();
    if (!reference) reference = playerTf.get();
    if (!reference) reference = gun;
    const Vector3 from = reference->position();
    const float plusDist = Vector3::Distance(gun->TransformPoint(plusEnd), from);
    const float minusDist = Vector3::Distance(gun->TransformPoint(minusEnd), from);
    return minusDist > plusDist ? minusEnd : plusEnd;
}

// ---- fire --------------------------------------------------------------------------------

void Mode1FirstPersonGun::Fire() {
    if (const GameModeManager* g = gmm.get(); g && g->SeekerHideCountdown()) return;
    if (engine::Animator* anim = playerAnim.get()) anim->SetTrigger(kFireTrigger);
    // Trigger and sound come before the checks below, so a press outside gun mode or without a
    // judge still plays both but sends no bullet.
    AudioManager::WaterGunShot();

    BotHideController* judge = hide.get();
    if (!GunMode() || !judge) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Transform* camTf = cam->transform();

    EnsureMuzzle();
    const Transform* muzzle = muzzlePoint.get();
    const Vector3 origin = muzzle ? muzzle->position()
                                  : camTf->position() + camTf->forward() * muzzleForward + camTf->up() * muzzleUp;
    if (aimAlongBarrel && muzzle) {
        // Bullet and verdict share one ray, the same line BarrelAimPoint follows for the
        // crosshair, so the three agree.
        const Vector3 dir = ShotDirection();
        SpawnBullet(origin, dir);
        judge->TryShootAim(origin, dir, kShotRange, aimAssist);
        return;
    }
    Vector3 dir;
    // The muzzle sits off the camera's line, so the bullet is sent towards the camera's aim point;
    // a parallel path would keep that offset.
    if (aimAtCrosshair)
        dir = (CameraAimPoint(cam).point - origin).normalized();
    else
        dir = muzzle ? muzzle->forward() : camTf->forward();
    if (dir.sqrMagnitude() < kMinShotDirSqr) dir = camTf->forward();
    SpawnBullet(origin, dir);
    // Here the verdict follows the camera's line, not the bullet's path from the muzzle, so what
    // the view points at decides.
    judge->TryShootAim(camTf->position(), camTf->forward(), kShotRange, aimAssist);
}

void Mode1FirstPersonGun::SpawnBullet(const Vector3& origin, const Vector3& dir) {
    BulletDef def;
    def.prefab = bulletPrefab.get();
    def.speed = bulletSpeed;
    def.life = bulletLife;
    def.size = bulletSize;
    def.color = bulletColor;
    Bullet* bullet = def.Spawn(origin, dir);
    // Only characters and room structure stop it; it never hits the player who fired it.
    bullet->passThroughProps = true;
    bullet->Init(hide.get(), playerTf.get());
}
